// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/TypedFields.h"

#include <QApplication>
#include <QLineEdit>

namespace
{
int g_refusals = 0;
} // namespace

namespace TypedFields
{

void show(QLineEdit *field, const QString &text)
{
    // setText clears the modified flag as well; saying so keeps it true of equal text.
    field->setText(text);
    field->setModified(false);
}

bool isTyped(const QLineEdit *field)
{
    return field && field->isModified();
}

std::optional<QString> take(QLineEdit *field)
{
    if (!isTyped(field))
        return std::nullopt;
    field->setModified(false);
    return field->text();
}

void onTyped(QLineEdit *field, QObject *receiver, const std::function<void(const QString &typed)> &commit)
{
    QObject::connect(field, &QLineEdit::editingFinished, receiver, [field, commit] {
        if (const std::optional<QString> typed = take(field))
            commit(*typed);
    });
}

void refuse()
{
    ++g_refusals;
    QApplication::beep();
}

int refusalCount()
{
    return g_refusals;
}

} // namespace TypedFields
