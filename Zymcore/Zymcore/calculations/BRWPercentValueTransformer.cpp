// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWPercentValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

Value BRWPercentValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? Value(convertForStorage(value)) : Value("0.0");
}

QString BRWPercentValueTransformer::convertForDisplay(const Value &value)
{
    QString number;
    if (value.isString())
        number = LocalizedNumbers::localizedStringWithDecimalPlaces(value.toString(), 1);
    else if (value.isNumber())
        number = LocalizedNumbers::localizedStringFromFloat(value.floatValue(), 1);
    else
        return QStringLiteral("0");
    return BRWQuantityText::withUnit(number, " %");
}

QString BRWPercentValueTransformer::convertForStorage(const Value &value)
{
    // One number, bare or with the "%" the field shows; nothing else ("12 IBU 3", "5 kg") is a
    // percentage, and no percentage is negative.
    const std::optional<BRWQuantityText::Single> typed
        = BRWQuantityText::single(BRWQuantityText::textForStorage(value), { "%" });
    if (!typed || !typed->number.plainAmount())
        return QString();
    return NumberText::fromFloat(typed->number.magnitude);
}
