// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/LocalizedNumbers.h"

#include "calculations/BRWTypedNumber.h"
#include "calculations/DecimalPlaces.h"
#include "platform/NumberText.h"

namespace LocalizedNumbers
{

float floatValueFromLocalizedString(const QString &text)
{
    return static_cast<float>(BRWTypedNumber::oneNumber(text).value_or(0.0));
}

QString delocalizeValue(const QString &text)
{
    const std::optional<double> number = BRWTypedNumber::oneNumber(text);
    return number ? NumberText::fromFloat(float(*number)) : QString();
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
