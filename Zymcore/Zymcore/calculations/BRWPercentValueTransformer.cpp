// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWPercentValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/LocalizedNumbers.h"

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
    return LocalizedNumbers::delocalizeValue(BRWQuantityText::textForStorage(value));
}
