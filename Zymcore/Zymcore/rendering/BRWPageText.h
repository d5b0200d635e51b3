// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>
#include <QStringList>

// The display texts the pages are made of, by kind of quantity: each names the value transformer
// that shows it in the user's units, plus localized text, locale number text and the "%@"
// formats of the string table. Stored values come in as their record value (number text or a
// number); computed quantities as doubles, and a computed quantity that is not finite shows "–",
// as does a stored value that holds no figure (a date, data, a list or a dictionary from a damaged
// file or a peer).
// Texts are plain: callers escape them for HTML.
class BRWPageText
{
public:
    BRWPageText() = delete;

    static QString weight(const Value &grams);
    static QString hopWeight(const Value &grams);
    // weight() or hopWeight() in the unit system read beforehand (weightUnits() of their
    // transformers): a page of thousands of amounts reads the setting once.
    static QString weightInUnits(const Value &grams, int units);
    static QString saltWeight(const Value &grams);
    static QString volume(const Value &millilitres);
    static QString temperature(const Value &celsius);
    static QString gravity(const Value &specificGravity);
    static QString beerColor(const Value &srm);
    static QString percent(const Value &percentage);
    static QString date(const Value &date);

    static QString weight(double grams) { return finite(grams) ? weight(Value(grams)) : dash(); }
    static QString volume(double millilitres)
    {
        return finite(millilitres) ? volume(Value(millilitres)) : dash();
    }
    static QString temperature(double celsius)
    {
        return finite(celsius) ? temperature(Value(celsius)) : dash();
    }

    // Localized_String of the English text.
    static QString localized(const char *english);
    // The number in the user's locale with exactly `decimals` decimals ("–" when not finite).
    static QString localizedFloat(double value, int decimals);
    // Stored number text (or a number) in the user's locale with exactly `decimals` decimals.
    static QString localizedValue(const Value &value, int decimals);
    // A currency amount in the user's locale.
    static QString currency(double amount);
    // "1 pack" or "%ld packs" for the whole part of the amount.
    static QString packs(const Value &amount);
    // The same with those two texts localized beforehand.
    static QString packs(const Value &amount, const QString &onePack, const QString &packsFormat);
    // The "%@" placeholders of a format filled in order ("%1$@" by position), "%ld" with the
    // next argument, "%%" as a percent sign.
    static QString format(const QString &format, const QStringList &arguments);
    static QString format(const char *englishFormat, const QStringList &arguments)
    {
        return format(localized(englishFormat), arguments);
    }

    // The number a record value holds: stored number text read in the C locale, a number as it
    // is, 0 for anything else.
    static double number(const Value &value);

    static QString dash() { return QStringLiteral("–"); }
    static bool finite(double value);
};
