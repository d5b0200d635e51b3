// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWEditorFieldText.h"

#include "calculations/BRWTypedQuantity.h"
#include "kit/TypedFields.h"
#include "platform/Value.h"

#include <QLineEdit>

namespace BRWEditorFieldText
{

// The receiver is the connection's context: once it is destroyed, commit is no longer called, so
// commit may safely refer to the receiver.
void onTyped(QLineEdit *field, QObject *receiver, const std::function<void()> &commit)
{
    // Qt also sends editingFinished when the focus leaves an unchanged field, and again after
    // Return; commitIfTyped() lets only the first one after real typing through.
    QObject::connect(
        field, &QLineEdit::editingFinished, receiver, [field, commit] { commitIfTyped(field, commit); });
}

bool commitIfTyped(QLineEdit *field, const std::function<void()> &commit)
{
    // The commit reads the field's text, which is still what was typed; it is taken once.
    if (!TypedFields::take(field))
        return false;
    // The typed mark is already cleared here, so if commit moves the focus and editing ends again,
    // it does not run twice.
    commit();
    return true;
}

std::optional<QString> storedNumber(
    const QString &typed, const Conversion &convert, double minimum, double maximum)
{
    return BRWTypedQuantity::stored(typed, convert, minimum, maximum);
}

std::optional<QString> storedNumber(
    const QString &typed, BRWTypedQuantity::Range range, const Conversion &convert)
{
    return BRWTypedQuantity::stored(typed, convert, range);
}

std::optional<QString> storedNumber(const QString &typed, const BRWTypedQuantity::Figure &figure)
{
    return BRWTypedQuantity::stored(typed, figure);
}

std::optional<QString> storedMinutes(const QString &typed)
{
    return BRWTypedQuantity::wholeMinutes(typed);
}

void refuse(QLineEdit *)
{
    TypedFields::refuse();
}

// The comparison is of texts, not numbers: "5" in the record against a new "5.000000" counts as
// Changed.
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
