// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWWeightValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/DecimalPlaces.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

#include <cmath>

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

int endingWord(const QString &text)
{
    return BRWQuantityText::lastUnitWord(text, { "g", "kg", "lb", "oz", "lbs", "m. ton" }, 2);
}

// The word when the text is exactly one unit word, -1 otherwise.
int exactWord(const QString &text)
{
    static const char *const words[] = { "g", "kg", "lb", "oz", "lbs", "m. ton" };
    for (int i = 0; i < 6; ++i) {
        if (text == QLatin1String(words[i]))
            return i;
    }
    return -1;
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

// The unit written between the first and the second number ("3lb 8oz" gives "lb").
QString wordBetween(const QString &text, qsizetype from, qsizetype to)
{
    QString between = text.mid(from, to - from).trimmed().toLower();
    while (!between.isEmpty() && (between.endsWith(QLatin1Char(',')) || between.endsWith(QLatin1Char(';'))))
        between.chop(1);
    return between.trimmed();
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
    return storageInUnits(value, instancePrefersSmallUnits(), unitsOfInstance());
}

int BRWWeightValueTransformer::weightUnits()
{
    return BRWQuantityText::unitDefault("Units", 3);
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
    const double grams = BRWQuantityText::numberForDisplay(value);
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
    const DecimalPlaces::Scan first = DecimalPlaces::scanLocalizedNumber(text);
    if (!first.found)
        return QStringLiteral("0.0");
    const double v = first.value;

    const DecimalPlaces::Scan second = DecimalPlaces::scanLocalizedNumber(text, first.end);
    if (second.found) {
        // Two numbers are pounds and ounces when the first is marked as pounds, or when it has no
        // unit of its own and the weights in force are US/UK. Otherwise the first number stands
        // alone with its own unit ("2 kg 500 g" is not 2 pounds and 500 ounces).
        const QString between = wordBetween(text, first.end, second.start);
        const bool markedPounds = between == QLatin1String("lb") || between == QLatin1String("lbs")
            || between == QLatin1String("#");
        const int ownWord = exactWord(between);
        if (markedPounds || (units != kMetric && ownWord < 0)) {
            const double grams = BRWUnitConverter::convertOuncesToGrammes(v * 16.0 + second.value);
            return NumberText::fromFloat(float(grams));
        }
        if (ownWord >= 0)
            return NumberText::fromFloat(float(gramsFor(ownWord, v)));
        return NumberText::fromFloat(float(bareGrams(v, preferSmallUnits, units)));
    }

    const int word = endingWord(text);
    double grams = word >= 0 ? gramsFor(word, v) : 0.0;
    if (word < 0 || grams < 0.0001)
        grams = bareGrams(v, preferSmallUnits, units);
    return NumberText::fromFloat(float(grams));
}
