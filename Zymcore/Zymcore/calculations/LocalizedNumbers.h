// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Number text as the user sees and types it, over the shared formatter of DecimalPlaces: the
// operations every transformer, page and editor uses to show a number with fixed decimals in the
// user's locale, and to read a plain number typed in it through the one reader (BRWTypedNumber):
// one number with its sign, at most one word after it ("3 packs", "12 %"); text with more in it
// ("12 IBU 3", "5 kg 200 g") holds no number a plain field can take.
namespace LocalizedNumbers
{

// The typed number in the user's locale; 0 when the text holds none it can read whole.
float floatValueFromLocalizedString(const QString &text);
// The typed number as stored number text ("%f"), a null text when the text holds none it can
// read whole.
// Only the tests call this so far: typed numbers are read through BRWTypedQuantity.
QString delocalizeValue(const QString &text);
// The value in the user's locale with exactly n decimals, rounded half up, no grouping.
QString localizedStringFromFloat(float value, int decimalPlaces);
// Stored number text shown in the user's locale with exactly n decimals.
QString localizedStringWithDecimalPlaces(const QString &storedText, int decimalPlaces);

} // namespace LocalizedNumbers
