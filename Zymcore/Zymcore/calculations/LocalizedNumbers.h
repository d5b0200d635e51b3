// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Number text as the user sees and types it, over the shared formatter of DecimalPlaces: the
// operations every transformer, page and editor uses to show a number with fixed decimals in the
// user's locale and to read the first number out of typed text.
namespace LocalizedNumbers
{

// The first number of the typed text in the user's locale; 0 when there is none.
float floatValueFromLocalizedString(const QString &text);
// The first number of the typed text as stored number text ("%f"), "" when there is none.
QString delocalizeValue(const QString &text);
// The value in the user's locale with exactly n decimals, rounded half up, no grouping.
QString localizedStringFromFloat(float value, int decimalPlaces);
// Stored number text shown in the user's locale with exactly n decimals.
QString localizedStringWithDecimalPlaces(const QString &storedText, int decimalPlaces);

} // namespace LocalizedNumbers
