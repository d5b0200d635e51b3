// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/ParsedRecipeMapping.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWTypedQuantity.h"
#include "calculations/FigureBounds.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "calculations/TextBounds.h"
#include "formats/import/BRWFileImportOperation.h"
#include "formats/import/BRWImportLibraries.h"
#include "formats/import/BRWImportVocabulary.h"
#include "formats/import/BRWImportedStyle.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "formats/import/BRWUnnamedIngredients.h"
#include "platform/NumberText.h"
#include "store/BRWStyles.h"

#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using NSStringExtensions::containsSubstring;

namespace
{

// A parsed record's entry: under the file's own name, or under the recipe key the reader stored.
QString text(const Value &record, const QString &key)
{
    return record[key].toString();
}

bool has(const Value &record, const QString &key)
{
    return !record[key].isNull();
}

// The closest entry of a fixed list. Weighing a word against a whole list takes some hundred
// thousand instructions, and a file's recipes name the same few words again and again: the answers
// are kept, for as many words as a file of any sort may bring (kRememberedWords).
QString closest(const QString &word, const QStringList &list)
{
    constexpr qsizetype kRememberedWords = 4096;
    thread_local QHash<QString, QString> answers;
    const QString question = list.join(QChar(0x1f)) + QChar(0x1e) + word;
    if (const auto known = answers.constFind(question); known != answers.constEnd())
        return *known;
    const long long index
        = BRWFileImportOperation::indexOfMostSimilarObjectToString(word, Value::arrayFrom(list));
    const QString answer = index >= 0 && index < list.size() ? list[int(index)] : list.first();
    if (answers.size() >= kRememberedWords)
        answers.clear();
    answers.insert(question, answer);
    return answer;
}

QString originPrefix(const Value &entry)
{
    if (!has(entry, "ORIGIN"))
        return QString();
    const QString origin = text(entry, "ORIGIN");
    QString prefix = origin + QLatin1Char(' ');
    for (const auto &[word, replacement] :
        { std::pair { "America", "US " }, std::pair { "U.S.", "US " }, std::pair { "Britain", "UK " },
            std::pair { "England", "UK " }, std::pair { "British", "UK " } }) {
        if (containsSubstring(origin, QString::fromLatin1(word)))
            prefix = QString::fromLatin1(replacement);
    }
    return prefix;
}

// The addition an ingredient of the file starts from: a copy of the library item whose name is the
// best close match of the first of the names that has one, or, without a match, a new addition with
// an identity of its own. That identity comes from the kind and the name's words, so the same
// unknown ingredient shares one identity across recipes and imports.
Value startingAddition(const BRWIngredientNameIndex &library, const QStringList &names, const char *kind,
    const std::function<bool(const Value &)> &preferred = {}, bool *found = nullptr)
{
    if (found)
        *found = false;
    for (const QString &name : names) {
        const int index = library.bestMatch(name, preferred);
        if (index >= 0) {
            if (found)
                *found = true;
            return library.item(index).mutableCopy();
        }
    }
    static const QUuid space(QStringLiteral("{8C0F9E43-5C1B-4E5B-9D0E-2B7C6A1E9F21}"));
    const QString key = QString::fromLatin1(kind) + QLatin1Char(':')
        + BRWIngredientNameIndex::words(names.value(0)).join(QLatin1Char(' '));
    Value addition = Value::dictionary();
    addition.set(
        BRWRecordKeys::UUID, QUuid::createUuidV5(space, key).toString(QUuid::WithoutBraces).toUpper());
    return addition;
}

// A number the file writes in exponent form ("6.0E1") stored as the program stores numbers, "%f"
// text; any other text stays as the file wrote it.
bool inExponentForm(const Value &value)
{
    static const QRegularExpression exponent(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)[eE][-+]?\d+\s*$)"));
    if (!value.isString())
        return false;
    // Most numbers have no exponent at all: the expression is asked only of those with an "e".
    const QString text = value.toString();
    return text.contains(QLatin1Char('e'), Qt::CaseInsensitive) && exponent.match(text).hasMatch();
}

Value storedNumber(const Value &value)
{
    return inExponentForm(value) ? Value(NumberText::fromDouble(NumberText::toDouble(value.toString())))
                                 : value;
}

// The file's value when it states one; otherwise the library's stays (none without a match).
void setStated(Value addition, const QString &key, const Value &entry, const char *entryKey)
{
    if (has(entry, entryKey))
        addition.set(key, storedNumber(entry[QString::fromLatin1(entryKey)]));
}

bool statesNoStyle(const Value &record)
{
    // A file written without a style names the placeholder, with the writer's "-" between an
    // empty category and the name.
    QString name = text(record, BRWParsedRecipeKeys::StyleName);
    while (!name.isEmpty() && (name.front().isSpace() || name.front() == QLatin1Char('-')))
        name.remove(0, 1);
    name = name.trimmed();
    return name.isEmpty() || name == QLatin1String("No Style Chosen")
        || name == BRWStyles::noChosenStyle()[BRWRecordKeys::Name].toString().trimmed();
}

QString conditioning(const Value &record)
{
    if (!has(record, "AGE"))
        return QStringLiteral("Matured for 4 weeks");
    const long long weeks = FigureBounds::whole(std::round(NumberText::toDouble(text(record, "AGE")) / 7.0));
    QString period;
    if (weeks > 14)
        period = QStringLiteral("%1 months").arg(std::llround(double(weeks) / 4.1));
    else if (weeks == 1)
        period = QStringLiteral("1 week"); // "1 weeks" would be closest to "2 weeks"
    else
        period = QStringLiteral("%1 weeks").arg(weeks);
    if (has(record, "AGE_TEMP") && NumberText::toDouble(text(record, "AGE_TEMP")) < 8.0)
        return QStringLiteral("Lagered for ") + period;
    return QStringLiteral("Matured for ") + period;
}

// The name the library was searched under before close matching: origin words and the usual
// spellings of other programs brought to the library's.
QString fermentableLookupName(const Value &entry)
{
    QString name = text(entry, "NAME");
    const QString origin = text(entry, "ORIGIN");
    if (has(entry, "NAME")) {
        if (containsSubstring(origin, QStringLiteral("America"))
            && containsSubstring(name, QStringLiteral("crystal")))
            name.replace(QStringLiteral("crystal"), QStringLiteral("Caramel"), Qt::CaseInsensitive);
        else if (containsSubstring(name, QStringLiteral("corn sugar")))
            name.replace(
                QStringLiteral("corn sugar"), QStringLiteral("Corn Sugar/Dextrose"), Qt::CaseInsensitive);
        else if (containsSubstring(name, QStringLiteral("maris otter")))
            name.replace(QStringLiteral("maris otter"), QStringLiteral("Pale Malt"), Qt::CaseInsensitive);
    }
    name = originPrefix(entry) + name;
    const QString type = text(entry, "TYPE");
    if (containsSubstring(type, QStringLiteral("Extract")))
        name = QStringLiteral("Extract - ") + name;
    if (containsSubstring(type, QStringLiteral("Sugar")))
        name = QStringLiteral("Sugar - ") + name;
    return name;
}

Value fermentableAddition(const Value &entry, const BRWImportLibraries &libraries)
{
    const QString type = text(entry, "TYPE");
    const bool typedGrain = containsSubstring(type, QStringLiteral("Grain"))
        || containsSubstring(type, QStringLiteral("Adjunct"));
    // A stated type links only to a library item of the same kind (grain or not).
    const auto sameKind = [typedGrain](const Value &item) {
        return NSStringExtensions::boolFromString(item[BRWRecordKeys::IsGrain].toString()) == typedGrain;
    };
    bool found = false;
    Value addition = startingAddition(BRWUnnamedIngredients::library(entry, libraries.fermentables()),
        { text(entry, "NAME"), fermentableLookupName(entry) }, "Fermentable",
        has(entry, "TYPE") ? std::function<bool(const Value &)>(sameKind) : nullptr, &found);
    if (found && has(entry, "TYPE") && !sameKind(addition)) {
        found = false;
        addition = startingAddition(BRWIngredientNameIndex(), { text(entry, "NAME") }, "Fermentable");
    }
    setStated(addition, BRWRecordKeys::Ingredient, entry, "NAME");
    const bool grain = has(entry, "TYPE")
        ? typedGrain
        : found && NSStringExtensions::boolFromString(addition[BRWRecordKeys::IsGrain].toString());
    addition.set(BRWRecordKeys::IsGrain, grain ? "1" : "0");
    addition.set(BRWRecordKeys::MustBeMashed, grain ? "1" : "0");
    QString when = grain ? QStringLiteral("In Mash/Steeped") : QStringLiteral("Start Of Boil");
    if (text(entry, "ADD_AFTER_BOIL").trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        when = QStringLiteral("End Of Boil");
    BRWAdditionView(addition).setWhen(when);
    setStated(addition, BRWRecordKeys::Amount, entry, "AMOUNT");
    setStated(addition, BRWRecordKeys::Extract, entry, "YIELD");
    setStated(addition, BRWRecordKeys::Color, entry, "COLOR");
    // A file that states no moisture gets the usual malt's, not the library item's.
    addition.set(
        BRWRecordKeys::Moisture, has(entry, "MOISTURE") ? text(entry, "MOISTURE") : QStringLiteral("4.0"));
    return addition;
}

// How the hops a file marks "Aroma" without a temperature are read: BeerXML's own meaning, minutes
// of a steep after the boil, or the late boil additions some programs mark so.
enum class AromaReading { Steep, Boil };

// Below this a hop's temperature is no boil: the hop stands in the wort after it.
constexpr double kBoilingDegrees = 100.0;

// What the file says of one hop's time: its row of the hop times, and, for a hop that stands in
// the wort after the boil, the stand's minutes and temperature (empty when the file gives none).
struct HopTiming {
    int row = BRWImportVocabulary::kTurnOffRow;
    long long standMinutes = 0;
    QString standTemperature;
    bool boiled = false; // the row is the nearest to the minutes the hop boils
};

// An empty TEMPERATURE element states none.
bool statesTemperature(const Value &entry)
{
    return !text(entry, "TEMPERATURE").trimmed().isEmpty();
}

bool isTimedAroma(const Value &entry)
{
    const QString use = text(entry, "USE");
    return containsSubstring(use, QStringLiteral("Aroma")) && !containsSubstring(use, QStringLiteral("Boil"))
        && !statesTemperature(entry) && NumberText::toDouble(text(entry, "TIME")) >= 1;
}

// A hop whose file states no use (or an empty one) is boiled for its minutes, as the programs that
// leave the use out mean it.
bool isBoilHop(const Value &entry)
{
    const QString use = text(entry, "USE");
    return use.trimmed().isEmpty() || containsSubstring(use, QStringLiteral("Boil"));
}

// A dry hop, a mash hop and a first-wort hop have their fixed rows; a boil hop goes by its minutes.
// An aroma hop with a temperature below boiling stands after the boil for its minutes (a hop
// stand, never a boil of that length); one at boiling goes by its boil minutes; one without a
// temperature is read as the caller says. A use the vocabulary does not know (a whirlpool) stands
// after the boil too.
HopTiming hopTiming(const Value &entry, long long boil, AromaReading reading)
{
    using BRWImportVocabulary::kHopTimes;
    const QString use = text(entry, "USE");
    const long long t = FigureBounds::whole(NumberText::toDouble(text(entry, "TIME")));
    HopTiming timing;
    if (isBoilHop(entry)) {
        timing.row = BRWImportVocabulary::rowForBoilMinutes(t, boil);
        timing.boiled = true;
        return timing;
    }
    QString word;
    if (containsSubstring(use, QStringLiteral("Dry Hop")))
        word = QStringLiteral("Dry-Hopped");
    if (containsSubstring(use, QStringLiteral("First Wort")))
        word = QStringLiteral("First Wort Hopped");
    if (containsSubstring(use, QStringLiteral("Aroma")))
        word = QStringLiteral("At turn off");
    if (containsSubstring(use, QStringLiteral("Mash")))
        word = QStringLiteral("In Mash");
    if (!word.isEmpty() && word != QLatin1String("At turn off")) {
        QStringList whens;
        for (const auto &row : kHopTimes)
            whens << QString::fromLatin1(row.when);
        timing.row = int(std::max(
            0LL, BRWFileImportOperation::indexOfMostSimilarObjectToString(word, Value::arrayFrom(whens))));
        return timing;
    }
    const bool aroma = !word.isEmpty();
    const bool stated = statesTemperature(entry);
    if (aroma
        && (stated ? NumberText::toDouble(text(entry, "TEMPERATURE")) >= kBoilingDegrees
                   : reading == AromaReading::Boil)) {
        timing.row = BRWImportVocabulary::rowForBoilMinutes(t, boil);
        timing.boiled = true;
        return timing;
    }
    timing.standMinutes = std::max(0LL, t);
    if (stated)
        timing.standTemperature = text(entry, "TEMPERATURE").trimmed();
    return timing;
}

Value hopAddition(
    const Value &entry, const QString &boil, const HopTiming &timing, const BRWImportLibraries &libraries)
{
    Value addition = startingAddition(BRWUnnamedIngredients::library(entry, libraries.hops()),
        { text(entry, "NAME"), originPrefix(entry) + text(entry, "NAME") }, "Hop");
    setStated(addition, BRWRecordKeys::Variety, entry, "NAME");
    static const QStringList forms { "Loose Whole Hops", "Bagged Whole Hops", "Loose Pellet Hops",
        "Bagged Pellet Hops" };
    if (has(entry, "FORM") || !forms.contains(addition[BRWRecordKeys::Form].toString()))
        BRWAdditionView(addition).setForm(containsSubstring(text(entry, "FORM"), QStringLiteral("Pellet"))
                ? QStringLiteral("Loose Pellet Hops")
                : QStringLiteral("Loose Whole Hops"));
    const auto &row = BRWImportVocabulary::kHopTimes[size_t(timing.row)];
    BRWAdditionView hop(addition);
    hop.setWhen(QString::fromLatin1(row.when));
    hop.setMinutesText(row.minutes ? QString::fromLatin1(row.minutes) : boil);
    setStated(addition, BRWRecordKeys::Amount, entry, "AMOUNT");
    setStated(addition, BRWRecordKeys::Alpha, entry, "ALPHA");
    return addition;
}

QString minutesText(double minutes)
{
    return QString::number(minutes, 'g', 10);
}

// A hop whose minutes the recipe's hop times cannot hold as the file gives them, named: a boil (or a
// boil of an aroma hop) moved to the nearest row, a first wort hop given the whole boil. A boil
// longer than the recipe's is named by the reader.
void nameMovedHopTime(const Value &entry, const HopTiming &timing, long long boil, QStringList &notes)
{
    const QString fileTime = text(entry, "TIME").trimmed();
    const double time = NumberText::toDouble(fileTime);
    if (fileTime.isEmpty() || !(time > 0) || timing.standMinutes > 0)
        return;
    const QString which = Localized_String(QStringLiteral("hop \"%1\"")).arg(text(entry, "NAME").trimmed());
    const long long minutes = BRWImportVocabulary::minutesOfRow(timing.row, boil);
    if (containsSubstring(text(entry, "USE"), QStringLiteral("First Wort"))) {
        if (time != double(minutes))
            notes << Localized_String(QStringLiteral("%1 is first wort hopped for %2 min: first wort hops "
                                                     "count for the boil's %3 min"))
                         .arg(which, minutesText(time), minutesText(double(minutes)));
        return;
    }
    if (timing.boiled && time <= boil && time != double(minutes))
        notes << Localized_String(QStringLiteral("%1 boils for %2 min: the recipe's hop times give it %3 min "
                                                 "(\"%4\")"))
                     .arg(which, minutesText(time), minutesText(double(minutes)),
                         QString::fromLatin1(BRWImportVocabulary::kHopTimes[size_t(timing.row)].when));
}

// The recipe's hops in one reading, with the recipe's hop stand: as long as its longest standing
// hop stands, at that hop's temperature (the recipe's own when the file gives none). Returns what
// the reading changes of the file's hop times.
QStringList mapHops(
    Value recipe, const Value &parsed, const BRWImportLibraries &libraries, AromaReading reading)
{
    QStringList notes;
    const QString boil = BRWRecipeView(recipe).boilDurationText();
    Value hops = Value::array();
    long long standMinutes = 0;
    QString standTemperature;
    for (const Value &entry : parsed["HOPS"].items()) {
        if (!entry.isDictionary())
            continue;
        const long long boilMinutes = FigureBounds::whole(NumberText::toDouble(boil));
        const HopTiming timing = hopTiming(entry, boilMinutes, reading);
        nameMovedHopTime(entry, timing, boilMinutes, notes);
        if (timing.standMinutes > standMinutes) {
            standMinutes = timing.standMinutes;
            standTemperature = timing.standTemperature;
        }
        hops.append(hopAddition(entry, boil, timing, libraries));
    }
    recipe.set(BRWRecordKeys::HopIngredients, hops);
    if (standMinutes > 0) {
        recipe.set(BRWRecordKeys::SteepDuration, QString::number(standMinutes));
        if (!standTemperature.isEmpty())
            recipe.set(BRWRecordKeys::SteepTemperature, standTemperature);
    }
    return notes;
}

// The recipe as it will be stored, recalculated: its bitterness and colour as they will show.
Value recalculated(const Value &recipe, const BRWImportLibraries &libraries)
{
    Value whole = libraries.emptyRecipe();
    for (const auto &[key, value] : recipe.map())
        whole.set(key, value);
    RecipeRecalculation::recalculateBeerRecipe(whole);
    return whole;
}

double expectedIBU(const Value &recipe, const BRWImportLibraries &libraries)
{
    const Value whole = recalculated(recipe, libraries);
    return BRWRecipeView(whole).expectedIBU();
}

// The recipe's colour by Morey's formula, whatever formula the brewer has chosen to be shown: the
// colours other programs state are worked out so, and how a file is read must not depend on a
// display preference.
double moreyColour_srm(const Value &recipe, const BRWImportLibraries &libraries)
{
    const Value whole = recalculated(recipe, libraries);
    const BRWRecipeView view(whole);
    const double wort = view.finalWortVolume_ml();
    double mcu = 0;
    double colouring = 0;
    for (const Value &malt : view.fermentables().items()) {
        const BRWAdditionView addition(malt);
        // A colouring as the recipe's recalculation counts it.
        if (BRWBeerCalculations::isColouring(addition.color_lovibond()))
            colouring
                += BRWBeerCalculations::colouringSRM(addition.color_lovibond(), addition.amount_g(), wort);
        else
            mcu += addition.mcu();
    }
    return colouring + BRWBeerCalculations::beerColorForMCU(mcu, BRWBeerCalculations::MoreyColor);
}

// Aroma hops with minutes but no temperature are steeped, as BeerXML defines them, unless the file
// states the recipe's bitterness and boiling them for those minutes comes nearer to it.
void mapHopsAsTheFileMeansThem(
    Value recipe, const Value &parsed, const BRWImportLibraries &libraries, QStringList &notes)
{
    const Value entries = parsed["HOPS"];
    const double stated = NumberText::toDouble(text(parsed, BRWRecordKeys::IBU));
    const bool choose
        = stated > 0 && std::any_of(entries.items().begin(), entries.items().end(), isTimedAroma);
    Value boiled = choose ? recipe.mutableCopy() : Value();
    const QStringList steeped = mapHops(recipe, parsed, libraries, AromaReading::Steep);
    if (!choose) {
        notes << steeped;
        return;
    }
    const QStringList boiledNotes = mapHops(boiled, parsed, libraries, AromaReading::Boil);
    if (std::fabs(expectedIBU(boiled, libraries) - stated)
        < std::fabs(expectedIBU(recipe, libraries) - stated)) {
        for (const QString &key :
            { BRWRecordKeys::HopIngredients, BRWRecordKeys::SteepDuration, BRWRecordKeys::SteepTemperature })
            recipe.set(key, boiled[key]);
        notes << boiledNotes;
    } else {
        notes << steeped;
    }
}

// The boil of a recipe that states none of its own (or 0): its equipment's, else the longest its
// hops boil, else the new recipe's; never shorter than a hop of the file boils, so no hop loses
// the minutes its file gives. The boil given is named in notes.
void setBoilDuration(Value recipe, const Value &parsed, QStringList &notes)
{
    if (NumberText::toDouble(text(parsed, BRWRecordKeys::BoilDuration)) > 0)
        return;
    double longest = 0;
    for (const Value &entry : parsed["HOPS"].items()) {
        // A time past a week's minutes is no boil a hop can give the recipe: the hop boils the
        // recipe's boil, and the reader names it.
        const double minutes = NumberText::toDouble(text(entry, "TIME"));
        if ((isBoilHop(entry) || containsSubstring(text(entry, "USE"), QStringLiteral("First Wort")))
            && FigureBounds::within(minutes, BRWTypedQuantity::kMinutes.range))
            longest = std::max(longest, std::min(minutes, BRWTypedQuantity::kMinutes.range.maximum));
    }
    const double equipment = NumberText::toDouble(text(parsed, BRWParsedRecipeKeys::EquipmentBoilTime));
    double boil = equipment > 0 ? equipment
        : longest > 0           ? longest
                                : NumberText::toDouble(BRWRecipeView(recipe).boilDurationText());
    if (boil <= 0)
        boil = 60;
    const QString minutes = QString::number(FigureBounds::whole(std::round(std::max(boil, longest))));
    recipe.set(BRWRecordKeys::BoilDuration, minutes);
    const char *whose = equipment > 0 && equipment >= longest ? "as its file's equipment does"
        : longest > 0                                         ? "as long as its longest-boiled hop"
                                                              : "as the default equipment profile does";
    // The file's boil as a number ("0.00000e+00" is 0), or as it is written when it is none.
    QString stated = text(parsed, BRWRecordKeys::BoilDuration).trimmed();
    if (const std::optional<double> value = NumberText::figure(stated))
        stated = QString::number(*value, 'g', 10);
    notes << Localized_String(QStringLiteral("%1: it boils %2 min, %3"))
                 .arg(stated.isEmpty() ? Localized_String(QStringLiteral("it states no boil time"))
                                       : Localized_String(QStringLiteral("its boil time is %1")).arg(stated),
                     minutes, Localized_String(QLatin1String(whose)));
}

// The share of its post-boil volume a wort loses in an hour's boil when neither the file nor the
// default equipment profile tells: a common kettle's.
constexpr double kUsualEvaporationPerHour = 0.10;

// The pre-boil volume of a recipe whose file gives none (or an empty one), as the program's
// equipment gives its own recipes theirs: the post-boil volume and what the boil takes of it, at
// the file's equipment's evaporation (BeerXML's percent an hour), else at the default equipment
// profile's (its pre-boil less its post-boil volume over its boil), else at a common kettle's.
void setPreBoilVolume(Value recipe, const Value &parsed, const Value &profile)
{
    if (NumberText::toDouble(text(parsed, BRWRecordKeys::PreBoilWortVolume)) > 0)
        return;
    double perHour = NumberText::toDouble(text(parsed, BRWParsedRecipeKeys::EquipmentEvaporation)) / 100.0;
    if (perHour <= 0) {
        const double before = profile[BRWRecordKeys::PreBoilVolume].doubleValue();
        const double after = profile[BRWRecordKeys::PostBoilVolume].doubleValue();
        const double minutes = profile[BRWRecordKeys::BoilDuration].doubleValue();
        perHour = before > after && after > 0 && minutes > 0 ? (before - after) / after * 60.0 / minutes
                                                             : kUsualEvaporationPerHour;
    }
    const BRWRecipeView view(recipe);
    const double boil = std::max(0.0, view.boilDuration_min());
    recipe.set(BRWRecordKeys::PreBoilWortVolume,
        NumberText::fromDouble(view.finalWortVolume_ml() * (1.0 + perHour * boil / 60.0)));
}

Value otherAddition(const Value &entry, const BRWImportLibraries &libraries)
{
    Value addition = startingAddition(
        BRWUnnamedIngredients::library(entry, libraries.others()), { text(entry, "NAME") }, "Other");
    setStated(addition, BRWRecordKeys::Ingredient, entry, "NAME");
    const QString use = text(entry, "USE");
    QString when = QStringLiteral("In Boil");
    if (containsSubstring(use, QStringLiteral("Mash")))
        when = QStringLiteral("In Mash");
    if (containsSubstring(use, QStringLiteral("Primary"))
        || containsSubstring(use, QStringLiteral("Secondary")))
        when = QStringLiteral("In Fermenter");
    if (containsSubstring(use, QStringLiteral("Bottling")))
        when = QStringLiteral("In Dispense Vessel");
    BRWAdditionView other(addition);
    other.setWhen(when);
    other.setAmountText(storedNumber(entry["AMOUNT"]).toString());
    return addition;
}

// A yeast whose file states no attenuation and that matches no library yeast ferments as a typical
// ale yeast does.
constexpr const char *kUnknownYeastAttenuation = "75.0";

Value yeastAddition(const Value &entry, const BRWImportLibraries &libraries)
{
    const QString name = text(entry, BRWParsedRecipeKeys::YeastName);
    const QString maker = (text(entry, BRWParsedRecipeKeys::YeastLaboratory) + QLatin1Char(' ')
        + text(entry, BRWParsedRecipeKeys::YeastProductID))
                              .trimmed();
    QStringList names;
    if (!maker.isEmpty())
        names << maker + QLatin1Char(' ') + name;
    names << name;
    // Among equally close yeasts, the one of the stated form and type.
    const auto stated = [&entry](const Value &item) {
        return (!has(entry, BRWParsedRecipeKeys::YeastForm)
                   || item[BRWRecordKeys::YeastType].toString()
                       == text(entry, BRWParsedRecipeKeys::YeastForm))
            && (!has(entry, BRWParsedRecipeKeys::YeastType)
                || item[BRWRecordKeys::BeerType].toString() == text(entry, BRWParsedRecipeKeys::YeastType));
    };
    bool found = false;
    const Value item = startingAddition(
        BRWUnnamedIngredients::library(entry, libraries.yeasts()), names, "Yeast", stated, &found);
    QString attenuation
        = found ? item[BRWRecordKeys::Attenuation].toString() : QString::fromLatin1(kUnknownYeastAttenuation);
    if (has(entry, BRWParsedRecipeKeys::YeastAttenuation))
        attenuation = storedNumber(entry[BRWParsedRecipeKeys::YeastAttenuation]).toString();
    return Value::dictionary({ { BRWRecordKeys::Name,
                                   !name.trimmed().isEmpty() ? Value(name)
                                       : found               ? item[BRWRecordKeys::Name]
                                                             : Value(maker) },
        { BRWRecordKeys::Attenuation, attenuation }, { BRWRecordKeys::UUID, item[BRWRecordKeys::UUID] },
        { BRWRecordKeys::Amount, "1" }, { BRWRecordKeys::YeastAmountType, "Commercial Pack" },
        { BRWRecordKeys::UsageNote, "" } });
}

// The style a file names but the guidelines hold nothing close to, as text for the recipe's notes:
// its name, its guide and the ranges the file gives.
QString unmatchedStyleNotes(const Value &parsed)
{
    QString notes = QStringLiteral("\n\n%1: %2")
                        .arg(Localized_String(QStringLiteral("Style in imported recipe")),
                            text(parsed, BRWParsedRecipeKeys::StyleName).trimmed());
    const QString guide = text(parsed, BRWParsedRecipeKeys::StyleGuide).trimmed();
    if (!guide.isEmpty())
        notes += QStringLiteral(" (%1)").arg(guide);
    static const char *const labels[] = { "OG", "FG", "IBU", "Color (SRM)", "ABV (%)" };
    QStringList ranges;
    for (size_t i = 0; i < std::size(BRWParsedRecipeKeys::kStyleRanges); ++i) {
        const auto &[low, high] = BRWParsedRecipeKeys::kStyleRanges[i];
        const QString from = text(parsed, BRWParsedRecipeKeys::styleRangeKey(low)).trimmed();
        const QString to = text(parsed, BRWParsedRecipeKeys::styleRangeKey(high)).trimmed();
        if (!from.isEmpty() || !to.isEmpty())
            ranges << QStringLiteral("%1 %2 - %3").arg(Localized_String(QLatin1String(labels[i])), from, to);
    }
    if (!ranges.isEmpty())
        notes += QStringLiteral("\n") + ranges.join(QStringLiteral(", "));
    return notes + QLatin1Char('\n');
}

// A mash step's minutes as the notes give them: whole minutes, or the file's own words for a time
// no step takes (past a week's minutes, or no number), never a number made up.
QString stepMinutes(const QString &given)
{
    const std::optional<double> minutes = NumberText::figure(given);
    if (minutes && FigureBounds::within(*minutes, BRWTypedQuantity::kMinutes.range))
        return QString::number(std::clamp(FigureBounds::whole(*minutes), 0LL,
            FigureBounds::whole(BRWTypedQuantity::kMinutes.range.maximum)));
    return TextBounds::name(given.trimmed());
}

// A mash step's temperature as the notes give it: in the brewer's unit, or the file's own words
// where it holds no number.
QString stepTemperature(const QString &given)
{
    if (!NumberText::figure(given))
        return TextBounds::name(given.trimmed());
    return BRWTemperatureValueTransformer::convertForDisplay(Value(given));
}

// Each step on a line of what its file gives of it: a value the file leaves out (or empty) is left
// out of the line, never given as a figure the file does not hold (0 °C shown as 32 °F, 0 minutes).
QString mashStepNotes(const Value &steps)
{
    QString notes = QStringLiteral("\n\n%1:\n\n")
                        .arg(Localized_String(QStringLiteral("Mash Schedule in imported recipe")));
    for (const Value &step : steps.items()) {
        QStringList line;
        const auto given = [&step](const char *key) { return !text(step, key).trimmed().isEmpty(); };
        if (given("NAME"))
            line << QStringLiteral("%1: %2").arg(
                Localized_String(QStringLiteral("Title")), text(step, "NAME"));
        if (given("TYPE"))
            line << QStringLiteral("%1: %2").arg(
                Localized_String(QStringLiteral("Type")), text(step, "TYPE"));
        if (given("STEP_TEMP"))
            line << QStringLiteral("%1: %2").arg(
                Localized_String(QStringLiteral("Temp")), stepTemperature(text(step, "STEP_TEMP")));
        if (given("STEP_TIME"))
            line << QStringLiteral("%1: %2 %3")
                        .arg(Localized_String(QStringLiteral("Duration")),
                            stepMinutes(text(step, "STEP_TIME")), Localized_String(QStringLiteral("mins")));
        if (!line.isEmpty())
            notes += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return notes;
}

void appendEach(Value recipe, const QString &listKey, const Value &entries,
    const std::function<Value(const Value &)> &map)
{
    Value list = recipe[listKey];
    if (!list.isArray()) {
        list = Value::array();
        recipe.set(listKey, list);
    }
    for (const Value &entry : entries.items()) {
        if (!entry.isDictionary())
            continue;
        const Value addition = map(entry);
        if (addition.isDictionary())
            list.append(addition);
    }
}

// How near the stated colour the EBC reading must bring the recipe's to be taken: within a quarter
// of it (or 1 SRM for the palest beers), and under half as far from it as the Lovibond reading.
constexpr double kNearShare = 0.25;
constexpr double kNearSRM = 1.0;
constexpr double kClearlyNearer = 0.5;

// BeerXML gives a fermentable's COLOR in degrees Lovibond, and most programs write it so, but those
// set to EBC write EBC there. Where the file states the recipe's colour, COLOR is read as EBC (a
// malt's Lovibond taken as its SRM, EBC = SRM x 1.97) only when that reading brings the recipe's
// colour near the stated one and clearly nearer than the Lovibond reading; otherwise, and without a
// stated colour, it is Lovibond. Both readings are worked out with Morey's formula.
void chooseColourReading(Value recipe, const Value &parsed, const BRWImportLibraries &libraries)
{
    const double stated = NumberText::toDouble(text(parsed, BRWParsedRecipeKeys::StatedColour));
    if (!(stated > 0))
        return;
    // Each entry of the file made one addition, at the end of the list, in the file's order: the
    // EBC reading is the same list with the colours the file states divided.
    const Value fileEntries = parsed["FERMENTABLES"];
    bool stating = false;
    int entries = 0;
    for (const Value &entry : fileEntries.items()) {
        if (!entry.isDictionary())
            continue;
        stating = stating || has(entry, "COLOR");
        ++entries;
    }
    const Value additions = recipe[BRWRecordKeys::FermentableIngredients];
    const int first = additions.size() - entries;
    if (!stating || first < 0)
        return;
    Value asEBC = recipe.mutableCopy();
    Value list = additions.mutableCopy();
    int k = 0;
    for (const Value &entry : fileEntries.items()) {
        if (!entry.isDictionary())
            continue;
        if (has(entry, "COLOR")) {
            Value addition = list[first + k].mutableCopy();
            addition.set(BRWRecordKeys::Color,
                NumberText::fromDouble(
                    BRWBeerCalculations::convertEBCtoSRM(NumberText::toDouble(text(entry, "COLOR")))));
            list.set(first + k, addition);
        }
        ++k;
    }
    asEBC.set(BRWRecordKeys::FermentableIngredients, list);
    const double fromEBC = std::fabs(moreyColour_srm(asEBC, libraries) - stated);
    const double fromLovibond = std::fabs(moreyColour_srm(recipe, libraries) - stated);
    if (fromEBC <= std::max(kNearShare * stated, kNearSRM) && fromEBC < kClearlyNearer * fromLovibond)
        recipe.set(BRWRecordKeys::FermentableIngredients, list);
}

} // namespace

Value ParsedRecipeMapping::recipeFor(
    const Value &file, const BRWImportLibraries &libraries, QStringList *report)
{
    QStringList changes;
    const Value parsed = BRWUnnamedIngredients::withPlaceholders(file, changes);
    Value recipe = libraries.emptyRecipe();
    const Value profile = recipe[BRWRecordKeys::Profile];
    recipe.remove(BRWRecordKeys::Profile);
    // Group A: recipe values the record already holds in stored form.
    for (const QString &key : recipe.keys()) {
        if (parsed.contains(key) && !parsed[key].isNull())
            recipe.set(
                key, parsed[key].isContainer() ? parsed[key].mutableCopy() : storedNumber(parsed[key]));
    }
    // Whole minutes, however the file writes them.
    if (inExponentForm(parsed[BRWRecordKeys::BoilDuration]))
        recipe.set(BRWRecordKeys::BoilDuration,
            QString::number(FigureBounds::whole(
                std::round(NumberText::toDouble(text(parsed, BRWRecordKeys::BoilDuration))))));

    // A file without a style gives a recipe without one (the new recipe's "no style chosen"), not
    // whichever style the empty name happens to be closest to; so does a style the guidelines hold
    // nothing close to, whose name and ranges the notes keep.
    QString styleNotes;
    if (!statesNoStyle(parsed)) {
        const BRWImportedStyle::Found found = BRWImportedStyle::find(parsed);
        if (found.style.isDictionary()) {
            recipe.set(BRWRecordKeys::StyleUUID, found.style[BRWRecordKeys::UUID]);
            recipe.set(BRWRecordKeys::StyleGuidelinesSource, found.guidelines);
        } else {
            recipe.remove(BRWRecordKeys::StyleUUID);
            if (found.unmatched)
                styleNotes = unmatchedStyleNotes(parsed);
        }
    }

    QString type = text(parsed, "TYPE");
    if (containsSubstring(type, QStringLiteral("Partial Mash")))
        type = QStringLiteral("Mini-Mash");
    if (containsSubstring(type, QStringLiteral("All Grain")))
        type = QStringLiteral("Full Mash");
    BRWRecipeView view(recipe);
    view.setMashType(closest(type, BRWImportVocabulary::mashTypes()));

    QString carbonation = QStringLiteral("Nothing");
    if (text(parsed, "FORCED_CARBONATION") == QLatin1String("TRUE"))
        carbonation = QStringLiteral("Force Carbonated");
    else if (has(parsed, "PRIMING_SUGAR_NAME"))
        carbonation = text(parsed, "PRIMING_SUGAR_NAME");
    view.setCarbonation(closest(carbonation, BRWImportVocabulary::carbonations()));
    view.setConditioning(closest(conditioning(parsed), BRWImportVocabulary::conditionings()));

    const auto with = [&libraries](Value (*map)(const Value &, const BRWImportLibraries &)) {
        return [map, &libraries](const Value &entry) { return map(entry, libraries); };
    };
    appendEach(
        recipe, BRWRecordKeys::FermentableIngredients, parsed["FERMENTABLES"], with(fermentableAddition));
    setBoilDuration(recipe, parsed, changes);
    setPreBoilVolume(recipe, parsed, profile);
    mapHopsAsTheFileMeansThem(recipe, parsed, libraries, changes);
    chooseColourReading(recipe, parsed, libraries);
    appendEach(recipe, BRWRecordKeys::OtherIngredients, parsed["MISCS"], with(otherAddition));
    if (has(parsed, BRWRecordKeys::YeastIngredients)) {
        recipe.set(BRWRecordKeys::YeastIngredients, Value::array());
        appendEach(recipe, BRWRecordKeys::YeastIngredients, parsed[BRWRecordKeys::YeastIngredients],
            with(yeastAddition));
    }

    // A recipe that went out and came back carries its blocks already: they are not added twice.
    if (!styleNotes.isEmpty() && !text(recipe, BRWRecordKeys::Notes).contains(styleNotes))
        recipe.set(BRWRecordKeys::Notes, text(recipe, BRWRecordKeys::Notes) + styleNotes);
    const Value schedule = libraries.firstSchedule();
    if (schedule.isDictionary())
        view.setMashSchedule(schedule);
    else
        recipe.remove(BRWRecordKeys::MashSchedule);
    // A recipe without mash steps (an extract brew) gets no empty block in its notes.
    if (parsed[BRWParsedRecipeKeys::MashSteps].isArray()
        && !parsed[BRWParsedRecipeKeys::MashSteps].isEmpty()) {
        // A recipe that went out and came back carries the block already: it is not added twice.
        const QString notes = recipe[BRWRecordKeys::Notes].toString();
        const QString block = mashStepNotes(parsed[BRWParsedRecipeKeys::MashSteps]);
        if (!notes.contains(block))
            recipe.set(BRWRecordKeys::Notes, notes + block);
    }
    if (report)
        *report << changes;
    return recipe;
}
