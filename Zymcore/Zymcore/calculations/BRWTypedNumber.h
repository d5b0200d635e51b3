// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

// The one reader of numbers and quantities that a user types, for every field of the program.
//
// One number read out of typed quantity text. Brewers copy figures from recipes written in other
// languages, so besides the user's own decimal separator the other common one ("," where the user
// writes ".", "." where the user writes ",") is read as a decimal separator when it plainly is one:
// "0,5 kg" is half a kilogram in an English locale, "1.5 kg" one and a half in a German one. With
// exactly three digits after it and a whole part other than 0 ("1,500") the text could as well be
// a thousand with a grouping separator; such a number is marked ambiguous and the callers refuse it
// (gravity excepted, where both readings give the same specific gravity).
//
// A minus sign right before the number ("-", U+2212 or the locale's sign) makes it negative; the
// callers decide whether a negative quantity means anything.
class BRWTypedNumber
{
public:
    // The first number at or after position from.
    static BRWTypedNumber read(const QString &text, qsizetype from = 0);

    // The quick editors' name for oneNumber.
    static std::optional<double> typed(const QString &text) { return oneNumber(text); }

    // The one number of the text with its sign, blanks around it and at most one word after it
    // ("3 packs", "12 %", "66 ˚C"); none when the text holds anything else ("12 IBU 3"), could be a
    // thousand, or is no number. Plain-number fields read what they type and show this way.
    static std::optional<double> oneNumber(const QString &text);

    struct Part;
    // The numbers of typed text, each with the word written after it: read once, for a quantity to
    // take whole or refuse. None when the text cannot be read entirely ("about 3", "1,2,3", "- 5");
    // an empty list when it holds nothing but blanks.
    static std::optional<QList<Part>> parts(const QString &text);

    bool found = false;
    // The text holds something after the number that looks like a number but cannot be one
    // ("1.234,5" in an English locale, "1,2,3").
    bool unreadable = false;
    bool ambiguous = false;
    bool negative = false;
    // The magnitude, read at single precision like every typed quantity.
    float magnitude = 0;
    qsizetype start = 0;
    qsizetype end = 0;

    // The value with its sign.
    double value() const { return negative ? -double(magnitude) : double(magnitude); }
    // A number that a caller which takes neither negative nor ambiguous figures can use.
    bool plainAmount() const { return found && !unreadable && !ambiguous && !negative; }
};

// One number of typed quantity text and the unit word after it, lower-cased, its blanks made single
// and a trailing "," or ";" dropped: "kg" in "5 kg 200 g", "us gals" in "5 US gals", "" for none.
struct BRWTypedNumber::Part {
    BRWTypedNumber number;
    QString word;
};
