// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWTemperatureValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

Value BRWTemperatureValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? BRWQuantityText::storedValue(convertForStorage(value)) : Value();
}

QString BRWTemperatureValueTransformer::convertForDisplay(const Value &value)
{
    return convertForDisplay(value, 0);
}

QString BRWTemperatureValueTransformer::convertForDisplay(const Value &value, int decimals)
{
    const std::optional<double> read = BRWQuantityText::numberForDisplay(value);
    if (!read)
        return BRWQuantityText::unreadable();
    const double celsius = *read;
    if (BRWQuantityText::unitDefault("TemperatureUnit", 2) == 1) {
        const double fahrenheit = BRWUnitConverter::convertCelciusToFahrenheit(celsius);
        return BRWQuantityText::withUnit(
            LocalizedNumbers::localizedStringFromFloat(float(fahrenheit), decimals), " \u02DAF");
    }
    return BRWQuantityText::withUnit(
        LocalizedNumbers::localizedStringFromFloat(float(celsius), decimals), " \u02DAC");
}

QString BRWTemperatureValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    // The shown text carries the ring above ("19 ˚C"); a typed degree sign serves as well.
    const std::optional<BRWQuantityText::Single> typed
        = BRWQuantityText::single(text, { "c", "f", "\u02DAc", "\u02DAf", "\u00B0c", "\u00B0f" });
    if (!typed)
        return QString();
    const BRWTypedNumber &number = typed->number;
    if (!number.found)
        return BRWQuantityText::nothingTyped(text);
    if (number.ambiguous)
        return QString();
    // Temperatures below zero are real (a lager's cold crash, a freezer): the sign counts.
    const double v = number.value();
    bool fahrenheit = BRWQuantityText::unitDefault("TemperatureUnit", 2) == 1;
    if (typed->word >= 0)
        fahrenheit = typed->word % 2 == 1;
    const double celsius = fahrenheit ? BRWUnitConverter::convertFahrenheitToCelcius(v) : v;
    return BRWQuantityText::storedNumber(celsius);
}
