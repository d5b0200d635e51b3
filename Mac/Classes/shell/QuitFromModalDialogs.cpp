// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QuitFromModalDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace
{

QuitFromModalDialogs *g_watcher = nullptr;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

QuitFromModalDialogs::QuitFromModalDialogs(QAction *quit, QObject *parent)
    : QObject(parent)
    , m_quit(quit)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (quit)
        connect(quit, &QAction::triggered, this, [this] {
            m_quitAsked = true;
            // The Quit item's own work comes once the dialog's loop has returned.
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
    g_watcher = this;
}

QuitFromModalDialogs::~QuitFromModalDialogs()
{
    if (g_watcher == this)
        g_watcher = nullptr;
}

bool QuitFromModalDialogs::quitGivenBeforeAlert()
{
    QuitFromModalDialogs *watcher = g_watcher;
    if (!watcher || !watcher->m_quit)
        return false;
    // Input that came before the alert is in Qt's queue still: were the alert opened first, all of
    // it would reach windows the alert blocks. The window system's events become Qt's on one pass
    // and are delivered on the next. An alert opened meanwhile (by a timer) is one of its own.
    const Opening outer
        = std::exchange(watcher->m_opening, Opening { true, QApplication::activeModalWidget() });
    const bool askedBefore = std::exchange(watcher->m_quitAsked, false);
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::processEvents();
    watcher->m_opening = outer;
    const bool asked = watcher->m_quitAsked;
    watcher->m_quitAsked = askedBefore || asked;
    return asked;
}

bool QuitFromModalDialogs::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_quit)
        return false;
    // A modal dialog carries the Quit item as its own: the item's shortcut is then answered
    // whichever window the key was meant for, the dialog or one it blocks (Qt hands no key, and no
    // shortcut check, to a blocked window, but matches the item's shortcut through the dialog).
    // A dialog that answers the keys itself (the sync sheet asks before it aborts an exchange)
    // keeps them: two answers to one key in one window are ambiguous, and Qt then gives neither.
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isModal() && !dialog->actions().contains(m_quit) && !answersQuitItself(dialog))
            dialog->addAction(m_quit);
        return false;
    }
    if (!isInput(event->type()))
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    if (alertOpens(modal)) {
        // The quit keys go to the item's shortcut; anything else is dropped, as the alert about to
        // open would drop it.
        if (isQuitKey(event))
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        const QWidget *window = widget ? widget->window() : nullptr;
        // Menus and tooltips stay open over a modal dialog and take their clicks.
        return window && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
    }
    // A key the dialog itself takes, should no shortcut have answered it.
    auto *dialog = qobject_cast<QDialog *>(modal);
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() != QEvent::KeyPress || !dialog || !widget || widget->window() != dialog
        || !isQuitKey(event))
        return false;
    m_quit->trigger();
    return true;
}

bool QuitFromModalDialogs::answersQuitItself(const QWidget *dialog) const
{
    const QList<QKeySequence> keys = m_quit->shortcuts();
    const auto quitKey = [&keys](const QList<QKeySequence> &own) {
        return std::any_of(
            own.begin(), own.end(), [&keys](const QKeySequence &key) { return keys.contains(key); });
    };
    for (const QShortcut *shortcut : dialog->findChildren<QShortcut *>())
        if (shortcut->isEnabled() && shortcut->context() != Qt::WidgetShortcut && quitKey(shortcut->keys()))
            return true;
    for (const QAction *action : dialog->actions())
        if (action != m_quit && quitKey(action->shortcuts()))
            return true;
    return false;
}

bool QuitFromModalDialogs::isQuitKey(const QEvent *event) const
{
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        || !m_quit->isEnabled())
        return false;
    const QKeySequence pressed(static_cast<const QKeyEvent *>(event)->keyCombination());
    const QList<QKeySequence> keys = m_quit->shortcuts();
    return std::any_of(keys.begin(), keys.end(),
        [&pressed](const QKeySequence &quit) { return pressed.matches(quit) == QKeySequence::ExactMatch; });
}

bool QuitFromModalDialogs::alertOpens(const QWidget *modal) const
{
    return m_opening.alert && modal == m_opening.modalBefore.data();
}
