// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/LocalizedNumbers.h"

#include "calculations/DecimalPlaces.h"

namespace LocalizedNumbers
{

float floatValueFromLocalizedString(const QString &text)
{
    return static_cast<float>(DecimalPlaces::floatValueWithLocalizedValue(text));
}

QString delocalizeValue(const QString &text)
{
    return DecimalPlaces::stringValueWithLocalizedValue(text);
}

QString localizedStringFromFloat(float value, int decimalPlaces)
{
    return DecimalPlaces::localizedStringWithValue(Value(value), decimalPlaces);
}

QString localizedStringWithDecimalPlaces(const QString &storedText, int decimalPlaces)
{
    return DecimalPlaces::localizedStringWithValue(Value(storedText), decimalPlaces);
}

} // namespace LocalizedNumbers
