// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/DecimalPlaces.h"

#include "calculations/BRWTypedNumber.h"

#include "platform/NumberText.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace
{

struct Formatter {
    QLocale locale;
    QString separator;
    QString negative;
    // The locale writes the digits 0 to 9 (most do); its text is then the C locale's with its
    // own separator and sign, made without asking the system's locale for each number.
    bool asciiDigits = true;
};

QMutex &formatterMutex()
{
    static QMutex mutex;
    return mutex;
}

// Guarded by formatterMutex(). A formatter once made is never changed, only replaced: report work
// formats on every core at once, each thread with the formatter it took last, until it is replaced.
std::shared_ptr<const Formatter> &formatterSlot()
{
    static std::shared_ptr<const Formatter> formatter;
    return formatter;
}

std::atomic<int> &formatterGeneration()
{
    static std::atomic<int> generation { 0 };
    return generation;
}

void makeFormatterLocked()
{
    auto formatter = std::make_shared<Formatter>();
    formatter->locale = QLocale();
    formatter->locale.setNumberOptions(QLocale::OmitGroupSeparator);
    formatter->separator = formatter->locale.decimalPoint();
    formatter->negative = formatter->locale.negativeSign();
    formatter->asciiDigits = formatter->locale.zeroDigit() == QLatin1String("0");
    formatterSlot() = std::move(formatter);
    formatterGeneration().fetch_add(1, std::memory_order_release);
}

const Formatter &currentFormatter()
{
    thread_local std::shared_ptr<const Formatter> taken;
    thread_local int takenGeneration = -1;
    if (!taken || takenGeneration != formatterGeneration().load(std::memory_order_acquire)) {
        QMutexLocker lock(&formatterMutex());
        if (!formatterSlot())
            makeFormatterLocked();
        taken = formatterSlot();
        takenGeneration = formatterGeneration().load(std::memory_order_relaxed);
    }
    return *taken;
}

QString format(const Formatter &f, double value, int decimals)
{
    decimals = qMax(0, decimals);
    // A value that rounds to zero shows without a sign ("-0.0" helps nobody).
    const bool roundsToZero = std::fabs(value) * std::pow(10.0, decimals) < 0.5;
    if (!f.asciiDigits) {
        QString text = f.locale.toString(value, 'f', decimals);
        if (roundsToZero && text.startsWith(f.negative))
            text.remove(0, f.negative.size());
        return text;
    }
    static const QLocale c = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    QString text = c.toString(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-'))) {
        if (roundsToZero)
            text.remove(0, 1);
        else if (f.negative != QLatin1String("-"))
            text.replace(0, 1, f.negative);
    }
    if (f.separator != QLatin1String("."))
        if (const qsizetype point = text.indexOf(QLatin1Char('.')); point >= 0)
            text.replace(point, 1, f.separator);
    return text;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

void DecimalPlaces::createFormatter()
{
    QMutexLocker lock(&formatterMutex());
    makeFormatterLocked();
}

QString DecimalPlaces::localizedStringWithValue(const Value &value, int decimalPlaces)
{
    double number = 0;
    if (value.isString())
        number = NumberText::toFloat(value.toString());
    else if (value.isNumber())
        number = value.doubleValue();
    else
        return QStringLiteral("0");
    // A figure too large for a number (a damaged record, "1e2233") is shown as a dash, never "inf".
    if (!std::isfinite(number))
        return QStringLiteral("\u2013");
    return format(currentFormatter(), number, decimalPlaces);
}

QString DecimalPlaces::decimalSeparator()
{
    return currentFormatter().separator;
}

QString DecimalPlaces::numberCharacterSet()
{
    const QString separator = decimalSeparator();
    QString set = QStringLiteral("0123456789");
    if (separator != QLatin1String(" "))
        set += separator;
    return set;
}

DecimalPlaces::Scan DecimalPlaces::scanLocalizedNumber(const QString &text, qsizetype from)
{
    const QString separator = decimalSeparator();
    const bool separatorCounts = separator != QLatin1String(" ") && !separator.isEmpty();
    auto separatorAt
        = [&](qsizetype i) { return separatorCounts && QStringView(text).mid(i).startsWith(separator); };

    Scan scan;
    const qsizetype n = text.size();
    qsizetype i = qMax<qsizetype>(0, from);
    while (i < n && !isAsciiDigit(text[i]) && !separatorAt(i))
        ++i;
    if (i >= n)
        return scan;

    // Digits, then the separator and more digits, then an exponent only when digits follow it.
    const qsizetype start = i;
    QByteArray plain;
    bool digits = false;
    while (i < n && isAsciiDigit(text[i])) {
        plain += char(text[i].unicode());
        digits = true;
        ++i;
    }
    if (i < n && separatorAt(i)) {
        qsizetype j = i + separator.size();
        QByteArray fraction;
        while (j < n && isAsciiDigit(text[j])) {
            fraction += char(text[j].unicode());
            ++j;
        }
        if (digits || !fraction.isEmpty()) {
            plain += '.';
            plain += fraction;
            digits = true;
            i = j;
        }
    }
    if (!digits)
        return scan;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        QByteArray exponent = "e";
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += char(text[j++].unicode());
        bool expDigits = false;
        while (j < n && isAsciiDigit(text[j])) {
            exponent += char(text[j++].unicode());
            expDigits = true;
        }
        if (expDigits) {
            plain += exponent;
            i = j;
        }
    }
    double value = 0;
    const auto result = std::from_chars(plain.constData(), plain.constData() + plain.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value) || value > 3.4e38)
        return scan; // beyond single precision: no usable number
    scan.found = true;
    scan.value = static_cast<float>(value);
    scan.start = start;
    scan.end = i;
    return scan;
}

namespace
{

// The first number of typed text, read by the program's one reader of typed numbers: the user's
// separator, or the other one where it cannot be a grouping separator. A figure that could be a
// thousand, or one glued to more separators, is no number.
std::optional<float> firstTypedNumber(const QString &text, qsizetype from = 0, qsizetype *end = nullptr)
{
    const BRWTypedNumber number = BRWTypedNumber::read(text, from);
    if (!number.found || number.unreadable || number.ambiguous)
        return std::nullopt;
    if (end)
        *end = number.end;
    return number.magnitude;
}

} // namespace

QString DecimalPlaces::stringValueWithLocalizedValue(const QString &text)
{
    return stringValueWithLocalizedValue(text, nullptr);
}

QString DecimalPlaces::stringValueWithLocalizedValue(const QString &text, QString *secondValue)
{
    qsizetype end = 0;
    const std::optional<float> first = firstTypedNumber(text, 0, &end);
    if (!first)
        return QString();
    if (secondValue) {
        const std::optional<float> second = firstTypedNumber(text, end);
        *secondValue = second ? NumberText::fromFloat(*second) : QString();
    }
    return NumberText::fromFloat(*first);
}
