// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a REC record into a parsed-recipe record. Every count is checked against the size of the
// data before anything it counts is read, and every field read is checked to lie inside the data.
// Writing a recipe as a REC record works on a recalculated copy and never fails: a missing value
// writes an empty text or 0, and a value that is not finite writes 0.
#include "formats/rec/BRWRecFile.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "formats/BRWFermentableType.h"
#include "formats/BRWWaterInWort.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "formats/import/BRWRecordBounds.h"
#include "formats/rec/BRWRecExportReport.h"
#include "formats/rec/BRWRecMash.h"
#include "formats/rec/BRWRecOwnFields.h"
#include "formats/rec/BRWRecRecord.h"
#include "formats/rec/BRWRecYeastName.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "store/BRWProfiles.h"
#include "store/BRWStyles.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"

#include <algorithm>
#include <cmath>

namespace L = BRWRecLayout;
using NSStringExtensions::containsSubstring;

namespace
{

// One read: fails as a whole when a field lies outside the data or a text has no end.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    BRWRecRecord part(qint64 base) { return BRWRecRecord(&m_bytes, base); }
    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }

    // The text, or nothing when it runs past its field (the read then fails).
    std::optional<QString> text(const BRWRecRecord &part, const L::Field &field)
    {
        if (!part.terminated(field)) {
            m_failed = true;
            return std::nullopt;
        }
        return part.text(field);
    }
    void text(Value entry, const QString &key, const BRWRecRecord &part, const L::Field &field)
    {
        if (const auto value = text(part, field))
            entry.set(key, *value);
    }
    double number(const BRWRecRecord &part, const L::Field &field)
    {
        const auto value = part.number(field);
        if (!value)
            m_failed = true;
        return value.value_or(0);
    }

private:
    QByteArray m_bytes;
    bool m_failed = false;
};

// "%f" of a value kept in single precision.
QString f(double value)
{
    return NumberText::fromFloat(float(value));
}

QString wholeText(qint64 value)
{
    return QString::number(value);
}

// The nearest whole degree Celsius of a whole-degree Fahrenheit temperature: the record's degree is
// some 0.56 of Celsius, so a schedule's whole or half degree Celsius, written with its fraction of a
// Fahrenheit degree dropped, comes back as itself (63 C, written as 145 F, is 62.8 C: dropping the
// fraction again gave 62).
qint64 wholeCelsius(double fahrenheit)
{
    const double celsius = BRWUnitConverter::convertFahrenheitToCelcius(fahrenheit);
    return std::isfinite(celsius) ? qint64(std::llround(std::clamp(celsius, -1e9, 1e9))) : 0;
}

void readVolumes(Reader &reader, BRWRecRecord header, Value record)
{
    const float a
        = float(BRWUnitConverter::convertUSGallonsToMillilitres(reader.number(header, L::Header::volumeA)));
    const float b
        = float(BRWUnitConverter::convertUSGallonsToMillilitres(reader.number(header, L::Header::volumeB)));
    record.set(BRWRecordKeys::FinalBatchVolume, f(b));
    record.set(BRWRecordKeys::VolumeAtPitching, f(b));
    const float wort = a > b ? b : a;
    record.set(BRWRecordKeys::FinalWortVolume, f(wort));
    record.set(BRWRecordKeys::VolumeToFermenter, f(wort));
    record.set(BRWRecordKeys::PreBoilWortVolume, f(a));
    record.set(BRWRecordKeys::VolumeWaterAdded, f(a > b ? 0.0f : b - a));
}

void readYeast(Reader &reader, BRWRecRecord tail, Value record)
{
    Value yeast = Value::dictionary();
    const auto name = reader.text(tail, L::Tail::yeastName);
    const auto laboratory = reader.text(tail, L::Tail::laboratory);
    const auto code = reader.text(tail, L::Tail::productCode);
    if (name && laboratory && code)
        yeast.set(BRWParsedRecipeKeys::YeastName, BRWRecYeastName::join({ *name, *laboratory, *code }));
    const double type = reader.number(tail, L::Tail::yeastIsLager);
    yeast.set(BRWParsedRecipeKeys::YeastType, type == 0 ? "Ale" : type == 1 ? "Lager" : "Other");
    yeast.set(
        BRWParsedRecipeKeys::YeastForm, reader.number(tail, L::Tail::yeastIsLiquid) == 0 ? "Dry" : "Liquid");
    const quint32 sum = quint32(reader.number(tail, L::Tail::minAttenuation))
        + quint32(reader.number(tail, L::Tail::maxAttenuation));
    // The record's attenuation is its yeast's, as the writer takes it from the recipe.
    yeast.set(BRWParsedRecipeKeys::YeastAttenuation, f(double(sum) * 0.5));
    record.set(BRWRecordKeys::YeastIngredients, Value::array({ yeast }));
    record.set(BRWRecordKeys::Attenuation, f(double(sum) * 0.5));
    record.set(BRWRecordKeys::FermentationTemperature,
        f(BRWUnitConverter::convertFahrenheitToCelcius(reader.number(tail, L::Tail::fermentationF))));
}

Value readFermentables(Reader &reader, qint64 start, qint64 count)
{
    static const char *const types[] = { nullptr, "Grain", "Extract", "Sugar", "Adjunct" };
    Value entries = Value::array();
    for (qint64 k = 0; k < count && !reader.failed(); ++k) {
        const BRWRecRecord part = reader.part(start + L::kFermentableSize * k);
        Value entry = Value::dictionary();
        // The record splits a name into an origin (its first word) and the rest: the name is both
        // joined again, so what was written comes back.
        const auto name = reader.text(part, L::Fermentable::name);
        const auto origin = reader.text(part, L::Fermentable::origin);
        if (name || origin)
            entry.set(QStringLiteral("NAME"),
                (origin.value_or(QString()) + QLatin1Char(' ') + name.value_or(QString())).trimmed());
        if (origin)
            entry.set(QStringLiteral("ORIGIN"), *origin);
        entry.set(QStringLiteral("AMOUNT"),
            f(BRWUnitConverter::convertPoundsToGrammes(reader.number(part, L::Fermentable::pounds))));
        entry.set(QStringLiteral("YIELD"), f((reader.number(part, L::Fermentable::potential) - 1) / 0.00046));
        entry.set(QStringLiteral("COLOR"), f(reader.number(part, L::Fermentable::color)));
        const double moisture = reader.number(part, L::Fermentable::moisture);
        entry.set(QStringLiteral("MOISTURE"), f(moisture > 10.0 ? 4.0 : moisture));
        const double type = reader.number(part, L::Fermentable::type);
        if (type >= 1 && type <= 4)
            entry.set(QStringLiteral("TYPE"), QString::fromLatin1(types[int(type)]));
        entries.append(entry);
    }
    return entries;
}

Value readHops(Reader &reader, qint64 start, qint64 count, qint32 boil)
{
    Value entries = Value::array();
    for (qint64 k = 0; k < count && !reader.failed(); ++k) {
        const BRWRecRecord part = reader.part(start + L::kHopSize * k);
        Value entry = Value::dictionary();
        reader.text(entry, "NAME", part, L::Hop::variety);
        entry.set(QStringLiteral("ALPHA"), f(reader.number(part, L::Hop::alphaAgain)));
        entry.set(QStringLiteral("AMOUNT"),
            f(BRWUnitConverter::convertOuncesToGrammes(reader.number(part, L::Hop::ounces))));
        const qint32 code = qint32(reader.number(part, L::Hop::timeCode));
        entry.set(QStringLiteral("TIME"), f(code));
        const int form = int(reader.number(part, L::Hop::form));
        if (form <= 9)
            entry.set(QStringLiteral("FORM"), "Whole Hop");
        else if (form != 10 && form != 20)
            entry.set(QStringLiteral("FORM"), "Pellet");
        QString use = QStringLiteral("Boil");
        if (code == 0)
            use = QStringLiteral("Aroma");
        if (code == -5)
            use = QStringLiteral("Dry Hop");
        // A first wort or mash hop's code is the boil and one or two: it counts for the whole boil.
        if (qint64(code) == qint64(boil) + 1)
            use = QStringLiteral("First Wort");
        if (qint64(code) == qint64(boil) + 2)
            use = QStringLiteral("Mash");
        if (use == QLatin1String("First Wort") || use == QLatin1String("Mash"))
            entry.set(QStringLiteral("TIME"), f(boil));
        entry.set(QStringLiteral("USE"), use);
        entries.append(entry);
    }
    return entries;
}

Value readOthers(Reader &reader, qint64 start, qint64 count)
{
    static const char *const uses[] = { "Boil", "Primary", "Mash" };
    Value entries = Value::array();
    for (qint64 k = 0; k < count && !reader.failed(); ++k) {
        const BRWRecRecord part = reader.part(start + L::kOtherSize * k);
        Value entry = Value::dictionary();
        reader.text(entry, "NAME", part, L::Other::name);
        double amount = reader.number(part, L::Other::amount);
        switch (int(reader.number(part, L::Other::unit))) {
        case 0:
            amount = BRWUnitConverter::convertOuncesToGrammes(amount);
            break;
        case 2:
            amount = BRWUnitConverter::convertPoundsToGrammes(amount);
            break;
        case 3:
            amount *= 5.0;
            break;
        case 4:
            amount *= 20.0;
            break;
        default:
            break;
        }
        entry.set(QStringLiteral("AMOUNT"), f(amount));
        const double use = reader.number(part, L::Other::use);
        if (use < 0 || use > 2) {
            reader.fail();
            break;
        }
        entry.set(QStringLiteral("USE"), QString::fromLatin1(uses[int(use)]));
        entries.append(entry);
    }
    return entries;
}

// The steps a record's mash holds, each with the temperature and minutes it holds, and none that
// it does not: a pair of fields both 0 (a simple rest or mash-out the schedule did not have) is no
// step at 0 F (-17 C) for 0 minutes. A step record is a raise to its temperature (its step minutes)
// and a rest there (its rest minutes), each a step when it takes minutes, and at least one step.
Value readMashSteps(Reader &reader, BRWRecRecord tail, qint64 tailOffset, qint64 count)
{
    static const char *const types[] = { "Infusion", "Direct Heat", "Decoction" };
    Value steps = Value::array();
    if (count == 0) {
        const struct {
            const char *name;
            L::Field temperature;
            L::Field minutes;
        } simple[] = { { "Saccharification Rest", L::Tail::restF, L::Tail::restMinutes },
            { "Mash Out", L::Tail::mashOutF, L::Tail::mashOutMinutes } };
        for (const auto &[name, temperature, minutes] : simple) {
            const double fahrenheit = reader.number(tail, temperature);
            const qint64 time = qint64(reader.number(tail, minutes));
            if (fahrenheit == 0 && time == 0)
                continue;
            steps.append(Value::dictionary({ { "NAME", name }, { "TYPE", "Rest" },
                { "STEP_TEMP", wholeText(wholeCelsius(fahrenheit)) }, { "STEP_TIME", wholeText(time) } }));
        }
        return steps;
    }
    for (qint64 k = 0; k < count && !reader.failed(); ++k) {
        const BRWRecRecord part = reader.part(tailOffset + L::kStepBlockOffset + L::kStepSize * k);
        const auto name = reader.text(part, L::Step::name);
        const QString temperature = wholeText(wholeCelsius(reader.number(part, L::Step::targetF)));
        const qint64 raiseMinutes = qint64(reader.number(part, L::Step::stepMinutes));
        const qint64 restMinutes = qint64(reader.number(part, L::Step::restMinutes));
        Value first
            = Value::dictionary({ { "STEP_TEMP", temperature }, { "STEP_TIME", wholeText(raiseMinutes) } });
        Value second = Value::dictionary(
            { { "TYPE", "Rest" }, { "STEP_TEMP", temperature }, { "STEP_TIME", wholeText(restMinutes) } });
        if (name) {
            first.set(QStringLiteral("NAME"), *name);
            second.set(QStringLiteral("NAME"), *name);
        }
        const double type = reader.number(part, L::Step::type);
        if (type >= 0 && type <= 2)
            first.set(QStringLiteral("TYPE"), QString::fromLatin1(types[int(type)]));
        if (raiseMinutes != 0 || restMinutes == 0)
            steps.append(first);
        if (restMinutes != 0)
            steps.append(second);
    }
    return steps;
}

} // namespace

Value BRWRecFile::parseFileData(const QByteArray &bytes, QString *problem)
{
    if (bytes.size() < L::kHeaderSize)
        return Value();
    Reader reader(bytes);
    const BRWRecRecord header = reader.part(0);
    const qint64 hops = qint64(reader.number(header, L::Header::hopCount));
    const qint64 fermentables = qint64(reader.number(header, L::Header::fermentableCount));
    const qint64 others = qint64(reader.number(header, L::Header::otherCount));
    const auto refuse = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return Value();
    };
    if (const qint64 records = hops + fermentables + others;
        records > BRWRecordBounds::kMaximumRecordsPerRecipe)
        return refuse(Localized_String(
            QStringLiteral("it holds %1 ingredient records, more than the %2 a recipe may hold"))
                          .arg(records)
                          .arg(BRWRecordBounds::kMaximumRecordsPerRecipe));
    // Counts are at most 2^32 - 1 each, so this cannot overflow 64 bits.
    const qint64 tailOffset
        = L::kHeaderSize + L::kHopSize * hops + L::kFermentableSize * fermentables + L::kOtherSize * others;
    if (bytes.size() < tailOffset + L::Tail::sixtyEight.offset)
        return Value();
    const BRWRecRecord tail = reader.part(tailOffset);
    const qint64 steps = qint64(reader.number(tail, L::Tail::stepCount));
    // The steps lie in the tail's step block, which has room for kMaxSteps of them.
    if (steps > L::kMaxSteps)
        return refuse(
            Localized_String(QStringLiteral("it counts %1 mash steps, more than the %2 its step block holds"))
                .arg(steps)
                .arg(L::kMaxSteps));
    if (steps > 0 && bytes.size() < tailOffset + L::kStepBlockOffset + L::kStepSize * steps)
        return Value();

    Value record = Value::dictionary();
    reader.text(record, BRWRecordKeys::RecipeTitle, header, L::Header::title);
    const double mashType = reader.number(header, L::Header::mashType);
    if (mashType >= 0 && mashType <= 2)
        record.set(QStringLiteral("TYPE"),
            mashType == 0       ? "Full Mash"
                : mashType == 1 ? "Partial Mash"
                                : "Extract");
    record.set(BRWRecordKeys::MashEfficiency, f(reader.number(header, L::Header::efficiency) * 100));
    readVolumes(reader, header, record);
    reader.text(record, BRWRecordKeys::Notes, tail, L::Tail::notes);
    // A text of another program's that runs past its field is no reason to refuse the recipe.
    if (const auto own = tail.text(L::Tail::ownFields))
        BRWRecOwnFields::read(*own, record);
    readYeast(reader, tail, record);
    // The writer splits a style's name at its first "-" into two fields: both, joined again.
    if (const auto first = reader.text(header, L::Header::styleName)) {
        const auto second = reader.text(header, L::Header::styleSecondName);
        record.set(BRWParsedRecipeKeys::StyleName,
            second && !second->isEmpty() ? *first + QLatin1Char('-') + *second : *first);
    }
    // The style's code tells the guidelines apart where both hold a style of the name.
    if (const int category = int(reader.number(header, L::Header::styleCategory)); category > 0)
        record.set(BRWParsedRecipeKeys::StyleCode,
            QString::number(category) + header.text(L::Header::styleLetter).value_or(QString()).trimmed());
    const qint32 boil = qint32(reader.number(header, L::Header::boilTime));
    record.set(BRWRecordKeys::BoilDuration, wholeText(boil));

    const qint64 hopStart = L::kHeaderSize;
    const qint64 fermentableStart = hopStart + L::kHopSize * hops;
    const qint64 otherStart = fermentableStart + L::kFermentableSize * fermentables;
    if (fermentables > 0)
        record.set(QStringLiteral("FERMENTABLES"), readFermentables(reader, fermentableStart, fermentables));
    if (hops > 0)
        record.set(QStringLiteral("HOPS"), readHops(reader, hopStart, hops, boil));
    if (others > 0)
        record.set(QStringLiteral("MISCS"), readOthers(reader, otherStart, others));
    record.set(BRWParsedRecipeKeys::MashSteps, readMashSteps(reader, tail, tailOffset, steps));
    if (reader.failed())
        return Value();
    return record;
}

namespace
{

double n(const Value &dictionary, const QString &key)
{
    return dictionary[key].doubleValue();
}

// The whole-number value of a stored text, fraction dropped.
double wholeNumber(const Value &value)
{
    const double number = value.doubleValue();
    return std::isfinite(number) ? std::trunc(number) : 0;
}

bool hasLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

void writeHeader(BRWRecRecord header, const Value &recipe, const Value &style)
{
    const BRWRecipeView view(recipe);
    header.setText(L::Header::title, view.title());
    header.setNumber(L::Header::hopCount, view.hops().size());
    header.setNumber(L::Header::fermentableCount, view.fermentables().size());
    header.setNumber(L::Header::otherCount, view.others().size());
    header.setNumber(
        L::Header::volumeA, BRWUnitConverter::convertMillilitresToUSGallons(view.finalBatchVolume_ml()));
    header.setNumber(
        L::Header::volumeB, BRWUnitConverter::convertMillilitresToUSGallons(view.finalWortVolume_ml()));
    header.setNumber(L::Header::originalGravityPoints, (view.expectedOriginalGravity_sg() - 1) * 1000);
    header.setNumber(L::Header::bitterness, view.expectedIBU());
    header.setNumber(L::Header::efficiency, view.mashEfficiency_percent() / 100);
    header.setNumber(L::Header::boilTime, wholeNumber(recipe[BRWRecordKeys::BoilDuration]));
    const QString mashType = view.mashType();
    header.setNumber(L::Header::mashType,
        mashType == QLatin1String("Extract with Mini-mash") ? 1
            : mashType == QLatin1String("Extract") || mashType == QLatin1String("Extract with Steeped Grains")
            ? 2
            : 0);
    // Split at the first "-" only, so the reader's join gives back the whole name.
    const QString name = style[BRWRecordKeys::Name].toString();
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    header.setText(L::Header::styleName, dash < 0 ? name : name.left(dash));
    header.setText(L::Header::styleSecondName, dash < 0 ? QString() : name.mid(dash + 1));
    header.setNumber(
        L::Header::styleIsLager, style[BRWRecordKeys::Type].toString() == QLatin1String("Lager") ? 1 : 0);
    const double minOG = (n(style, BRWRecordKeys::MinOG) - 1) * 1000;
    const double maxOG = (n(style, BRWRecordKeys::MaxOG) - 1) * 1000;
    header.setNumber(L::Header::styleMinOG, minOG);
    header.setNumber(L::Header::styleMaxOG, maxOG);
    // The style's own final gravities, or a quarter of the original's points for a style without them.
    const bool ownFG = n(style, BRWRecordKeys::MaxFG) > 0;
    const auto points = [&style](const QString &key) { return std::max(0.0, (n(style, key) - 1) * 1000); };
    header.setNumber(L::Header::styleMinFG, ownFG ? points(BRWRecordKeys::MinFG) : minOG * 0.25);
    header.setNumber(L::Header::styleMaxFG, ownFG ? points(BRWRecordKeys::MaxFG) : maxOG * 0.25);
    header.setNumber(L::Header::styleMinIBU, n(style, BRWRecordKeys::MinIBU));
    header.setNumber(L::Header::styleMaxIBU, n(style, BRWRecordKeys::MaxIBU));
    header.setNumber(L::Header::styleMinColor, n(style, BRWRecordKeys::MinColor));
    header.setNumber(L::Header::styleMaxColor, n(style, BRWRecordKeys::MaxColor));
    const QString category = style[BRWRecordKeys::Category].toString();
    if (hasLetter(category)) {
        header.setNumber(L::Header::styleCategory, wholeNumber(Value(category.left(category.size() - 1))));
        header.setText(L::Header::styleLetter, category.right(1));
    } else {
        header.setNumber(L::Header::styleCategory, wholeNumber(Value(category)));
    }
    header.setNumber(L::Header::trailingOne, 1);
}

void writeHop(BRWRecRecord part, const Value &hop, const Value &recipe)
{
    const BRWAdditionView addition(hop);
    const double alpha = addition.alpha_percent();
    const double alphaWhole = wholeNumber(hop[BRWRecordKeys::Alpha]);
    part.setText(L::Hop::variety, addition.variety());
    part.setNumber(L::Hop::alpha, alpha);
    part.setNumber(L::Hop::alphaClass, alphaWhole >= 9 ? 1 : alphaWhole >= 5 ? 3 : 2);
    const QString form = addition.formName();
    part.setNumber(L::Hop::form,
        form == QLatin1String("Loose Pellet Hops") || form == QLatin1String("Bagged Pellet Hops") ? 35 : 3);
    part.setNumber(L::Hop::half, 0.5);
    part.setNumber(L::Hop::alphaAgain, alpha);
    part.setNumber(L::Hop::ounces, BRWUnitConverter::convertGrammesToOunces(addition.amount_g()));
    const QString when = addition.when();
    double code = addition.minutes();
    if (when == QLatin1String("First Wort Hopped"))
        code = BRWRecipeView(recipe).boilDuration_min() + 1;
    else if (when == QLatin1String("In Mash"))
        code = BRWRecipeView(recipe).boilDuration_min() + 2;
    else if (when == QLatin1String("Dry-Hopped"))
        code = -5;
    part.setNumber(L::Hop::timeCode, code);
    part.setNumber(L::Hop::bitterness, addition.ibu());
}

// Adds the grain in the mash to `grain`.
void writeFermentable(BRWRecRecord part, const Value &malt, double &grain)
{
    const BRWAdditionView addition(malt);
    const bool isGrain = NSStringExtensions::boolFromString(malt[BRWRecordKeys::IsGrain].toString());
    if (isGrain && addition.when() == QLatin1String("In Mash/Steeped"))
        grain += addition.amount_g();
    const QString ingredient = addition.ingredientName();
    QStringList words = malt.contains(BRWRecordKeys::Ingredient) ? ingredient.split(QLatin1Char(' '))
                                                                 : QStringList { "", "" };
    if (words.size() == 1)
        words << QString();
    QString origin = words[0];
    int first = 1;
    // A name that starts with its kind ("Extract - Light DME", "Sugar, Table") has no origin; it is
    // written whole, so a reader that joins origin and name gets it back.
    if (containsSubstring(words[0], QStringLiteral("Sugar"))
        || containsSubstring(words[0], QStringLiteral("Extract"))) {
        origin.clear();
        first = 0;
    }
    QString name;
    for (int i = first; i < words.size(); ++i)
        name += words[i] + QLatin1Char(' ');
    part.setText(L::Fermentable::name, name);
    part.setText(L::Fermentable::origin, origin);
    part.setNumber(L::Fermentable::type, BRWFermentableType::recCode(BRWFermentableType::kindOf(malt)));
    part.setNumber(L::Fermentable::mustMash,
        malt.contains(BRWRecordKeys::MustBeMashed) ? wholeNumber(malt[BRWRecordKeys::MustBeMashed])
                                                   : (isGrain ? 1 : 0));
    part.setNumber(L::Fermentable::potential, addition.extract_percent() * 0.00046 + 1);
    part.setNumber(L::Fermentable::color, addition.color_lovibond());
    part.setNumber(L::Fermentable::moisture, n(malt, BRWRecordKeys::Moisture));
    part.setNumber(L::Fermentable::yieldFraction, addition.extract_percent() / 100);
    part.setNumber(L::Fermentable::yieldFractionAgain, addition.extract_percent() / 100);
    part.setNumber(L::Fermentable::pounds, BRWUnitConverter::convertGrammesToPounds(addition.amount_g()));
}

void writeOther(BRWRecRecord part, const Value &other, const Value &recipe, int units)
{
    const BRWAdditionView addition(other);
    part.setText(L::Other::name, addition.ingredientName());
    part.setNumber(L::Other::three, 3);
    const QString when = addition.when();
    if (when == QLatin1String("In Mash")) {
        double minutes = 0;
        for (const Value &step : BRWRecipeView(recipe).mashSteps().items())
            minutes += n(step, BRWRecordKeys::Duration);
        part.setNumber(L::Other::time, std::trunc(minutes));
        part.setNumber(L::Other::use, 2);
        part.setNumber(L::Other::mashOrBoil, 1);
    } else if (when == QLatin1String("In Boil")) {
        part.setNumber(L::Other::time, wholeNumber(recipe[BRWRecordKeys::BoilDuration]));
        part.setNumber(L::Other::use, 0);
        part.setNumber(L::Other::mashOrBoil, 1);
    } else {
        part.setNumber(L::Other::use, 1);
    }
    const bool grams = !(units == 0 || units == 1);
    part.setNumber(L::Other::unit, grams ? 1 : 0);
    part.setNumber(L::Other::amount,
        grams ? addition.amount_g() : BRWUnitConverter::convertGrammesToOunces(addition.amount_g()));
}

void writeYeast(BRWRecRecord tail, const Value &recipe)
{
    const BRWRecipeView view(recipe);
    const Value yeast = view.yeasts()[0];
    const QString name = BRWAdditionView(yeast).yeastName();
    const BRWRecYeastName::Fields fields = BRWRecYeastName::split(name);
    tail.setText(L::Tail::yeastName, fields.name);
    tail.setText(L::Tail::laboratory, fields.laboratory);
    tail.setText(L::Tail::productCode, fields.code);
    tail.setNumber(L::Tail::yeastIsLager, containsSubstring(name, QStringLiteral("LAGER")) ? 1 : 0);
    tail.setNumber(L::Tail::yeastIsLiquid,
        containsSubstring(name, QStringLiteral("WYEAST")) || containsSubstring(name, QStringLiteral("WHITE"))
            ? 1
            : 0);
    // The record holds whole percents, a least and a most, whose mean the reader takes: a half
    // (76.5 %) is kept as 76 and 77, any other fraction goes to the nearest half.
    const double attenuation = n(recipe, BRWRecordKeys::Attenuation);
    const double halves = std::isfinite(attenuation) ? std::max(0.0, std::round(attenuation * 2)) : 0;
    tail.setNumber(L::Tail::minAttenuation, std::floor(halves / 2));
    tail.setNumber(L::Tail::maxAttenuation, halves - std::floor(halves / 2));
    tail.setNumber(L::Tail::fermentationF,
        BRWUnitConverter::convertCelciusToFahrenheit(view.fermentationTemperature_c()));
    int flocculation = 1;
    const Value item = yeast.isDictionary() ? BRWYeasts::sharedInstance().yeastForName(name) : Value();
    const QString description = item[BRWRecordKeys::Description].toString();
    if (item.isDictionary() && item.contains(BRWRecordKeys::Description)) {
        if (description.contains(QLatin1String("lation: High"))
            || description.contains(QLatin1String("lation:High")))
            flocculation = 0;
        if (description.contains(QLatin1String("lation: Low"))
            || description.contains(QLatin1String("lation:Low")))
            flocculation = 2;
    }
    tail.setNumber(L::Tail::flocculation, flocculation);
}

void writeWater(BRWRecRecord tail, const Value &recipe)
{
    tail.setText(L::Tail::waterName, QStringLiteral("The Brewer's Chosen Water"));
    const Value water = recipe.contains(BRWRecordKeys::BaseWaterProfileUsedUUID)
        ? BRWWaters::sharedInstance().itemWithUUID(BRWRecipeView(recipe).baseWaterUUID())
        : Value();
    // kIons order: sulfate, calcium, magnesium, chloride, sodium, carbonate.
    const L::Field fields[] = { L::Tail::sulfate, L::Tail::calcium, L::Tail::magnesium, L::Tail::chloride,
        L::Tail::sodium, L::Tail::carbonate };
    for (size_t i = 0; i < BRWWaterInWort::kIons.size(); ++i) {
        const auto &ion = BRWWaterInWort::kIons[i];
        tail.setNumber(fields[i],
            BRWWaterInWort::baseInWort(water[*ion.waterKey].floatValue(), recipe)
                + BRWWaterInWort::fromSalts(ion, recipe));
    }
    tail.setNumber(L::Tail::mashPH, n(recipe, BRWRecordKeys::MashpH));
    tail.setText(L::Tail::waterNote, QStringLiteral("Known for"));
}

} // namespace

QByteArray BRWRecFile::dataForRecipe(const Value &original)
{
    Value recipe = original.isDictionary() ? original.mutableCopy() : Value::dictionary();
    const BRWRecipeView view(recipe);
    const Value own = view.profile();
    const Value profile = own.isDictionary() ? own : BRWProfiles::sharedInstance().defaultProfile();
    RecipeRecalculation::recalculateBeerRecipe(recipe);
    Value style = BRWStyles::sharedInstance().styleWithUUID(
        view.styleUUID(), view.styleGuidelinesSource() >= 1 ? 1 : 0);
    if (!style.isDictionary())
        style = BRWStyles::noChosenStyle();

    const qint64 hops = view.hops().size();
    const qint64 fermentables = view.fermentables().size();
    const qint64 others = view.others().size();
    const qint64 tailOffset
        = L::kHeaderSize + L::kHopSize * hops + L::kFermentableSize * fermentables + L::kOtherSize * others;
    QByteArray bytes(tailOffset + L::kTailSize, '\0');

    writeHeader(BRWRecRecord(&bytes, 0), recipe, style);
    for (qint64 k = 0; k < hops; ++k)
        writeHop(BRWRecRecord(&bytes, L::kHeaderSize + L::kHopSize * k), view.hops()[int(k)], recipe);
    double grain = 0;
    const qint64 fermentableStart = L::kHeaderSize + L::kHopSize * hops;
    for (qint64 k = 0; k < fermentables; ++k)
        writeFermentable(BRWRecRecord(&bytes, fermentableStart + L::kFermentableSize * k),
            view.fermentables()[int(k)], grain);
    const qint64 otherStart = fermentableStart + L::kFermentableSize * fermentables;
    const int units = UserDefaults::standard().integer(BRWRecordKeys::UnitsDefault);
    for (qint64 k = 0; k < others; ++k)
        writeOther(
            BRWRecRecord(&bytes, otherStart + L::kOtherSize * k), view.others()[int(k)], recipe, units);

    BRWRecRecord tail(&bytes, tailOffset);
    writeYeast(tail, recipe);
    writeWater(tail, recipe);
    BRWRecMash::write(&bytes, tailOffset, recipe, profile, grain);
    tail.setText(L::Tail::notes, recipe[BRWRecordKeys::Notes].toString());
    tail.setText(L::Tail::ownFields, BRWRecOwnFields::text(recipe));
    return bytes;
}

QStringList BRWRecFile::partsNotCarried(const Value &recipe)
{
    return BRWRecExportReport::partsNotCarried(recipe);
}
