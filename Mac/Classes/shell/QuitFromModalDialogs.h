// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QAction;

// The quit keys answer in every window of the program (the Quit item's shortcut is the
// application's), but Qt hands no shortcut to a window that a modal dialog blocks, and the Quit
// item's own window is blocked by every alert: with the import's report or any other alert on
// screen the keys did nothing at all, and the menu and the main window's close button cannot be
// reached either. Pressed in a modal dialog, they answer it as its cancel does (never a delete or
// any other choice) and then ask for Quit as the item does. Watches the application's key presses.
class QuitFromModalDialogs : public QObject
{
public:
    explicit QuitFromModalDialogs(QAction *quit, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QAction> m_quit;
};
