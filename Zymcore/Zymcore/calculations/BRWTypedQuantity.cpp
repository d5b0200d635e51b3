// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWTypedQuantity.h"

#include "calculations/BRWTypedNumber.h"
#include "platform/NumberText.h"

#include <cmath>

std::optional<QString> BRWTypedQuantity::stored(
    const QString &typed, const Conversion &convert, double minimum, double maximum)
{
    // A blank field is no entry: clearing a field never stores 0 in place of the value.
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    const QString converted = convert(typed).trimmed();
    if (converted.isEmpty())
        return std::nullopt;
    const double value = NumberText::toDouble(converted);
    if (!std::isfinite(value) || value < minimum || value > maximum)
        return std::nullopt;
    return converted;
}

std::optional<double> BRWTypedQuantity::value(const QString &typed, const Conversion &convert, Range range)
{
    const std::optional<QString> text = stored(typed, convert, range);
    if (!text)
        return std::nullopt;
    return NumberText::toDouble(*text);
}

QString BRWTypedQuantity::plainNumber(const QString &typed)
{
    const std::optional<double> number = BRWTypedNumber::oneNumber(typed);
    return number ? NumberText::fromDouble(*number) : QString();
}

std::optional<QString> BRWTypedQuantity::wholeMinutes(const QString &typed, long maximum)
{
    const std::optional<double> minutes = BRWTypedNumber::oneNumber(typed);
    if (!minutes || !std::isfinite(*minutes) || *minutes < 0 || std::trunc(*minutes) > double(maximum))
        return std::nullopt;
    return QString::number(static_cast<long>(std::trunc(*minutes)));
}
