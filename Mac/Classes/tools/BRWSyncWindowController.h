// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/NotificationCenter.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class BRWSyncMaster;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

// The sync sheet: the window in which the brewer syncs this computer with a handheld or another
// desktop on the home network. While it is open the sheet's own connecting side lists the peers
// it finds and the shared listening side publishes this computer, so either end can start. It
// shows the progress of whichever side runs the exchange and how it ended, and offers abort,
// help, the log page and closing. It closes like a dialog: Escape and the close box cancel it
// when idle; while an exchange runs they offer to abort it (after asking) instead, since an
// exchange ends whole or is rolled back, never left behind by a closed window. Quit while the sheet
// is open asks the same, then quits as usual. Each failed exchange is told in one alert, by the
// side that ran it; a missing discovery service only in the status line.
class BRWSyncWindowController : public QDialog
{
    Q_OBJECT
public:
    // 0 idle; 1 this computer started an exchange and is connected; 2 a peer runs one with it.
    enum State { Idle = 0, Connecting = 1, Answering = 2 };

    explicit BRWSyncWindowController(QWidget *parent = nullptr);
    ~BRWSyncWindowController() override;

    int state() const { return m_state; }
    BRWSyncMaster *syncMaster() const { return m_syncMaster.get(); }
    QTableWidget *tableView() const { return m_tableView; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *helpButton() const { return m_helpButton; }
    QPushButton *logButton() const { return m_logButton; }
    QLabel *statusText() const { return m_statusText; }
    bool isSpinning() const;
    QFrame *popover() const { return m_popover; }
    // The log page's window, once the brewer opened it.
    QWidget *logWindow() const { return m_logWindow; }

    // How long the status line stays after an end or an abort, in milliseconds.
    static int fadeOutDelay();
    static void setFadeOutDelay(int ms);
    static int beepCount();

public slots:
    void actionButtonClicked();
    void cancelButtonClicked();
    void helpButtonClicked();
    void logButtonClicked();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeNewLogWindow();
    void windowDidLoad();
    void observe(const QString &name, void (BRWSyncWindowController::*handler)(const Notification &));
    void reloadTable(const Notification & = {});
    void serviceConnected(const Notification &);
    void didBeginExchange(const Notification &) { }
    void didChangeStatus(const Notification &notification);
    void didFinishSync(const Notification &);
    void didErrorSync(const Notification &);
    void didAbortSync(const Notification &notification);
    void syncClientDidConnect(const Notification &);
    void syncClientStatusChanged(const Notification &notification);
    void syncClientDidFinish(const Notification &);
    void syncClientDidAbort(const Notification &notification);
    void syncClientDidError(const Notification &);
    void connectingSideEnded(const QString &status, bool failed, const QString &reason = QString());
    void listeningSideEnded(const QString &status, bool failed, const QString &reason = QString());
    void checkConnectionAttempt();
    void startTextFadeOut();
    void fadeOutText();
    void appendOutputText(const QString &text);
    // Shows a line of the running exchange and keeps it for the log.
    void showExchangeLine(const QString &text);
    void setSpinning(bool spinning);
    // reason: why the exchange failed, as the sync side said, or empty.
    void showSyncErrorAlert(const QString &reason = QString());
    void showDiscoveryUnavailable(const QString &status);
    bool exchangeRuns() const;
    // Asks whether to abort the running exchange and aborts it when the brewer agrees.
    bool askToAbort();
    void quitRequested();
    // The window answers the desktop's Quit keys with quitRequested(), and Undo, Redo and Close
    // Window as the main window's menu would.
    void answerQuitIn(QWidget *window);
    static void beep();

    int m_state = Idle;
    std::unique_ptr<BRWSyncMaster> m_syncMaster;
    QTableWidget *m_tableView = nullptr;
    QPushButton *m_actionButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_helpButton = nullptr;
    QPushButton *m_logButton = nullptr;
    QLabel *m_statusText = nullptr;
    QProgressBar *m_spinner = nullptr;
    QFrame *m_popover = nullptr;
    QTimer *m_attemptTimer = nullptr;
    QPointer<QWidget> m_logWindow;
    // What the latest exchange said, line by line, for a log opened after it began: the log
    // follows an exchange only while it is open, and the Sync Log's lines name what the
    // handheld's rules did.
    QStringList m_exchangeLines;
    bool m_discoveryUnavailable = false;
    bool m_quitting = false;
};
