// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWPageText.h"

#include "calculations/DecimalPlaces.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "platform/NumberText.h"

#include <QLocale>

#include <cmath>

// TODO(rendering): forward to the value transformers, Localized_String and the locale number
// text once the quantities layer is on main. Until then these show metric quantities.

namespace {

double numberOf(const Value &value)
{
    if (value.isString())
        return NumberText::toDouble(value.toString());
    return value.doubleValue();
}

QString localeNumber(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals).remove(QLocale().groupSeparator());
}

} // namespace

bool BRWPageText::finite(double value)
{
    return std::isfinite(value);
}

QString BRWPageText::weight(const Value &grams)
{
    const double g = numberOf(grams);
    if (!finite(g))
        return dash();
    return std::fabs(g) >= 1000 ? localeNumber(g / 1000, 2) + QStringLiteral(" kg") : localeNumber(g, 1) + QStringLiteral(" g");
}

QString BRWPageText::hopWeight(const Value &grams)
{
    return weight(grams);
}

QString BRWPageText::saltWeight(const Value &grams)
{
    const double g = numberOf(grams);
    return finite(g) ? localeNumber(g, 1) + QStringLiteral(" g") : dash();
}

QString BRWPageText::volume(const Value &millilitres)
{
    const double ml = numberOf(millilitres);
    return finite(ml) ? localeNumber(ml / 1000, 2) + QStringLiteral(" l") : dash();
}

QString BRWPageText::temperature(const Value &celsius)
{
    const double c = numberOf(celsius);
    return finite(c) ? localeNumber(c, 1) + QStringLiteral(" °C") : dash();
}

QString BRWPageText::gravity(const Value &specificGravity)
{
    const double sg = numberOf(specificGravity);
    return finite(sg) ? localeNumber(sg, 3) : dash();
}

QString BRWPageText::beerColor(const Value &srm)
{
    const double c = numberOf(srm);
    return finite(c) ? localeNumber(c, 1) + QStringLiteral(" SRM") : dash();
}

QString BRWPageText::percent(const Value &percentage)
{
    if (!percentage.isString() && !percentage.isNumber())
        return QStringLiteral("0");
    return localizedValue(percentage, 1) + QStringLiteral(" %");
}

QString BRWPageText::date(const Value &date)
{
    if (!date.isDate())
        return QString::fromLatin1("");
    return QLocale().toString(date.toDateTime().toLocalTime().date(), QLocale::ShortFormat);
}

QString BRWPageText::localized(const char *english)
{
    return Localized_String(QString::fromUtf8(english));
}

QString BRWPageText::localizedFloat(double value, int decimals)
{
    return finite(value) ? LocalizedNumbers::localizedStringFromFloat(float(value), decimals) : dash();
}

QString BRWPageText::localizedValue(const Value &value, int decimals)
{
    if (value.isNumber() && !finite(value.doubleValue()))
        return dash();
    return DecimalPlaces::localizedStringWithValue(value, decimals);
}

QString BRWPageText::currency(double amount)
{
    return finite(amount) ? QLocale().toCurrencyString(amount) : dash();
}

QString BRWPageText::packs(const Value &amount)
{
    const long long n = static_cast<long long>(numberOf(amount));
    if (n == 1)
        return localized("1 pack");
    return format(localized("%ld packs"), {QString::number(n)});
}

QString BRWPageText::format(const QString &format, const QStringList &arguments)
{
    QString result;
    result.reserve(format.size() + 64);
    int next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= n) {
            result += c;
            continue;
        }
        const QChar d = format.at(i + 1);
        if (d == u'%') {
            result += u'%';
            ++i;
        } else if (d == u'@') {
            result += next < arguments.size() ? arguments.at(next) : QString();
            ++next;
            ++i;
        } else if (d == u'l' && i + 2 < n && format.at(i + 2) == u'd') {
            result += next < arguments.size() ? arguments.at(next) : QString();
            ++next;
            i += 2;
        } else if (d.isDigit()) {
            // Positional "%1$@" as translators write them.
            qsizetype j = i + 1;
            int position = 0;
            while (j < n && format.at(j).isDigit())
                position = position * 10 + format.at(j++).digitValue();
            if (j + 1 < n && format.at(j) == u'$' && format.at(j + 1) == u'@') {
                if (position >= 1 && position <= arguments.size())
                    result += arguments.at(position - 1);
                i = j + 1;
            } else {
                result += c;
            }
        } else {
            result += c;
        }
    }
    return result;
}
