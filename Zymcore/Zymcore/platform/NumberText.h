// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Stored quantities are text written with "%f" (six decimals, "." whatever the user's locale) and
// read back by their leading number. Qt hands the user's locale to the C library, so printf and
// strtod cannot be trusted with this; everything that writes or reads stored number text goes
// through here.
class NumberText
{
public:
    // "%f" of the value as a 32-bit float, the precision every stored quantity keeps.
    static QString fromFloat(float value);
    // The longest such text: a sign, 39 digits, the point and six decimals.
    static constexpr int kFloatTextCapacity = 48;
    // The same text written into the caller's buffer, to compare with what is stored before
    // replacing it.
    static QStringView fromFloat(float value, char16_t (&buffer)[kFloatTextCapacity]);
    // "%f" of the full double, for the few values stored at double precision.
    static QString fromDouble(double value);
    // "%.Nf" in the C locale.
    static QString fixed(double value, int decimals);
    // The leading number of the text (after white space, with an optional sign), 0 when none.
    // Never infinite or NaN: a magnitude too large for a double reads as the largest one, one too
    // small for it ("1e-400") as 0.
    static double toDouble(const QString &text);
    // The same number for a figure from outside (a file, a payload, an earlier version's data), or
    // none when the text holds no number, or one that is not finite: "nan", "inf", "-", or a
    // magnitude too large for a double ("1e400", 400 digits). Every reader of such figures asks
    // here, so that no number is taken for 0 or for the largest double.
    // A decimal comma ("2,27", as programs run in a comma locale write it) is read as the point.
    static std::optional<double> figure(const QString &text);
    // How a figure from outside was read: what figure() gives, the number as the store writes
    // number text (C locale: "0.0638" of "0,0638", "4.5" of "4.5 %"), and whether its reader must
    // name what it read from what. A comma is the decimal mark only where nothing else can be
    // meant: one comma with digits on both sides, in a text with no point. A text that holds more
    // than the number read ("4.5 %", "1,234.5" read as 1, "2,5, 3" read as 2) is named.
    struct FigureReading {
        std::optional<double> value;
        QString number; // empty without a value
        QString rest; // what follows the number, white space around it left out
        bool named = false; // the rest is not empty
    };
    static FigureReading readFigure(const QString &text);
    static float toFloat(const QString &text) { return static_cast<float>(toDouble(text)); }
    // Shortest round-trip decimal form in the C locale ("1", "0.5", "1e+20").
    static QString shortest(double value);
};
