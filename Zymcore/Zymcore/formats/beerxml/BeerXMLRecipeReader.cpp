// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/beerxml/BeerXMLRecipeReader.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTypedQuantity.h"
#include "calculations/FigureBounds.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/TextBounds.h"
#include "formats/beerxml/BRWBeerXMLSalts.h"
#include "formats/beerxml/BeerXMLOwnVolumes.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "platform/NumberText.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using Doc = BRWBeerXMLDocument;
using Node = BRWBeerXMLDocument::Node;

namespace
{

// What a record that lacks some elements is read with: the elements, and what stands in for them.
struct Gap {
    QStringList elements;
    const char *instead;
};

// A record kind: the children it takes, the elements files leave out in practice with what stands
// in for them, and how the import report names one of its records. A record is read with whatever
// it gives, and kept even without a name (the mapping gives it a placeholder); what it lacks is
// named.
struct RecordKind {
    const char *list;
    QStringList accepted;
    std::vector<Gap> gaps;
    bool hasAmount;
    const char *noun;
    QStringList figures; // the accepted children that hold a number, AMOUNT apart
};

const char *const kFromLibrary = "taken from the library where it holds the ingredient";
// A record without an amount (or with an empty one) comes in with none: 0, named.
const Gap kNoAmount { { "AMOUNT" }, "it is read as 0" };

const RecordKind kFermentables { "FERMENTABLES",
    { "NAME", "TYPE", "AMOUNT", "YIELD", "COLOR", "ORIGIN", "MOISTURE", "ADD_AFTER_BOIL" },
    { { { "TYPE", "YIELD", "COLOR" }, kFromLibrary }, kNoAmount }, true, "fermentable",
    { "YIELD", "COLOR", "MOISTURE" } };
// A hop without USE is still a hop of the recipe: programs that leave the use out mean a boil hop
// for its TIME (the mapping reads it so). TIME counts only where the use goes by it.
const RecordKind kHops { "HOPS",
    { "NAME", "ORIGIN", "ALPHA", "AMOUNT", "USE", "TIME", "FORM", "TEMPERATURE" },
    { { { "ALPHA" }, kFromLibrary }, { { "TIME" }, "it is read as 0 minutes" }, kNoAmount }, true, "hop",
    { "ALPHA", "TIME", "TEMPERATURE" } };
// A misc's TYPE and TIME are taken when given, never required: the recipe keeps neither.
const RecordKind kMiscs { "MISCS", { "NAME", "TYPE", "USE", "TIME", "AMOUNT" },
    { { { "USE" }, "it is added in the boil" }, kNoAmount }, true, "misc", { "TIME" } };
const RecordKind kMashSteps { "MASH_STEPS", { "NAME", "TYPE", "STEP_TEMP", "STEP_TIME" },
    { { { "NAME", "TYPE", "STEP_TEMP", "STEP_TIME" }, "the notes give the step without it" } }, false,
    "mash step", { "STEP_TEMP", "STEP_TIME" } };

// A figure read from a text that holds more than the number ("60 min", "5.5 %"), named with what it
// was read as: of the recipe's own element when which is empty, else of the record which names.
QString readAs(const QString &which, const QString &element, const QString &given, const QString &number)
{
    const QString text = TextBounds::name(given.trimmed());
    return which.isEmpty()
        ? Localized_String(QStringLiteral("its %1 \"%2\" was read as %3")).arg(element, text, number)
        : Localized_String(QStringLiteral("%1: its %2 \"%3\" was read as %4"))
              .arg(which, element, text, number);
}

// Kilograms to grams, litres to millilitres, as "%f" text, read by the one reader of figures from
// outside (a decimal comma is the point; what follows the number is named in leftOut). A number
// that is not finite ("NaN", "-inf", or one too large to hold) stays as the file wrote it, so that
// the recipe is refused for a weight that is no number rather than given 0 g; blank text is no
// amount given. Text that holds no number at all ("abc", "-") reads as 0, and unreadable says so,
// for the report to name it.
QString converted(const QString &given, bool &unreadable, const QString &which, const QString &element,
    QStringList &leftOut)
{
    const QString text = given.trimmed();
    unreadable = false;
    if (text.isEmpty())
        return QStringLiteral("0.0");
    const NumberText::FigureReading reading = NumberText::readFigure(text);
    if (reading.value) {
        if (reading.named)
            leftOut << readAs(which, element, text, reading.number);
        // -0 is 0.
        return NumberText::fromDouble(*reading.value * 1000.0 + 0.0);
    }
    static const QRegularExpression noNumber(
        QStringLiteral(R"(^[-+]?(nan|inf))"), QRegularExpression::CaseInsensitiveOption);
    if (NumberText::toDouble(text) != 0 || noNumber.match(text).hasMatch())
        return text;
    unreadable = true;
    return NumberText::fromDouble(0);
}

QString converted(Node node, const char *element, QStringList &leftOut)
{
    bool unreadable = false;
    return converted(Doc::textContent(node), unreadable, QString(), QLatin1String(element), leftOut);
}

// The figure a file gives as the store writes number text (NumberText::readFigure): "2,27" as
// 2.27, "60 min" as 60 and named in leftOut. Every later reader of the record takes the leading
// number of a text alone, so the comma would be read as the number's end there. A text that holds
// no number stays as the file wrote it: the range table or the mapping names it. A unit the
// element is in anyway ("27.0 IBUs", as BeerSmith writes the recipe's bitterness) is no more than
// the number, and is not named.
QString figureText(const QString &given, const QString &which, const QString &element, QStringList &leftOut,
    const QStringList &units = {})
{
    const NumberText::FigureReading reading = NumberText::readFigure(given);
    if (!reading.value)
        return given;
    if (reading.named && !units.contains(reading.rest, Qt::CaseInsensitive))
        leftOut << readAs(which, element, given, reading.number);
    return reading.number;
}

void copyChild(Value record, Node parent, const char *element, const QString &key)
{
    if (Node node = Doc::child(parent, element))
        record.set(key, Doc::textContent(node));
}

void copyFigure(Value record, Node parent, const char *element, const QString &key, const QString &which,
    QStringList &leftOut)
{
    if (Node node = Doc::child(parent, element))
        record.set(key, figureText(Doc::textContent(node), which, QLatin1String(element), leftOut));
}

// Whether a hop's use goes by its TIME: a boil (or no use, which is a boil) or a steep after it.
bool usesTime(const Value &hop)
{
    const QString use = hop["USE"].toString();
    for (const char *fixed : { "Dry Hop", "First Wort", "Mash" })
        if (NSStringExtensions::containsSubstring(use, QLatin1String(fixed)))
            return false;
    return true;
}

QString minutesText(double minutes)
{
    return QString::number(minutes, 'g', 10);
}

// A hop time the recipe cannot keep as the file gives it, named: a dry hop's days (a recipe keeps
// no dry-hop time), a mash hop's minutes other than the boil's (a mash hop counts for the boil),
// a boil longer than the recipe's.
void nameChangedHopTime(const Value &hop, const QString &fileTime, const QString &boilText,
    const QString &which, QStringList &leftOut)
{
    const QString use = hop["USE"].toString();
    const double time = NumberText::toDouble(fileTime);
    const double boil = NumberText::toDouble(boilText);
    if (NSStringExtensions::containsSubstring(use, QStringLiteral("Dry Hop"))) {
        if (time > 0)
            leftOut << Localized_String(
                QStringLiteral("%1 is dry-hopped for %2 min (%3 days): the recipe keeps "
                               "no time for dry hops"))
                           .arg(which, minutesText(time), QString::number(time / 1440.0, 'g', 3));
    } else if (NSStringExtensions::containsSubstring(use, QStringLiteral("Mash"))) {
        if (time > 0 && boil > 0 && time != boil)
            leftOut << Localized_String(
                QStringLiteral("%1 is in the mash for %2 min: mash hops count for the boil's %3 min"))
                           .arg(which, minutesText(time), minutesText(boil));
    } else if (use.trimmed().isEmpty()
        || NSStringExtensions::containsSubstring(use, QStringLiteral("Boil"))) {
        if (boil > 0 && time > boil)
            leftOut << Localized_String(
                QStringLiteral("%1 boils for %2 min, longer than the recipe's boil: it boils %3 min"))
                           .arg(which, minutesText(time), minutesText(boil));
    }
}

// The records of one list. A record that lacks an element files leave out is read without it, and
// named in leftOut.
Value readRecords(Node list, const RecordKind &kind, const QString &boilDuration, QStringList &leftOut)
{
    Value records = Value::array();
    int number = 0;
    for (Node element = Doc::firstChildElement(list); element; element = Doc::nextElement(element)) {
        ++number;
        Value record = Value::dictionary();
        if (kind.hasAmount)
            record.set(QStringLiteral("AMOUNT"), QStringLiteral("0.0"));
        // The record's name is its last NAME, as a later child replaces an earlier one.
        QString name;
        for (Node field = Doc::firstChildElement(element); field; field = Doc::nextElement(field))
            if (Doc::name(field) == QLatin1String("NAME"))
                name = TextBounds::name(Doc::textContent(field).trimmed());
        const QString noun = Localized_String(QString::fromLatin1(kind.noun));
        const QString which = name.isEmpty() ? QStringLiteral("%1 %2").arg(noun).arg(number)
                                             : QStringLiteral("%1 \"%2\"").arg(noun, name);
        // What each figure was read as, the last of each element's: a later child replaces it.
        std::vector<std::pair<QString, QString>> readings;
        QString unreadableAmount;
        bool amountGiven = false;
        for (Node field = Doc::firstChildElement(element); field; field = Doc::nextElement(field)) {
            const QString fieldName = Doc::name(field);
            if (!kind.accepted.contains(fieldName))
                continue;
            QStringList read;
            if (fieldName == QLatin1String("AMOUNT")) {
                bool unreadable = false;
                record.set(fieldName, converted(Doc::textContent(field), unreadable, which, fieldName, read));
                unreadableAmount = unreadable ? Doc::textContent(field).trimmed() : QString();
                amountGiven = !Doc::textContent(field).trimmed().isEmpty();
            } else if (kind.figures.contains(fieldName)) {
                record.set(fieldName, figureText(Doc::textContent(field), which, fieldName, read));
            } else {
                record.set(fieldName, Doc::textContent(field));
            }
            const auto same = [&fieldName](const auto &each) { return each.first == fieldName; };
            if (const auto known = std::find_if(readings.begin(), readings.end(), same);
                known != readings.end())
                known->second = read.value(0);
            else
                readings.emplace_back(fieldName, read.value(0));
        }
        for (const auto &[field, line] : readings)
            if (!line.isEmpty())
                leftOut << line;
        if (!unreadableAmount.isEmpty())
            leftOut << Localized_String(
                QStringLiteral("%1 has an amount that is no number (\"%2\"): it is read as 0"))
                           .arg(which, TextBounds::name(unreadableAmount));
        const QString fileTime = record["TIME"].toString();
        if (&kind == &kHops) {
            nameChangedHopTime(record, fileTime, boilDuration, which, leftOut);
            if (record["USE"].toString() == QLatin1String("Mash"))
                record.set(QStringLiteral("TIME"), boilDuration);
        }
        for (const Gap &gap : kind.gaps) {
            QStringList lacking;
            for (const QString &key : gap.elements)
                if ((key == QLatin1String("AMOUNT") ? !amountGiven : !record.contains(key))
                    && (key != QLatin1String("TIME") || usesTime(record)))
                    lacking << key;
            if (!lacking.isEmpty())
                leftOut << Localized_String(QStringLiteral("%1 has no %2: %3"))
                               .arg(which, lacking.join(QStringLiteral(", ")),
                                   Localized_String(QString::fromLatin1(gap.instead)));
        }
        records.append(record);
    }
    return records;
}

// The waters of the recipe that lack ions, named: many files give a water by its name and amount
// alone. The recipe keeps the water settings of a new recipe whatever its file's waters hold, so
// such a water is left out like any other, and the report says it gave no ions.
void nameWatersWithoutIons(Node recipe, QStringList &leftOut)
{
    int number = 0;
    for (Node water = Doc::firstChildElement(Doc::child(recipe, "WATERS")); water;
         water = Doc::nextElement(water)) {
        ++number;
        if (Doc::name(water) != QLatin1String("WATER") || !Doc::hasChildren(water))
            continue;
        QStringList missing;
        for (const char *ion : { "CALCIUM", "SULFATE", "CHLORIDE", "MAGNESIUM", "SODIUM" })
            if (!Doc::child(water, ion))
                missing << QLatin1String(ion);
        if (missing.isEmpty())
            continue;
        const QString name = TextBounds::name(Doc::textContent(Doc::child(water, "NAME")).trimmed());
        const QString noun = Localized_String(QStringLiteral("water"));
        leftOut << Localized_String(QStringLiteral("%1 was left out: it has no %2"))
                       .arg(name.isEmpty() ? QStringLiteral("%1 %2").arg(noun).arg(number)
                                           : QStringLiteral("%1 \"%2\"").arg(noun, name),
                           missing.join(QStringLiteral(", ")));
    }
}

int countElements(Node list)
{
    int count = 0;
    for (Node element = Doc::firstChildElement(list); element; element = Doc::nextElement(element))
        ++count;
    return count;
}

// The percent of the wort its equipment boils off in an hour (EVAP_RATE), or 0 when it states none.
double evaporationRate(Node recipe)
{
    return NumberText::figure(Doc::textContent(Doc::child(Doc::child(recipe, "EQUIPMENT"), "EVAP_RATE")))
        .value_or(0);
}

// The colour the file states for the recipe, in SRM, or 0 when it states none. BeerXML's
// EST_COLOR is in SRM; programs also write it, or its DISPLAY_ forms, with a unit ("26.5 EBC",
// "13.4 SRM"), and a value with a unit counts before a bare EST_COLOR.
double statedColour_srm(Node recipe)
{
    double bare = 0;
    for (const char *element : { "EST_COLOR", "DISPLAY_EST_COLOR", "DISPLAY_COLOR" }) {
        const QString text = Doc::textContent(Doc::child(recipe, element));
        const double number = NumberText::figure(text).value_or(0);
        if (!(number > 0))
            continue;
        if (text.contains(QLatin1String("EBC"), Qt::CaseInsensitive))
            return BRWBeerCalculations::convertEBCtoSRM(number);
        if (text.contains(QLatin1String("SRM"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("L"), Qt::CaseInsensitive))
            return number;
        if (bare == 0 && qstrcmp(element, "EST_COLOR") == 0)
            bare = number;
    }
    return bare;
}

// The style as the file names it: its own NAME, and apart from it the CATEGORY and STYLE_GUIDE
// words that help to find it in the right guidelines.
void readStyle(Node recipe, Value record, QStringList &leftOut)
{
    Node style = Doc::child(recipe, "STYLE");
    Node name = Doc::child(style, "NAME");
    if (!name) {
        record.set(BRWParsedRecipeKeys::StyleName, QStringLiteral(" No Style Chosen"));
        return;
    }
    record.set(BRWParsedRecipeKeys::StyleName, Doc::textContent(name));
    copyChild(record, style, "CATEGORY", BRWParsedRecipeKeys::StyleCategory);
    copyChild(record, style, "STYLE_GUIDE", BRWParsedRecipeKeys::StyleGuide);
    if (Node number = Doc::child(style, "CATEGORY_NUMBER"))
        record.set(BRWParsedRecipeKeys::StyleCode,
            Doc::textContent(number).trimmed()
                + Doc::textContent(Doc::child(style, "STYLE_LETTER")).trimmed());
    for (const auto &range : BRWParsedRecipeKeys::kStyleRanges)
        for (const char *element : range)
            copyFigure(record, style, element, BRWParsedRecipeKeys::styleRangeKey(element),
                Localized_String(QStringLiteral("the style")), leftOut);
}

// Our own files give the wort's volumes beside the batch's, in litres as BATCH_SIZE. One that is no
// volume ("abc", 0, -0, or past what a volume may be) leaves what BATCH_SIZE gives in its place, and
// is named: a wort of 0 L would have the recipe show OG 1.000, IBU 0 and no colour. No water added
// is a volume of 0.
void readOwnVolumes(Node recipe, Value record, QStringList &leftOut)
{
    for (const auto &[element, key] : BeerXMLOwnVolumes::kElements) {
        Node node = Doc::child(recipe, element);
        const QString given = Doc::textContent(node).trimmed();
        if (!node || given.isEmpty())
            continue;
        bool unreadable = false;
        const QString volume = converted(given, unreadable, QString(), QLatin1String(element), leftOut);
        const bool water = key == &BRWRecordKeys::VolumeWaterAdded;
        const std::optional<double> millilitres = NumberText::figure(volume);
        if (!unreadable && millilitres && (water || *millilitres > 0)
            && FigureBounds::within(*millilitres, BRWTypedQuantity::kVolume)) {
            record.set(*key, volume);
            continue;
        }
        leftOut << (water
                ? Localized_String(QStringLiteral("its %1 is \"%2\", which is no volume: no water is "
                                                  "added, as BATCH_SIZE alone gives"))
                : Localized_String(QStringLiteral("its %1 is \"%2\", which is no volume: the "
                                                  "BATCH_SIZE stands for it")))
                       .arg(QLatin1String(element), TextBounds::name(given));
    }
}

} // namespace

int BeerXMLRecipeReader::recordCount(Node recipe)
{
    return countElements(Doc::child(recipe, "FERMENTABLES")) + countElements(Doc::child(recipe, "HOPS"))
        + countElements(Doc::child(recipe, "MISCS")) + countElements(Doc::child(recipe, "YEASTS"))
        + countElements(Doc::child(Doc::child(recipe, "MASH"), "MASH_STEPS"));
}

Value BeerXMLRecipeReader::read(Node recipe, QString &problem, QStringList &leftOut)
{
    if (!Doc::firstChildElement(recipe)) {
        problem = Localized_String(QStringLiteral("it is empty"));
        return Value();
    }
    Value record = Value::dictionary();
    Node name = Doc::child(recipe, "NAME");
    Node type = Doc::child(recipe, "TYPE");
    Node batchSize = Doc::child(recipe, "BATCH_SIZE");
    Node boilSize = Doc::child(recipe, "BOIL_SIZE");
    Node yeasts = Doc::child(recipe, "YEASTS");
    Node fermentables = Doc::child(recipe, "FERMENTABLES");
    // BOIL_SIZE is not required: a recipe without one (or with an empty one) gets a pre-boil volume
    // worked out by the mapping, and the report says so. Nor are the lists the standard requires:
    // a recipe without YEASTS or FERMENTABLES comes in without them, and is named; one without
    // HOPS, MISCS, WATERS or MASH (a mead, an extract brew) has nothing of them to lose.
    const std::pair<Node, const char *> required[]
        = { { name, "NAME" }, { type, "TYPE" }, { batchSize, "BATCH_SIZE" } };
    for (const auto &[node, element] : required) {
        if (!node) {
            problem = Localized_String(QStringLiteral("it has no %1 element")).arg(QLatin1String(element));
            return Value();
        }
    }

    record.set(BRWRecordKeys::RecipeTitle, Doc::textContent(name));
    copyChild(record, recipe, "ZYMORA_ACID", BRWRecordKeys::Acid);
    record.set(QStringLiteral("TYPE"), Doc::textContent(type));
    const auto figure = [&](const char *element, const QString &key, const QStringList &units = {}) {
        if (Node node = Doc::child(recipe, element))
            record.set(
                key, figureText(Doc::textContent(node), QString(), QLatin1String(element), leftOut, units));
    };
    figure("ZYMORA_MASH_PH", BRWRecordKeys::MashpH);
    figure("EFFICIENCY", BRWRecordKeys::MashEfficiency);
    figure("PRIMARY_TEMP", BRWRecordKeys::FermentationTemperature);
    figure("AGE", QStringLiteral("AGE"));
    figure("AGE_TEMP", QStringLiteral("AGE_TEMP"));
    figure("CARBONATION", BRWRecordKeys::CarbonationVolumes);
    // The bitterness the file states for the recipe, which tells how its hops were meant.
    figure("IBU", BRWRecordKeys::IBU, { QStringLiteral("ibu"), QStringLiteral("ibus") });
    copyChild(record, recipe, "FORCED_CARBONATION", "FORCED_CARBONATION");
    const QString volume = converted(batchSize, "BATCH_SIZE", leftOut);
    for (const QString &key : { BRWRecordKeys::FinalBatchVolume, BRWRecordKeys::FinalWortVolume,
             BRWRecordKeys::VolumeAtPitching, BRWRecordKeys::VolumeToFermenter })
        record.set(key, volume);
    record.set(BRWRecordKeys::VolumeWaterAdded, QStringLiteral("0.0"));
    readOwnVolumes(recipe, record, leftOut);
    // A size of 0 (or none) is named as the file writes it.
    const auto stated = [](const QString &text) {
        return text.isEmpty() ? Localized_String(QStringLiteral("empty")) : text;
    };
    const QString batchText = Doc::textContent(batchSize).trimmed();
    const bool noBatch = !(NumberText::figure(batchText).value_or(0) > 0);
    if (noBatch)
        leftOut << Localized_String(QStringLiteral("its BATCH_SIZE is %1: the recipe has no volume, so its "
                                                   "gravities, colour and bitterness cannot be worked out"))
                       .arg(stated(batchText));
    const QString boilText = Doc::textContent(boilSize).trimmed();
    if (NumberText::figure(boilText).value_or(0) > 0) {
        record.set(BRWRecordKeys::PreBoilWortVolume, converted(boilSize, "BOIL_SIZE", leftOut));
    } else {
        const QString what = boilSize
            ? Localized_String(QStringLiteral("its BOIL_SIZE is %1")).arg(stated(boilText))
            : Localized_String(QStringLiteral("it has no BOIL_SIZE"));
        leftOut << (noBatch
                ? Localized_String(QStringLiteral("%1, and without a batch size no pre-boil volume can be "
                                                  "worked out"))
                      .arg(what)
                : Localized_String(
                    QStringLiteral("%1: the pre-boil volume was worked out from the batch size, "
                                   "the boil time and the evaporation of %2"))
                      .arg(what,
                          evaporationRate(recipe) > 0
                              ? Localized_String(QStringLiteral("the file's equipment"))
                              : Localized_String(QStringLiteral("the default equipment profile"))));
    }
    copyChild(record, recipe, "PRIMING_SUGAR_NAME", "PRIMING_SUGAR_NAME");
    QString notes = Doc::textContent(Doc::child(recipe, "NOTES"));
    if (Node taste = Doc::child(recipe, "TASTE_NOTES"))
        notes += QStringLiteral("\n\n") + Doc::textContent(taste);
    record.set(BRWRecordKeys::Notes, notes);

    if (!yeasts)
        leftOut << Localized_String(QStringLiteral("it has no YEASTS: the recipe comes in without a yeast"));
    Value yeastRecords = Value::array();
    int yeastNumber = 0;
    for (Node yeast = Doc::firstChildElement(yeasts); yeast; yeast = Doc::nextElement(yeast)) {
        Value entry = Value::dictionary();
        copyChild(entry, yeast, "NAME", BRWParsedRecipeKeys::YeastName);
        copyChild(entry, yeast, "TYPE", BRWParsedRecipeKeys::YeastType);
        copyChild(entry, yeast, "FORM", BRWParsedRecipeKeys::YeastForm);
        copyChild(entry, yeast, "LABORATORY", BRWParsedRecipeKeys::YeastLaboratory);
        copyChild(entry, yeast, "PRODUCT_ID", BRWParsedRecipeKeys::YeastProductID);
        const QString yeastName
            = TextBounds::name(entry[BRWParsedRecipeKeys::YeastName].toString().trimmed());
        const QString noun = Localized_String(QStringLiteral("yeast"));
        ++yeastNumber;
        copyFigure(entry, yeast, "ATTENUATION", BRWParsedRecipeKeys::YeastAttenuation,
            yeastName.isEmpty() ? QStringLiteral("%1 %2").arg(noun).arg(yeastNumber)
                                : QStringLiteral("%1 \"%2\"").arg(noun, yeastName),
            leftOut);
        yeastRecords.append(entry);
        if (entry.contains(BRWParsedRecipeKeys::YeastAttenuation)) {
            const QString text = entry[BRWParsedRecipeKeys::YeastAttenuation].toString();
            if (!record.contains(BRWRecordKeys::Attenuation)
                || NumberText::toDouble(record[BRWRecordKeys::Attenuation].toString())
                    > NumberText::toDouble(text))
                record.set(BRWRecordKeys::Attenuation, text);
        }
    }
    record.set(BRWRecordKeys::YeastIngredients, yeastRecords);
    readStyle(recipe, record, leftOut);
    // A recipe without a boil time of its own is boiled as long as its equipment boils (the
    // mapping decides; see BRWFileImportOperation).
    Node boilTime = Doc::child(recipe, "BOIL_TIME");
    const QString boil = boilTime
        ? figureText(Doc::textContent(boilTime), QString(), QStringLiteral("BOIL_TIME"), leftOut)
        : QString();
    if (boilTime)
        record.set(BRWRecordKeys::BoilDuration, boil);
    copyFigure(record, Doc::child(recipe, "EQUIPMENT"), "BOIL_TIME", BRWParsedRecipeKeys::EquipmentBoilTime,
        Localized_String(QStringLiteral("the equipment")), leftOut);
    if (const double evaporation = evaporationRate(recipe); evaporation > 0) {
        // Read once more to be named where its text holds more than the number.
        figureText(Doc::textContent(Doc::child(Doc::child(recipe, "EQUIPMENT"), "EVAP_RATE")),
            Localized_String(QStringLiteral("the equipment")), QStringLiteral("EVAP_RATE"), leftOut);
        record.set(BRWParsedRecipeKeys::EquipmentEvaporation, NumberText::fromDouble(evaporation));
    }

    nameWatersWithoutIons(recipe, leftOut);
    for (const auto &[element, key] : BRWBeerXMLSalts::kElements)
        figure(element, *key);

    // Whether the fermentables' COLOR is Lovibond, as BeerXML has it, or EBC, as some programs write
    // it, the mapping tells by the colour the recipe states; our own files say it is Lovibond, and
    // nothing is guessed there.
    const bool lovibond
        = Doc::textContent(Doc::child(recipe, "ZYMORA_COLOR_IN_LOVIBOND")).trimmed() == QLatin1String("TRUE");
    if (const double stated = lovibond ? 0 : statedColour_srm(recipe); stated > 0)
        record.set(BRWParsedRecipeKeys::StatedColour, NumberText::fromDouble(stated));
    if (!fermentables)
        leftOut << Localized_String(
            QStringLiteral("it has no FERMENTABLES: the recipe comes in without fermentables"));
    record.set(QStringLiteral("FERMENTABLES"), readRecords(fermentables, kFermentables, boil, leftOut));
    record.set(QStringLiteral("HOPS"), readRecords(Doc::child(recipe, "HOPS"), kHops, boil, leftOut));
    record.set(QStringLiteral("MISCS"), readRecords(Doc::child(recipe, "MISCS"), kMiscs, boil, leftOut));
    if (Node mash = Doc::child(recipe, "MASH"))
        record.set(BRWParsedRecipeKeys::MashSteps,
            readRecords(Doc::child(mash, "MASH_STEPS"), kMashSteps, boil, leftOut));
    return record;
}
