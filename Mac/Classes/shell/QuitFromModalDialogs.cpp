// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QuitFromModalDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>

QuitFromModalDialogs::QuitFromModalDialogs(QAction *quit, QObject *parent)
    : QObject(parent)
    , m_quit(quit)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool QuitFromModalDialogs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_quit || !m_quit->isEnabled())
        return false;
    // Only a key the dialog itself would take: a window the dialog blocks never gets one.
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!dialog || !widget || widget->window() != dialog)
        return false;
    const QKeySequence pressed(static_cast<const QKeyEvent *>(event)->keyCombination());
    for (const QKeySequence &keys : m_quit->shortcuts()) {
        if (pressed.matches(keys) != QKeySequence::ExactMatch)
            continue;
        // The Quit item's own work comes once the dialog's loop has returned.
        dialog->reject();
        m_quit->trigger();
        return true;
    }
    return false;
}
