// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWDistanceValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

#include <cmath>

namespace
{
constexpr double kFeetPerMetre = 3.2808399;
constexpr double kYardsPerMetre = 1.0936133;
} // namespace

Value BRWDistanceValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? BRWQuantityText::storedValue(convertForStorage(value)) : Value();
}

QString BRWDistanceValueTransformer::convertForDisplay(const Value &value)
{
    const std::optional<double> read = BRWQuantityText::numberForDisplay(value);
    if (!read)
        return BRWQuantityText::unreadable();
    const double metres = *read;
    if (BRWQuantityText::unitDefault(BRWRecordKeys::UnitsDefault, 3) == 2)
        return BRWQuantityText::withUnit(LocalizedNumbers::localizedStringFromFloat(float(metres), 1), " m");
    // Whole feet, written the same way in every locale; a stored figure too large to be feet
    // shows as one that cannot be read.
    const double feet = metres * kFeetPerMetre;
    if (!std::isfinite(feet))
        return BRWQuantityText::unreadable();
    return NumberText::fixed(feet, 0) + QStringLiteral(" ft");
}

QString BRWDistanceValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    const std::optional<BRWQuantityText::Single> typed = BRWQuantityText::single(
        text, { "m", "mt", "yd", "ft", "yds", "feet", "metre", "metres", "meters" });
    if (!typed)
        return QString();
    const BRWTypedNumber &number = typed->number;
    if (!number.found)
        return BRWQuantityText::nothingTyped(text);
    if (number.ambiguous)
        return QString();
    // Places below sea level are real (the Dead Sea shore is at -430 m): the sign is kept.
    const double v = number.magnitude;
    double metres = 0;
    switch (typed->word) {
    case 0:
    case 1:
    case 6:
    case 7:
    case 8:
        metres = v;
        break;
    case 2:
    case 4:
        metres = v / kYardsPerMetre;
        break;
    case 3:
    case 5:
        metres = v / kFeetPerMetre;
        break;
    default:
        metres = BRWQuantityText::unitDefault(BRWRecordKeys::UnitsDefault, 3) == 2 ? v : v / kFeetPerMetre;
        break;
    }
    return BRWQuantityText::storedNumber(number.negative ? -metres : metres);
}
