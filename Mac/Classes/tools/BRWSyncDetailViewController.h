// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDetailViewController.h"
#include "platform/NotificationCenter.h"

#include <memory>

class BRWSyncMaster;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The sync log page: lists the peers found on the network, starts an exchange with the chosen
// one through a connecting side of its own (it has no listening side) or aborts it, and writes
// every progress text of an exchange as a line of its log. It follows the progress of any
// connecting side and of the listening side, so opened from the sync sheet it keeps the log of
// the sheet's exchange too, whichever device started it. Each exchange's end is written once,
// with the partner's name (and why it failed), although every connecting side in the program
// reports the end of every exchange. While an exchange runs it asks the source list to lock
// itself.
class BRWSyncDetailViewController : public BRWDetailViewController
{
    Q_OBJECT
public:
    explicit BRWSyncDetailViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWSyncDetailViewController() override;

    // A window of its own holding a new page (the sync sheet's "Show Log").
    static QWidget *makeWindow();

    bool syncing() const { return m_syncing; }
    BRWSyncMaster *syncMaster() const { return m_syncMaster.get(); }
    QTableWidget *tableView() const { return m_tableView; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPlainTextEdit *statusText() const { return m_statusText; }

    void actionButtonClicked();
    // Appends to the log; scrolls to the new end only when the end was showing.
    void appendOutputText(const QString &text);

    void removeObservations() override;

private:
    void awakeFromNib();
    void observe(const QString &name, void (BRWSyncDetailViewController::*handler)(const Notification &));
    void reloadTable(const Notification & = {});
    void serviceConnected(const Notification &);
    void didBeginExchange(const Notification &) { }
    void didChangeStatus(const Notification &notification);
    void didFinishSync(const Notification &);
    void didErrorSync(const Notification &);
    void didAbortSync(const Notification &);
    void listeningSideConnected(const Notification &notification);
    void listeningSideEnded(const Notification &notification);
    // The end as reported by a side; written when it is the end of the exchange being logged.
    // Which side runs the exchange being logged.
    enum class Side { None, Connecting, Listening };
    void exchangeEnded(const Notification &notification, Side side, const QString &status);
    void unlock();

    bool m_syncing = false;
    Side m_logging = Side::None;
    QString m_partnerName;
    const void *m_loggedSide = nullptr; // the side that reported the connection
    std::unique_ptr<BRWSyncMaster> m_syncMaster;
    QTableWidget *m_tableView = nullptr;
    QPushButton *m_actionButton = nullptr;
    QPlainTextEdit *m_statusText = nullptr;
};
