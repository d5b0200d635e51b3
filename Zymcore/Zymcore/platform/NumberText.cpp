// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

QString formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    std::array<char, 400> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

} // namespace

QString NumberText::fromFloat(float value)
{
    return formatFixed(double(value), 6);
}

QString NumberText::fromDouble(double value)
{
    return formatFixed(value, 6);
}

QString NumberText::fixed(double value, int decimals)
{
    return formatFixed(value, decimals);
}

double NumberText::toDouble(const QString &text)
{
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
        return 0;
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
        value = std::numeric_limits<double>::max();
    else if (ec != std::errc())
        return 0;
    if (!std::isfinite(value))
        value = std::numeric_limits<double>::max();
    return number.front() == '-' ? -value : value;
}

QString NumberText::shortest(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}
