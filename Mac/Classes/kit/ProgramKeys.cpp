// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/ProgramKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace
{

QPointer<QAction> g_undo;
QPointer<QAction> g_redo;

void forward(QWidget *window, QKeySequence::StandardKey key, const QPointer<QAction> &action)
{
    auto *shortcut = new QShortcut(key, window);
    // The menu's action as it is when the key is pressed.
    QObject::connect(shortcut, &QShortcut::activated, window, [&action] {
        if (action && action->isEnabled())
            action->trigger();
    });
}

// Whether the focused text widget has typing of its own to undo (or redo).
bool fieldCanTake(QObject *widget, bool redo)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return !line->isReadOnly() && (redo ? line->isRedoAvailable() : line->isUndoAvailable());
    QTextDocument *document = nullptr;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        document = plain->isReadOnly() ? nullptr : plain->document();
    else if (auto *rich = qobject_cast<QTextEdit *>(widget))
        document = rich->isReadOnly() ? nullptr : rich->document();
    if (!document)
        return true; // not a text widget: its own handling stands
    return redo ? document->isRedoAvailable() : document->isUndoAvailable();
}

class FieldUndoHandOver : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A text widget claims Undo and Redo before any shortcut sees them; left unclaimed, the
        // key reaches the menu's action.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        const bool redo = key->matches(QKeySequence::Redo);
        if (!undo && !redo)
            return false;
        if (fieldCanTake(watched, redo))
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

namespace ProgramKeys
{

void setEditActions(QAction *undo, QAction *redo)
{
    g_undo = undo;
    g_redo = redo;
}

void answerIn(QWidget *window)
{
    if (!window)
        return;
    forward(window, QKeySequence::Undo, g_undo);
    forward(window, QKeySequence::Redo, g_redo);
    auto *close = new QShortcut(QKeySequence::Close, window);
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
}

void handUndoOverFromFields()
{
    static FieldUndoHandOver *handOver = nullptr;
    if (handOver || !qApp)
        return;
    handOver = new FieldUndoHandOver(qApp);
    qApp->installEventFilter(handOver);
}

} // namespace ProgramKeys
