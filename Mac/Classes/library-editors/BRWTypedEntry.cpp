// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWTypedEntry.h"

#include "calculations/BRWTypedQuantity.h"
#include "kit/TypedFields.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace
{
// Separates what the user changed from what the editor put into a control, and turns typed numbers
// into stored text. Line edits leave the tracking to TypedFields; the other controls keep the last
// shown value in this property, which show writes and isEdited compares. A typed number goes
// through quantity, where an empty optional means refusal.
const char *const kShown = "editorShownValue";
} // namespace

namespace BRWTypedEntry
{

void show(QLineEdit *field, const QString &text)
{
    TypedFields::show(field, text);
}

void show(QPlainTextEdit *view, const QString &text)
{
    view->setPlainText(text);
    view->setProperty(kShown, text);
}

void show(QComboBox *popUp, int index)
{
    popUp->setCurrentIndex(index);
    // Reads the index back instead of recording the argument: an index the pop-up lacks leaves it
    // at -1, which must not count as an edit.
    popUp->setProperty(kShown, popUp->currentIndex());
}

void show(QCheckBox *box, bool on)
{
    box->setChecked(on);
    box->setProperty(kShown, on);
}

void keep(QPlainTextEdit *view)
{
    view->setProperty(kShown, view->toPlainText());
}

bool isEdited(const QLineEdit *field)
{
    return TypedFields::isTyped(field);
}

std::optional<QString> take(QLineEdit *field)
{
    return TypedFields::take(field);
}

void refuse()
{
    TypedFields::refuse();
}

bool isEdited(const QPlainTextEdit *view)
{
    // A property never set reads as empty text, so an empty view that was never filled counts as
    // unedited, unlike the two controls below.
    return view->property(kShown).toString() != view->toPlainText();
}

bool isEdited(const QComboBox *popUp)
{
    const QVariant shown = popUp->property(kShown);
    // Without the validity test an unset property would read as 0 and pass for the first entry.
    return !shown.isValid() || shown.toInt() != popUp->currentIndex();
}

bool isEdited(const QCheckBox *box)
{
    const QVariant shown = box->property(kShown);
    return !shown.isValid() || shown.toBool() != box->isChecked();
}

std::optional<QString> accepted(const Value &stored)
{
    if (!stored.isString() || stored.toString().isEmpty())
        return std::nullopt;
    return stored.toString();
}

std::optional<QString> quantity(const QString &typed, const Storage &storage, BRWTypedQuantity::Range range)
{
    // BRWTypedQuantity expects plain text from a converter, so a refusal is passed on as an empty
    // string.
    const auto convert
        = [&storage](const QString &text) { return accepted(storage(text)).value_or(QString()); };
    return BRWTypedQuantity::stored(typed, convert, range);
}

std::optional<QString> quantity(const QString &typed, const BRWTypedQuantity::Figure &figure)
{
    const std::optional<QString> stored = BRWTypedQuantity::stored(typed, figure);
    if (!stored)
        return std::nullopt;
    // Brings the figure to its single-precision form: "72.1" becomes "72.099998".
    return NumberText::fromFloat(NumberText::toFloat(*stored));
}

} // namespace BRWTypedEntry
