// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWEditorFieldText.h"

#include "calculations/BRWTypedNumber.h"
#include "platform/NumberText.h"
#include "platform/Value.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

namespace BRWEditorFieldText
{

void onTyped(QLineEdit *field, QObject *receiver, const std::function<void()> &commit)
{
    QObject::connect(field, &QLineEdit::editingFinished, receiver, [field, commit] { commitIfTyped(field, commit); });
}

bool commitIfTyped(QLineEdit *field, const std::function<void()> &commit)
{
    // setText clears the flag, so a field is modified only by the user's own editing.
    if (!field || !field->isModified())
        return false;
    field->setModified(false);
    commit();
    return true;
}

std::optional<QString> storedNumber(const QString &typed, const Conversion &convert, double minimum, double maximum)
{
    if (!BRWTypedNumber::acceptable(typed, minimum))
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
    // Durations are whole minutes: 90.7 typed is 90.
    const std::optional<double> typedMinutes = BRWTypedNumber::typed(typed);
    if (!typedMinutes || *typedMinutes < 0)
        return std::nullopt;
    const double minutes = std::trunc(*typedMinutes);
    if (!std::isfinite(minutes) || minutes > double(maximum))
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
