// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWEditorFieldText.h"

#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"
#include "platform/Value.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

namespace BRWEditorFieldText
{

namespace
{

// The typed text holds a number the user's locale can read.
bool holdsNumber(const QString &typed)
{
    return !LocalizedNumbers::delocalizeValue(typed).isEmpty();
}

// A minus sign before the first digit: the number readers take the digits alone, so a negative
// entry would otherwise be stored as its positive.
bool isNegative(const QString &typed)
{
    for (const QChar c : typed) {
        if (c.isDigit())
            return false;
        if (c == QLatin1Char('-') || c == QChar(0x2212))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> storedNumber(const QString &typed, const Conversion &convert, double minimum, double maximum)
{
    if (!holdsNumber(typed) || (minimum >= 0 && isNegative(typed)))
        return std::nullopt;
    const QString converted = convert(typed);
    if (converted.trimmed().isEmpty())
        return std::nullopt;
    const double value = NumberText::toDouble(converted);
    if (!std::isfinite(value) || value < minimum || value > maximum)
        return std::nullopt;
    return NumberText::fromDouble(value);
}

std::optional<QString> storedMinutes(const QString &typed, long maximum)
{
    const QString number = LocalizedNumbers::delocalizeValue(typed);
    if (number.isEmpty() || isNegative(typed))
        return std::nullopt;
    const double minutes = std::trunc(NumberText::toDouble(number));
    if (!std::isfinite(minutes) || minutes < 0 || minutes > double(maximum))
        return std::nullopt;
    return QString::number(static_cast<long>(minutes));
}

void refuse(QLineEdit *)
{
    QApplication::beep();
}

Outcome apply(Value record, const QString &key, const std::optional<QString> &stored, QLineEdit *field)
{
    if (!stored) {
        refuse(field);
        return Outcome::Refused;
    }
    if (*stored == record[key].toString())
        return Outcome::Unchanged;
    record.set(key, Value(*stored));
    return Outcome::Changed;
}

} // namespace BRWEditorFieldText
