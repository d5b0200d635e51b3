// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWWeightValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

#include <cmath>
#include <optional>

using LocalizedNumbers::localizedStringFromFloat;

namespace
{

constexpr int kMetric = 2;

// The unit words, in the order they are tried; the last match decides.
enum Word { Grams, Kilograms, Pounds, Ounces, PoundsPlural, MetricTons };

double gramsFor(int word, double v)
{
    switch (word) {
    case Grams:
        return v;
    case Kilograms:
        return v * 1000.0;
    case Pounds:
    case PoundsPlural:
        return BRWUnitConverter::convertPoundsToGrammes(v);
    case Ounces:
        return BRWUnitConverter::convertOuncesToGrammes(v);
    case MetricTons:
        return v * 1000000.0;
    default:
        return 0.0;
    }
}

// The unit written after a number: an index of Word, "#" being pounds; BRWQuantityText::kNoWord
// or kForeignWord otherwise.
int weightWord(const QString &word)
{
    if (word == QLatin1String("#"))
        return Pounds;
    return BRWQuantityText::unitWord(word, { "g", "kg", "lb", "oz", "lbs", "m. ton" });
}

// A number typed without a unit: small numbers are the large unit, large numbers the small one.
double bareGrams(double v, bool preferSmallUnits, int units)
{
    if (units == kMetric) {
        if (preferSmallUnits || v >= 100)
            return v;
        return v * 1000.0;
    }
    if (preferSmallUnits || v >= 20)
        return BRWUnitConverter::convertOuncesToGrammes(v);
    return BRWUnitConverter::convertPoundsToGrammes(v);
}

// Ounces that can follow a bare number of pounds ("3 8"): fewer than a pound, written with at most
// two digits before any decimal separator. "2 500", "1 000" and "1 005" (a space or a no-break space
// grouping the thousands, as many locales write them) are one number of grams or ounces written
// grouped, never pounds and ounces, and cannot be read.
bool ouncesOfAPound(const QString &text, const BRWTypedNumber &ounces)
{
    qsizetype digits = 0;
    for (qsizetype i = ounces.start; i < ounces.end && text[i].isDigit(); ++i)
        ++digits;
    return digits <= 2 && ounces.magnitude < 16.0f;
}

// Several numbers: "3lb 8oz", "3 # 8", and in US/UK units a bare pair "3 8", with fewer than 16
// ounces after the pounds however they are written, are pounds and ounces; otherwise every number
// carries its own unit word and the parts add up ("2 kg 500 g"). Anything else ("2 kg 500", "3 8"
// in metric units, "2 500", "3lb 500", "3 # 20oz", "2 kg 3 l") cannot be read.
std::optional<double> gramsOfParts(const QString &text, const QList<BRWTypedNumber::Part> &parts, int units)
{
    if (parts.size() == 2 && (parts[1].word.isEmpty() || parts[1].word == QLatin1String("oz"))) {
        const int firstWord = weightWord(parts[0].word);
        const bool bare = parts[0].word.isEmpty();
        const bool pounds = firstWord == Pounds || firstWord == PoundsPlural || (bare && units != kMetric);
        if (pounds && !ouncesOfAPound(text, parts[1].number))
            return std::nullopt;
        if (pounds)
            return BRWUnitConverter::convertOuncesToGrammes(
                double(parts[0].number.magnitude) * 16.0 + double(parts[1].number.magnitude));
    }
    double grams = 0;
    for (const BRWTypedNumber::Part &part : parts) {
        const int word = weightWord(part.word);
        if (word < 0)
            return std::nullopt;
        grams += gramsFor(word, part.number.magnitude);
    }
    return grams;
}

} // namespace

Value BRWWeightValueTransformer::transformedValue(const Value &value) const
{
    return displayInUnits(value, unitsOfInstance());
}

Value BRWWeightValueTransformer::reverseTransformedValue(const Value &value) const
{
    if (!value.isString())
        return Value();
    return BRWQuantityText::storedValue(
        storageInUnits(value, instancePrefersSmallUnits(), unitsOfInstance()));
}

int BRWWeightValueTransformer::weightUnits()
{
    return BRWQuantityText::unitDefault(BRWRecordKeys::UnitsDefault, 3);
}

QString BRWWeightValueTransformer::convertForDisplay(const Value &value)
{
    return displayInUnits(value, weightUnits());
}

QString BRWWeightValueTransformer::convertForStorage(const Value &value)
{
    return convertForStorage(value, false);
}

QString BRWWeightValueTransformer::convertForStorage(const Value &value, bool preferSmallUnits)
{
    return storageInUnits(value, preferSmallUnits, weightUnits());
}

QString BRWWeightValueTransformer::displayInUnits(const Value &value, int units)
{
    const std::optional<double> read = BRWQuantityText::numberForDisplay(value);
    if (!read)
        return BRWQuantityText::unreadable();
    const double grams = *read;
    if (!std::isfinite(grams) || std::fabs(grams) > kMaximumGrams)
        return QStringLiteral("\u2013");
    if (units == kMetric) {
        if (grams >= 1000000.0)
            return BRWQuantityText::withUnit(
                localizedStringFromFloat(float(grams / 1000000.0), 2), " m. ton");
        if (grams >= 1000.0)
            return BRWQuantityText::withUnit(localizedStringFromFloat(float(grams / 1000.0), 3), " kg");
        if (grams >= 10.0)
            return BRWQuantityText::withUnit(localizedStringFromFloat(float(grams), 0), " g");
        return BRWQuantityText::withUnit(localizedStringFromFloat(float(grams), 2), " g");
    }
    const double ounces = BRWUnitConverter::convertGrammesToOunces(grams);
    long long pounds = static_cast<long long>(std::floor(ounces / 16.0));
    double rest = ounces - 16.0 * double(pounds);
    if (rest > 15.5) {
        ++pounds;
        rest = 0;
    }
    if (pounds == 0)
        return BRWQuantityText::withUnit(localizedStringFromFloat(float(rest), 2), " oz");
    return QString::number(pounds) + QStringLiteral("lb ") + localizedStringFromFloat(float(rest), 0)
        + QStringLiteral("oz");
}

QString BRWWeightValueTransformer::storageInUnits(const Value &value, bool preferSmallUnits, int units)
{
    const QString text = BRWQuantityText::textForStorage(value);
    const std::optional<QList<BRWTypedNumber::Part>> parts = BRWTypedNumber::parts(text);
    if (!parts)
        return QString();
    if (parts->isEmpty())
        return BRWQuantityText::nothingTyped(text);
    // A negative weight means nothing; a figure that cannot be read plainly is not guessed at.
    for (const BRWTypedNumber::Part &part : *parts) {
        if (!part.number.plainAmount())
            return QString();
    }
    const auto stored = [](double grams) {
        return std::isfinite(grams) && grams <= kMaximumGrams ? BRWQuantityText::storedNumber(grams)
                                                              : QString();
    };
    if (parts->size() > 1) {
        const std::optional<double> grams = gramsOfParts(text, *parts, units);
        return grams ? stored(*grams) : QString();
    }

    const double v = parts->first().number.magnitude;
    const int word = weightWord(parts->first().word);
    if (word == BRWQuantityText::kForeignWord)
        return QString(); // "5 gal", "5 kgs of malt": not a weight this field can read
    // A weight with its unit is read in that unit however small: "0.00005 g" is never read again as
    // a bare number (50 g in kilograms).
    const double grams = word >= 0 ? gramsFor(word, v) : bareGrams(v, preferSmallUnits, units);
    return stored(grams);
}
