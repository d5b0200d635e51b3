// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/ProgramKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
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

} // namespace ProgramKeys
