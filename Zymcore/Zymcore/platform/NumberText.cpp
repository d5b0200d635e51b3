// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{

// What "%f" writes for a number that is not finite: "inf", "-inf" or "nan". Such text reads back
// as no number at all, so it is never taken for 0 where a figure is checked.
const char *nonFinite(double value)
{
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

QString formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::fromLatin1(nonFinite(value));
    std::array<char, 400> buffer {};
    auto result = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

// "%f" of a float of magnitude below 2^32, worked out exactly in integers: the float is m x 2^e,
// and m x 10^6 / 2^-e rounded half to even is the six-decimal figure, as the general formatter
// rounds it. Saving a recipe writes hundreds of these. Gives the length written into out, or 0
// for other values.
int formatFloatSixDecimals(float value, char *out)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 31;
    const int biasedExponent = int((bits >> 23) & 0xff);
    const std::uint64_t fraction = bits & 0x7fffff;
    if (biasedExponent == 0xff)
        return 0;
    const std::uint64_t mantissa = biasedExponent == 0 ? fraction : fraction | (1u << 23);
    const int exponent = biasedExponent == 0 ? -149 : biasedExponent - 150;
    constexpr std::uint64_t kMillion = 1000000;
    std::uint64_t micros = 0; // the value in millionths, rounded
    if (exponent >= 0) {
        if (exponent > 8)
            return 0;
        micros = (mantissa << exponent) * kMillion;
    } else if (-exponent <= 44) {
        // m x 10^6 < 2^44: beyond 44 binary places the value is below half a millionth.
        const int shift = -exponent;
        const std::uint64_t scaled = mantissa * kMillion;
        micros = scaled >> shift;
        const std::uint64_t remainder = scaled & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        if (remainder > half || (remainder == half && (micros & 1)))
            ++micros;
    }
    char digits[32];
    char *end = digits + sizeof digits;
    char *p = end;
    std::uint64_t fractionDigits = micros % kMillion;
    for (int i = 0; i < 6; ++i) {
        *--p = char('0' + fractionDigits % 10);
        fractionDigits /= 10;
    }
    *--p = '.';
    std::uint64_t whole = micros / kMillion;
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative)
        *--p = '-';
    std::memcpy(out, p, size_t(end - p));
    return int(end - p);
}

// "%f" of the float into out, which holds kFloatTextCapacity characters; gives the length.
int formatFloat(float value, char *out)
{
    if (const int length = formatFloatSixDecimals(value, out))
        return length;
    if (!std::isfinite(value)) {
        const char *text = nonFinite(value);
        const int length = int(std::strlen(text));
        std::memcpy(out, text, size_t(length));
        return length;
    }
    const auto result = std::to_chars(
        out, out + NumberText::kFloatTextCapacity, double(value), std::chars_format::fixed, 6);
    return int(result.ptr - out);
}

// The leading number of "%f" text and other plain decimals without an exponent: up to 15
// significant digits and 22 decimals, a quotient of two doubles that are both exact, which one
// correctly rounded division turns into the nearest double, the same as the general reader.
// Gives false for anything else (white space, an exponent, more digits).
bool readPlainDecimal(const QString &text, double &value, bool &found)
{
    static constexpr double kPowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    constexpr std::uint64_t kExactLimit = std::uint64_t(1) << 53;
    const char16_t *c = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = c + text.size();
    const auto isDigit = [](char16_t u) { return unsigned(u) - u'0' < 10u; };
    bool negative = false;
    if (c != end && (*c == u'-' || *c == u'+')) {
        negative = *c == u'-';
        ++c;
    }
    // With more than 19 digits the mantissa wraps; such text goes to the general reader.
    std::uint64_t mantissa = 0;
    const char16_t *const whole = c;
    for (; c != end && isDigit(*c); ++c)
        mantissa = mantissa * 10 + (*c - u'0');
    qsizetype digits = c - whole;
    qsizetype decimals = 0;
    if (c != end && *c == u'.') {
        const char16_t *const fraction = ++c;
        for (; c != end && isDigit(*c); ++c)
            mantissa = mantissa * 10 + (*c - u'0');
        decimals = c - fraction;
        digits += decimals;
    }
    if (digits == 0) {
        // No number at all, unless white space or an exponent the general reader deals with.
        if (c != end && (*c == u'e' || *c == u'E' || QChar(*c).isSpace()))
            return false;
        value = 0;
        found = false;
        return true;
    }
    found = true;
    if (digits > 19 || mantissa > kExactLimit || decimals > 22 || (c != end && (*c == u'e' || *c == u'E')))
        return false;
    const double magnitude = double(mantissa) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

// What a decimal number too large or too small for a double reads as ("1e400", "1e-400", a
// fraction with 400 zeros after the point): the largest double when its first digit stands at
// or above the units, 0 when it stands below them. The text holds digits, at most one point and
// an exponent, without a sign.
double beyondDouble(const char *begin, const char *end)
{
    // The place of the first digit that is not 0, counted from the units (0 for the units, -1
    // for tenths), before the exponent is added.
    long long place = 0;
    bool found = false;
    bool point = false;
    const char *c = begin;
    for (; c != end && *c != 'e' && *c != 'E'; ++c) {
        if (*c == '.') {
            point = true;
        } else if (!point) {
            if (!found && *c != '0') {
                found = true;
                place = -1;
            }
            if (found)
                ++place;
        } else if (!found) {
            --place;
            found = *c != '0';
        }
    }
    if (!found)
        return 0;
    long long exponent = 0;
    if (c != end) {
        ++c;
        const bool negative = c != end && *c == '-';
        if (c != end && (*c == '-' || *c == '+'))
            ++c;
        for (; c != end && exponent < 1000000000LL; ++c)
            exponent = exponent * 10 + (*c - '0');
        if (negative)
            exponent = -exponent;
    }
    return place + exponent < 0 ? 0.0 : std::numeric_limits<double>::max();
}

} // namespace

QString NumberText::fromFloat(float value)
{
    char digits[kFloatTextCapacity];
    const int length = formatFloat(value, digits);
    QString text(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (int i = 0; i < length; ++i)
        out[i] = char16_t(digits[i]);
    return text;
}

QStringView NumberText::fromFloat(float value, char16_t (&buffer)[kFloatTextCapacity])
{
    char digits[kFloatTextCapacity];
    const int length = formatFloat(value, digits);
    for (int i = 0; i < length; ++i)
        buffer[i] = char16_t(digits[i]);
    return QStringView(buffer, length);
}

QString NumberText::fromDouble(double value)
{
    return formatFixed(value, 6);
}

QString NumberText::fixed(double value, int decimals)
{
    return formatFixed(value, decimals);
}

namespace
{

enum class Reading { None, Number, TooLarge };

// The leading number of the text, as toDouble() reads it, and whether there was one and whether
// it fits a double (one too small to fit is 0).
Reading readLeading(const QString &text, double &result)
{
    bool found = false;
    if (readPlainDecimal(text, result, found))
        return found ? Reading::Number : Reading::None;
    result = 0;
    // Copy only the characters a decimal number can start with: sign, digits, one point, exponent.
    const int n = int(text.size());
    int i = 0;
    while (i < n && text.at(i).isSpace())
        ++i;
    std::string number;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        if (text.at(i) == u'-')
            number.push_back('-');
        ++i;
    }
    bool digits = false;
    while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
        number.push_back(char(text.at(i).unicode()));
        digits = true;
        ++i;
    }
    if (i < n && text.at(i) == u'.') {
        number.push_back('.');
        ++i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
            number.push_back(char(text.at(i).unicode()));
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return Reading::None;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        int j = i + 1;
        std::string exponent = "e";
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
            exponent.push_back(char(text.at(j++).unicode()));
        bool expDigits = false;
        while (j < n && text.at(j) >= u'0' && text.at(j) <= u'9') {
            exponent.push_back(char(text.at(j++).unicode()));
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    double value = 0;
    const char *begin = number.data();
    if (*begin == '-')
        ++begin;
    auto [ptr, ec] = std::from_chars(begin, number.data() + number.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range)
        value = beyondDouble(begin, number.data() + number.size());
    else if (ec != std::errc())
        return Reading::None;
    const bool tooLarge = !std::isfinite(value) || value == std::numeric_limits<double>::max();
    if (tooLarge)
        value = std::numeric_limits<double>::max();
    result = number.front() == '-' ? -value : value;
    return tooLarge ? Reading::TooLarge : Reading::Number;
}

} // namespace

double NumberText::toDouble(const QString &text)
{
    double value = 0;
    readLeading(text, value);
    return value;
}

std::optional<double> NumberText::figure(const QString &text)
{
    return readFigure(text).value;
}

NumberText::FigureReading NumberText::readFigure(const QString &text)
{
    // The number's own characters, as readLeading() takes them: a sign, digits, one decimal mark
    // and an exponent, after white space.
    const auto isDigit
        = [&text](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype begin = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype whole = i;
    while (isDigit(i))
        ++i;
    const qsizetype wholeDigits = i - whole;
    bool comma = false;
    if (i < text.size() && text[i] == u',' && wholeDigits > 0 && isDigit(i + 1) && text.count(u',') == 1
        && !text.contains(u'.')) {
        comma = true;
        ++i;
    } else if (i < text.size() && text[i] == u'.') {
        ++i;
    }
    const qsizetype fraction = i;
    while (isDigit(i))
        ++i;
    const qsizetype fractionDigits = i - fraction;
    if (wholeDigits + fractionDigits > 0 && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (isDigit(j)) {
            i = j;
            while (isDigit(i))
                ++i;
        }
    }
    FigureReading reading;
    QString number = text.mid(begin, i - begin);
    if (comma)
        number.replace(u',', u'.');
    double value = 0;
    if (readLeading(number, value) != Reading::Number)
        return reading;
    reading.value = value;
    reading.number = number;
    reading.rest = QStringView(text).mid(i).trimmed().toString();
    reading.named = !reading.rest.isEmpty();
    return reading;
}

QString NumberText::shortest(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    std::array<char, 64> buffer {};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}
