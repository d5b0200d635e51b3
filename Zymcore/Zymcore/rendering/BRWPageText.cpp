// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWPageText.h"

#include "calculations/BRWBeerColorValueTransformer.h"
#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWSaltWeightValueTransformer.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/DecimalPlaces.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "platform/NumberText.h"

#include <QLocale>

#include <cmath>

namespace
{

// A value a number transformer can show: null (shown as 0), text, or a finite number. Anything
// else on a page (a date where a number belongs, a number that could not be computed) shows "–"
// rather than stopping the page.
bool showable(const Value &value)
{
    // A string passes without a look at its text, so what unreadable number text shows as is left
    // to the transformer.
    if (value.isNull() || value.isString())
        return true;
    // The type test comes first, so only a number is read as a double; NaN and both infinities
    // fail here.
    return value.isNumber() && std::isfinite(value.doubleValue());
}

template <typename Transformer> QString shown(const Value &value)
{
    // The guard runs before the transformer, so a transformer called from here receives null, text
    // or a finite number and nothing else.
    return showable(value) ? Transformer::convertForDisplay(value) : BRWPageText::dash();
}

// Weights in a unit system given (each weight transformer differs only by the system it reads).
struct WeightInUnits : BRWWeightValueTransformer {
    using BRWWeightValueTransformer::displayInUnits;
};

} // namespace

double BRWPageText::number(const Value &value)
{
    // A stored NaN or infinity comes back unchanged, so a caller that needs a usable figure tests
    // it, as packs() does.
    if (value.isString())
        return NumberText::toDouble(value.toString());
    return value.isNumber() ? value.doubleValue() : 0.0;
}

bool BRWPageText::finite(double value)
{
    return std::isfinite(value);
}

QString BRWPageText::weight(const Value &grams)
{
    return shown<BRWWeightValueTransformer>(grams);
}

QString BRWPageText::hopWeight(const Value &grams)
{
    return shown<BRWHopWeightValueTransformer>(grams);
}

QString BRWPageText::weightInUnits(const Value &grams, int units)
{
    return showable(grams) ? WeightInUnits::displayInUnits(grams, units) : dash();
}

QString BRWPageText::saltWeight(const Value &grams)
{
    return shown<BRWSaltWeightValueTransformer>(grams);
}

QString BRWPageText::volume(const Value &millilitres)
{
    return shown<BRWVolumeValueTransformer>(millilitres);
}

QString BRWPageText::temperature(const Value &celsius)
{
    return shown<BRWTemperatureValueTransformer>(celsius);
}

QString BRWPageText::gravity(const Value &specificGravity)
{
    return shown<BRWGravityValueTransformer>(specificGravity);
}

QString BRWPageText::beerColor(const Value &srm)
{
    return shown<BRWBeerColorValueTransformer>(srm);
}

QString BRWPageText::percent(const Value &percentage)
{
    return shown<BRWPercentValueTransformer>(percentage);
}

QString BRWPageText::date(const Value &date)
{
    // Skips showable(), which turns down everything but null, text and numbers and would make a
    // real date value show as the dash.
    return BRWDateValueTransformer::convertForDisplay(date);
}

QString BRWPageText::localized(const char *english)
{
    return Localized_String(QString::fromUtf8(english));
}

QString BRWPageText::localizedFloat(double value, int decimals)
{
    // The value is narrowed to float before formatting, which leaves about seven significant
    // digits: 16777217 is formatted as 16777216.
    return finite(value) ? LocalizedNumbers::localizedStringFromFloat(float(value), decimals) : dash();
}

QString BRWPageText::localizedValue(const Value &value, int decimals)
{
    if (!showable(value))
        return dash();
    return DecimalPlaces::localizedStringWithValue(value, decimals);
}

QString BRWPageText::currency(double amount)
{
    // A default-constructed QLocale is the application's default locale; it picks the currency
    // symbol and layout, and the amount is not converted.
    return finite(amount) ? QLocale().toCurrencyString(amount) : dash();
}

QString BRWPageText::packs(const Value &amount)
{
    // Both texts are looked up on each call, which is why a caller with many amounts fetches them
    // once and uses the other overload.
    return packs(amount, localized("1 pack"), localized("%ld packs"));
}

QString BRWPageText::packs(const Value &amount, const QString &onePack, const QString &packsFormat)
{
    const double packs = number(amount);
    // The cast drops the fraction, so 1.9 counts as 1 and shows the singular text, while 0.5
    // counts as 0 and takes the plural format. NaN and infinities become 0 first, since casting
    // them to an integer is undefined.
    const long long n = std::isfinite(packs) ? static_cast<long long>(packs) : 0;
    if (n == 1)
        return onePack;
    return format(packsFormat, { QString::number(n) });
}

QString BRWPageText::format(const QString &format, const QStringList &arguments)
{
    // One pass from left to right. Argument text goes straight to the result and is not scanned
    // again, so a "%@" inside an ingredient's name stays as typed.
    QString result;
    result.reserve(format.size() + 64);
    // Counts only placeholders without a position: "%2$@ %@" with the arguments a and b gives "b
    // a".
    int next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        // A percent sign at the very end has no character after it to read and is copied as it is.
        if (c != u'%' || i + 1 >= n) {
            result += c;
            continue;
        }
        const QChar d = format.at(i + 1);
        if (d == u'%') {
            result += u'%';
            ++i;
        } else if (d == u'@') {
            // A placeholder with no argument left yields nothing, and the counter still moves on.
            result += next < arguments.size() ? arguments.at(next) : QString();
            ++next;
            ++i;
        } else if (d == u'l' && i + 2 < n && format.at(i + 2) == u'd') {
            // Shares the counter with "%@", so "%@: %ld" takes the first argument and then the
            // second.
            result += next < arguments.size() ? arguments.at(next) : QString();
            ++next;
            i += 2;
        } else if (d.isDigit()) {
            // Positional "%1$@" as translators write them.
            qsizetype j = i + 1;
            // For "%12$@" this grows from 1 to 12, and j stops on the dollar sign.
            int position = 0;
            while (j < n && format.at(j).isDigit())
                position = position * 10 + format.at(j++).digitValue();
            if (j + 1 < n && format.at(j) == u'$' && format.at(j + 1) == u'@') {
                // Positions start at 1; one out of range adds no text, but its placeholder is
                // still removed.
                if (position >= 1 && position <= arguments.size())
                    result += arguments.at(position - 1);
                // Puts i on the "@", and the loop's own step then moves past it.
                i = j + 1;
            } else {
                // Only the percent sign is copied and i stays put, so the digits follow as
                // ordinary text and "%5 off" comes out unchanged.
                result += c;
            }
        } else {
            // An unknown letter uses up no argument: "%d" stays "%d".
            result += c;
        }
    }
    return result;
}
