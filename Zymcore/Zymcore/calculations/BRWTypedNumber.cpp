// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWTypedNumber.h"

#include "calculations/DecimalPlaces.h"

#include <QList>
#include <QLocale>

#include <charconv>
#include <cmath>

namespace
{

bool isAsciiDigit(const QString &text, qsizetype i)
{
    return i >= 0 && i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
}

bool isSeparatorBeforeDigit(const QString &text, qsizetype i)
{
    return i < text.size() && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','))
        && isAsciiDigit(text, i + 1);
}

bool isMinusSign(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212) || QString(c) == QLocale().negativeSign();
}

bool isSign(QChar c)
{
    return isMinusSign(c) || c == QLatin1Char('+');
}

// What may follow a number as its unit: words, degrees, per cent, "l/kg", "m. ton", "3 # 8",
// "3 lbs, 8 oz". A separator right before a digit is never one: the number reader sees it first.
bool isUnitCharacter(QChar c)
{
    // The degree sign and the ring above that the temperature text shows ("19 ˚C").
    static const QString marks = QStringLiteral("\u00B0\u02DA%/.'\"#,;");
    return c.isLetter() || marks.contains(c);
}

// The word written after a number, up to the next number or the end ("3lb 8oz" gives "lb").
QString wordBetween(const QString &text, qsizetype from, qsizetype to)
{
    QString between = text.mid(from, to - from).simplified().toLower();
    while (between.endsWith(QLatin1Char(',')) || between.endsWith(QLatin1Char(';')))
        between = between.chopped(1).trimmed();
    return between;
}

// The numbers of readable text with their words, each checked to stand where the reading expects
// it; none when the text cannot be read entirely.
std::optional<QList<BRWTypedNumber::Part>> readAll(const QString &text)
{
    QList<BRWTypedNumber::Part> parts;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i].isSpace())
        ++i;
    while (i < n) {
        // A sign belongs to the first number and stands directly before its digits.
        const bool signedNumber = parts.isEmpty() && isSign(text[i]);
        const qsizetype digitsFrom = signedNumber ? i + 1 : i;
        const BRWTypedNumber number = BRWTypedNumber::read(text, digitsFrom);
        if (!number.found || number.start != digitsFrom || number.unreadable)
            return std::nullopt;
        if (!parts.isEmpty())
            parts.last().word = wordBetween(text, parts.last().number.end, number.start);
        parts.append({ number, QString() });
        i = number.end;
        while (i < n && (text[i].isSpace() || isUnitCharacter(text[i])))
            ++i;
    }
    if (!parts.isEmpty())
        parts.last().word = wordBetween(text, parts.last().number.end, n);
    return parts;
}

} // namespace

BRWTypedNumber BRWTypedNumber::read(const QString &text, qsizetype from)
{
    BRWTypedNumber number;
    const DecimalPlaces::Scan scan = DecimalPlaces::scanLocalizedNumber(text, from);
    if (!scan.found)
        return number;
    number.found = true;
    number.magnitude = scan.value;
    number.start = scan.start;
    number.end = scan.end;
    if (scan.start > 0 && isMinusSign(text[scan.start - 1]))
        number.negative = true;

    const QString separator = DecimalPlaces::decimalSeparator();
    const QChar other = separator == QLatin1String(".") ? QLatin1Char(',') : QLatin1Char('.');
    const QStringView scanned = QStringView(text).mid(scan.start, scan.end - scan.start);
    const bool wholeNumber = !scanned.contains(separator) && !scanned.contains(QLatin1Char('e'))
        && !scanned.contains(QLatin1Char('E'));
    if (!wholeNumber || scan.end >= text.size() || text[scan.end] != other
        || !isAsciiDigit(text, scan.end + 1)) {
        // Anything glued to the number that continues it with a separator cannot be read.
        number.unreadable = isSeparatorBeforeDigit(text, scan.end);
        return number;
    }

    // The other separator between digits: a decimal separator.
    qsizetype i = scan.end + 1;
    QByteArray plain = scanned.toLatin1() + '.';
    while (isAsciiDigit(text, i))
        plain += char(text[i++].unicode());
    if (isSeparatorBeforeDigit(text, i)) {
        number.unreadable = true; // "1,2,3", "1.234,5" in a locale that writes "."
        return number;
    }
    const qsizetype fractionDigits = i - scan.end - 1;
    const bool zeroWhole = scanned.toString().count(QLatin1Char('0')) == scanned.size();
    number.ambiguous = fractionDigits == 3 && !zeroWhole;
    double value = 0;
    const auto result = std::from_chars(plain.constData(), plain.constData() + plain.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value) || value > 3.4e38) {
        number.unreadable = true;
        return number;
    }
    number.magnitude = float(value);
    number.end = i;
    return number;
}

std::optional<QList<BRWTypedNumber::Part>> BRWTypedNumber::parts(const QString &text)
{
    return readAll(text);
}

std::optional<double> BRWTypedNumber::oneNumber(const QString &text)
{
    const std::optional<QList<Part>> all = readAll(text);
    if (!all || all->size() != 1 || all->first().number.ambiguous
        || all->first().word.contains(QLatin1Char(' ')))
        return std::nullopt;
    return all->first().number.value();
}
