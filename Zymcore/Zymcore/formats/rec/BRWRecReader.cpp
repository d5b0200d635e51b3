// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a REC record into a parsed-recipe record. Every count is checked against the size of the
// data before anything it counts is read, and every field read is checked to lie inside the data.
#include "formats/rec/BRWRecFile.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedString.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "formats/import/BRWRecordBounds.h"
#include "formats/rec/BRWRecOwnFields.h"
#include "formats/rec/BRWRecRecord.h"
#include "formats/rec/BRWRecYeastName.h"
#include "platform/NumberText.h"

#include <cmath>

namespace L = BRWRecLayout;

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

QString whole(qint64 value)
{
    return QString::number(value);
}

// Whole degrees Celsius of a Fahrenheit temperature, the fraction dropped toward zero.
qint64 wholeCelsius(double fahrenheit)
{
    return qint64(std::trunc(BRWUnitConverter::convertFahrenheitToCelcius(fahrenheit)));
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
        if (qint64(code) == qint64(boil) + 1)
            use = QStringLiteral("First Wort");
        if (qint64(code) == qint64(boil) + 2)
            use = QStringLiteral("Mash");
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

Value readMashSteps(Reader &reader, BRWRecRecord tail, qint64 tailOffset, qint64 count)
{
    static const char *const types[] = { "Infusion", "Direct Heat", "Decoction" };
    Value steps = Value::array();
    if (count == 0) {
        // A record of a recipe without a mash holds no rest at all: it has no steps.
        if (reader.number(tail, L::Tail::restF) == 0 && reader.number(tail, L::Tail::restMinutes) == 0
            && reader.number(tail, L::Tail::mashOutMinutes) == 0)
            return steps;
        const qint64 rest = wholeCelsius(reader.number(tail, L::Tail::restF));
        steps.append(Value::dictionary(
            { { "NAME", "Saccharification Rest" }, { "TYPE", "Rest" }, { "STEP_TEMP", whole(rest) },
                { "STEP_TIME", whole(qint64(reader.number(tail, L::Tail::restMinutes))) } }));
        const qint64 mashOut = wholeCelsius(reader.number(tail, L::Tail::mashOutF));
        if (mashOut >= rest)
            steps.append(Value::dictionary(
                { { "NAME", "Mash Out" }, { "TYPE", "Rest" }, { "STEP_TEMP", whole(mashOut) },
                    { "STEP_TIME", whole(qint64(reader.number(tail, L::Tail::mashOutMinutes))) } }));
        return steps;
    }
    for (qint64 k = 0; k < count && !reader.failed(); ++k) {
        const BRWRecRecord part = reader.part(tailOffset + L::kStepBlockOffset + L::kStepSize * k);
        const auto name = reader.text(part, L::Step::name);
        const QString temperature = whole(wholeCelsius(reader.number(part, L::Step::targetF)));
        Value first = Value::dictionary({ { "STEP_TEMP", temperature },
            { "STEP_TIME", whole(qint64(reader.number(part, L::Step::stepMinutes))) } });
        Value second = Value::dictionary({ { "TYPE", "Rest" }, { "STEP_TEMP", temperature },
            { "STEP_TIME", whole(qint64(reader.number(part, L::Step::restMinutes))) } });
        if (name) {
            first.set(QStringLiteral("NAME"), *name);
            second.set(QStringLiteral("NAME"), *name);
        }
        const double type = reader.number(part, L::Step::type);
        if (type >= 0 && type <= 2)
            first.set(QStringLiteral("TYPE"), QString::fromLatin1(types[int(type)]));
        steps.append(first);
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
    const qint32 boil = qint32(reader.number(header, L::Header::boilTime));
    record.set(BRWRecordKeys::BoilDuration, whole(boil));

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
