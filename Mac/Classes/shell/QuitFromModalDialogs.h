// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

// The quit keys answer in every window of the program (the Quit item's shortcut is the
// application's), but Qt hands no shortcut to a window that a modal dialog blocks, and the Quit
// item's own window is blocked by every alert: with the import's report or any other alert on
// screen the keys did nothing at all, and the menu and the main window's close button cannot be
// reached either. Pressed in a modal dialog, or meant for a window it blocks (on its way there as
// the dialog opened, before the desktop moved the focus to it), they answer the dialog as its
// cancel does (never a delete or any other choice) and then ask for Quit as the item does. Watches
// the application's dialogs as they show, and its input.
class QuitFromModalDialogs : public QObject
{
public:
    explicit QuitFromModalDialogs(QAction *quit, QObject *parent = nullptr);
    ~QuitFromModalDialogs() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Called as the program opens an alert: the input given until then is answered as the alert
    // would answer it once open (Qt drops what is meant for a window it blocks), but a Quit among
    // it is asked for. True when Quit was asked for: the alert is then answered as its cancel and
    // not opened at all.
    static bool quitGivenBeforeAlert();

private:
    // While an alert is about to open: the modal dialog showing as it was asked for, if any.
    struct Opening {
        bool alert = false;
        QPointer<QWidget> modalBefore;
    };

    bool isQuitKey(const QEvent *event) const;
    // Whether a dialog answers the Quit item's keys with a shortcut or an item of its own.
    bool answersQuitItself(const QWidget *dialog) const;
    // Whether the input now is input given before an alert that is about to open.
    bool alertOpens(const QWidget *modal) const;

    QPointer<QAction> m_quit;
    Opening m_opening;
    bool m_quitAsked = false;
};
