// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWTypedQuantity.h"

#include "calculations/BRWQuantityText.h"
#include "platform/NumberText.h"

#include <cmath>
#include <limits>

namespace
{

// The number a conversion wrote, when it is one and finite. A figure too large to hold is written
// "inf" or "nan" ("%f" writes them so), which the stored-text reader would take for 0.
std::optional<double> finiteNumber(const QString &converted)
{
    const qsizetype first = converted.startsWith(u'-') || converted.startsWith(u'+') ? 1 : 0;
    if (converted.size() <= first || !(converted.at(first).isDigit() || converted.at(first) == u'.'))
        return std::nullopt;
    const double value = NumberText::toDouble(converted);
    if (!std::isfinite(value) || std::fabs(value) >= std::numeric_limits<double>::max())
        return std::nullopt;
    return value;
}

// The one number of the text with its sign when it is written bare or with one of the figure's
// words; none otherwise.
std::optional<double> figureNumber(const QString &typed, const BRWTypedQuantity::Figure &figure)
{
    const std::optional<QList<BRWTypedNumber::Part>> parts = BRWTypedNumber::parts(typed);
    if (!parts || parts->size() != 1)
        return std::nullopt;
    const BRWTypedNumber::Part &part = parts->first();
    if (!part.number.found || part.number.unreadable || part.number.ambiguous)
        return std::nullopt;
    if (!part.word.isEmpty()) {
        bool own = false;
        for (const char *word : figure.words)
            own = own || (word && part.word == QString::fromUtf8(word));
        if (!own)
            return std::nullopt;
    }
    return part.number.value();
}

} // namespace

std::optional<QString> BRWTypedQuantity::stored(
    const QString &typed, const Conversion &convert, double minimum, double maximum)
{
    // A blank field is no entry: clearing a field never stores 0 in place of the value.
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    const QString converted = convert(typed).trimmed();
    if (converted.isEmpty())
        return std::nullopt;
    const std::optional<double> value = finiteNumber(converted);
    if (!value || *value < minimum || *value > maximum)
        return std::nullopt;
    return converted;
}

std::optional<QString> BRWTypedQuantity::stored(const QString &typed, const Figure &figure)
{
    return stored(
        typed, [&figure](const QString &text) { return plain(text, figure); }, figure.range);
}

std::optional<double> BRWTypedQuantity::value(const QString &typed, const Conversion &convert, Range range)
{
    const std::optional<QString> text = stored(typed, convert, range);
    if (!text)
        return std::nullopt;
    return NumberText::toDouble(*text);
}

std::optional<double> BRWTypedQuantity::value(const QString &typed, const Figure &figure)
{
    return value(
        typed, [&figure](const QString &text) { return plain(text, figure); }, figure.range);
}

QString BRWTypedQuantity::plain(const QString &typed, const Figure &figure)
{
    const std::optional<double> number = figureNumber(typed, figure);
    if (!number || (figure.whole && *number != std::trunc(*number)))
        return QString();
    return NumberText::fromDouble(*number);
}

std::optional<QString> BRWTypedQuantity::wholeMinutes(const QString &typed)
{
    const std::optional<double> minutes = figureNumber(typed, kMinutes);
    if (!minutes || !std::isfinite(*minutes) || *minutes != std::trunc(*minutes)
        || *minutes < kMinutes.range.minimum || *minutes > kMinutes.range.maximum)
        return std::nullopt;
    return QString::number(static_cast<long>(std::trunc(*minutes)));
}
