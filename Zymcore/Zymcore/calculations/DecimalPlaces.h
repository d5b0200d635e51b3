// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The one number formatter behind every number the user sees, and the reader of numbers the user
// types. Shown numbers use the user's locale (taken when the formatter is made), the decimal style,
// rounding half up (ties away from zero), never a grouping separator, and exactly the requested
// decimals. The formatter is shared by the whole process and used from the main thread and from
// background report work; a formatter made anew replaces the old one whole.
//
// The first number of a text is found by skipping everything up to the first digit or decimal
// separator (a minus sign included, so the number found is never negative) and then reading it
// with the program's one reader of typed numbers (BRWTypedNumber), at single precision. Typed
// entries check the whole text with that reader first.
class DecimalPlaces
{
public:
    DecimalPlaces() = delete;

    // Makes (or makes again, picking up the current default locale) the shared formatter.
    // Only the tests call this: they change the locale while running, which the program never does.
    static void createFormatter();

    // Text (stored number text) or a number, shown with exactly n decimals; "0" for anything
    // else, a null value included.
    static QString localizedStringWithValue(const Value &value, int decimalPlaces);
    // The digits and the characters of the locale's decimal separator (unless that is one space).
    // Only the tests call this so far: no window, import or exchange uses it yet.
    static QString numberCharacterSet();

    // "%f" text of the first number, "" when there is none.
    static QString stringValueWithLocalizedValue(const QString &text);
    // As above; when a first number was found and secondValue is given, it receives the "%f" text
    // of the next number after it, or "" when there is none. Untouched when no first number.
    static QString stringValueWithLocalizedValue(const QString &text, QString *secondValue);

    // One number found in typed text: where it starts and ends, and its single-precision value.
    struct Scan {
        bool found = false;
        float value = 0;
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // Scans the first number at or after position from, in the user's locale.
    static Scan scanLocalizedNumber(const QString &text, qsizetype from = 0);
    // The locale's decimal separator.
    static QString decimalSeparator();
};
