// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWWaterGrainValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

namespace
{
constexpr double kQuartMl = 946.35;
constexpr double kPintMl = 568.26;
constexpr double kUSPintMl = 473.18;
constexpr double kPoundG = 453.59;
} // namespace

Value BRWWaterGrainValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? Value(convertForStorage(value)) : Value();
}

QString BRWWaterGrainValueTransformer::convertForDisplay(const Value &value)
{
    const std::optional<double> read = BRWQuantityText::numberForDisplay(value);
    if (!read)
        return BRWQuantityText::unreadable();
    const double litresPerKg = *read;
    using LocalizedNumbers::localizedStringFromFloat;
    switch (BRWQuantityText::unitDefault(BRWRecordKeys::UnitsDefault, 3)) {
    case 1:
        return BRWQuantityText::withUnit(
            localizedStringFromFloat(float(litresPerKg / kPintMl * kPoundG), 2), " pts/lb");
    case 2:
        return BRWQuantityText::withUnit(localizedStringFromFloat(float(litresPerKg), 2), " l/kg");
    default:
        return BRWQuantityText::withUnit(
            localizedStringFromFloat(float(litresPerKg / kQuartMl * kPoundG), 2), " qts/lb");
    }
}

QString BRWWaterGrainValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    QString refusal;
    const std::optional<BRWQuantityText::Single> typed
        = BRWQuantityText::amount(text, { "l/kg", "pts/lb", "qts/lb" }, refusal);
    if (!typed)
        return refusal;
    const double v = typed->number.magnitude;
    const int units = BRWQuantityText::unitDefault(BRWRecordKeys::UnitsDefault, 3);
    int word = typed->word;
    if (word < 0)
        word = 2 - units; // US reads quarts, UK pints, metric l/kg
    // Pints and quarts are those of the brewer's unit system; metric reads imperial pints and US
    // quarts, as the volumes do.
    double litresPerKg = v;
    if (word == 1)
        litresPerKg = (units == 0 ? kUSPintMl : kPintMl) * v / kPoundG;
    else if (word == 2)
        litresPerKg = (units == 1 ? 2 * kPintMl : kQuartMl) * v / kPoundG;
    return BRWQuantityText::storedNumber(litresPerKg);
}
