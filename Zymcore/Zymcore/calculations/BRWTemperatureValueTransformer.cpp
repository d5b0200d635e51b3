// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWTemperatureValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/DecimalPlaces.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

#include <QLocale>

Value BRWTemperatureValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? Value(convertForStorage(value)) : Value();
}

QString BRWTemperatureValueTransformer::convertForDisplay(const Value &value)
{
    const double celsius = BRWQuantityText::numberForDisplay(value);
    if (BRWQuantityText::unitDefault("TemperatureUnit", 2) == 1) {
        const double fahrenheit = BRWUnitConverter::convertCelciusToFahrenheit(celsius);
        return BRWQuantityText::withUnit(
            LocalizedNumbers::localizedStringFromFloat(float(fahrenheit), 0), " \u02DAF");
    }
    return BRWQuantityText::withUnit(
        LocalizedNumbers::localizedStringFromFloat(float(celsius), 0), " \u02DAC");
}

QString BRWTemperatureValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    const DecimalPlaces::Scan number = DecimalPlaces::scanLocalizedNumber(text);
    double v = number.found ? number.value : 0.0;
    // Temperatures below zero are real (a lager's cold crash, a freezer): a minus sign written
    // right before the number counts.
    if (number.found && number.start > 0) {
        const QChar before = text[number.start - 1];
        if (before == QLatin1Char('-') || before == QChar(0x2212)
            || QString(before) == QLocale().negativeSign())
            v = -v;
    }

    const int word = BRWQuantityText::lastUnitWord(text, { "c", "f" });
    bool fahrenheit = BRWQuantityText::unitDefault("TemperatureUnit", 2) == 1;
    if (word == 0)
        fahrenheit = false;
    else if (word == 1)
        fahrenheit = true;
    const double celsius = fahrenheit ? BRWUnitConverter::convertFahrenheitToCelcius(v) : v;
    return NumberText::fromFloat(float(celsius));
}
