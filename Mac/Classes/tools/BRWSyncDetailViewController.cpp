// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWSyncDetailViewController.h"

#include "kit/WindowAdditions.h"

#include "calculations/LocalizedString.h"
#include "kit/BRWNotificationNames.h"
#include "sync/BRWSyncMaster.h"
#include "sync/BRWSyncNotifications.h"
#include "tools/BRWSyncPeerRows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace
{
QString t(const char *key)
{
    return Localized_String(QString::fromLatin1(key));
}
} // namespace

BRWSyncDetailViewController::BRWSyncDetailViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWDetailViewController(windowController, parent)
{
    auto *column = new QVBoxLayout(this);
    m_tableView = BRWSyncPeerRows::makeTable();
    m_tableView->setMaximumHeight(160);
    column->addWidget(m_tableView);
    auto *buttons = new QHBoxLayout;
    m_actionButton = new QPushButton(t("Start Sync"));
    buttons->addStretch(1);
    buttons->addWidget(m_actionButton);
    column->addLayout(buttons);
    m_statusText = new QPlainTextEdit;
    m_statusText->setReadOnly(true);
    column->addWidget(m_statusText, 1);
    connect(m_actionButton, &QPushButton::clicked, this, &BRWSyncDetailViewController::actionButtonClicked);
    awakeFromNib();
}

BRWSyncDetailViewController::~BRWSyncDetailViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QWidget *BRWSyncDetailViewController::makeWindow()
{
    auto *window = new BRWWindowController;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(t("Sync Log"));
    auto *page = new BRWSyncDetailViewController(window);
    window->setCentralWidget(page);
    window->addViewController(page);
    window->resize(480, 420);
    WindowAdditions::closeOnEscape(window);
    return window;
}

void BRWSyncDetailViewController::observe(
    const QString &name, void (BRWSyncDetailViewController::*handler)(const Notification &))
{
    NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [this, handler](const Notification &n) { (this->*handler)(n); });
}

void BRWSyncDetailViewController::awakeFromNib()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    observe(BRWSyncMasterDidAddService, &BRWSyncDetailViewController::reloadTable);
    observe(BRWSyncMasterDidRemoveService, &BRWSyncDetailViewController::reloadTable);
    observe(BRWSyncMasterDidConnectToService, &BRWSyncDetailViewController::serviceConnected);
    observe(BRWSyncMasterDidBeginExchange, &BRWSyncDetailViewController::didBeginExchange);
    observe(BRWSyncMasterDidFinish, &BRWSyncDetailViewController::didFinishSync);
    observe(BRWSyncMasterDidError, &BRWSyncDetailViewController::didErrorSync);
    observe(BRWSyncMasterDidAbort, &BRWSyncDetailViewController::didAbortSync);
    observe(BRWSyncMasterDidChangeStatus, &BRWSyncDetailViewController::didChangeStatus);
    observe(BRWSyncSlaveDidConnect, &BRWSyncDetailViewController::listeningSideConnected);
    observe(BRWSyncSlaveDidChangeStatus, &BRWSyncDetailViewController::didChangeStatus);
    observe(BRWSyncSlaveDidFinish, &BRWSyncDetailViewController::listeningSideEnded);
    observe(BRWSyncSlaveDidError, &BRWSyncDetailViewController::listeningSideEnded);
    observe(BRWSyncSlaveDidAbort, &BRWSyncDetailViewController::listeningSideEnded);
    m_syncMaster = std::make_unique<BRWSyncMaster>();
    m_syncMaster->startBrowsing();
}

void BRWSyncDetailViewController::removeObservations()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    BRWDetailViewController::removeObservations();
}

void BRWSyncDetailViewController::reloadTable(const Notification &)
{
    BRWSyncPeerRows::reload(m_tableView, m_syncMaster->services());
}

void BRWSyncDetailViewController::appendOutputText(const QString &text)
{
    QScrollBar *bar = m_statusText->verticalScrollBar();
    const bool showsEnd = bar->value() == bar->maximum();
    QTextCursor end(m_statusText->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text); // plain text: names from the network are never markup
    if (showsEnd)
        bar->setValue(bar->maximum());
}

void BRWSyncDetailViewController::actionButtonClicked()
{
    if (m_syncing) {
        m_syncMaster->abort();
        return;
    }
    const int row = BRWSyncPeerRows::selectedService(m_tableView, m_syncMaster->services());
    if (row < 0) {
        QApplication::beep();
        return;
    }
    const BRWSyncService service = m_syncMaster->services()[size_t(row)];
    m_syncMaster->connectToService(service);
}

void BRWSyncDetailViewController::serviceConnected(const Notification &notification)
{
    m_syncing = true;
    m_logging = Side::Connecting;
    m_loggedSide = notification.sender;
    // not a record key: the sync service's own.
    m_partnerName = notification.userInfo[BRWSyncMasterServiceKey]["Name"].toString();
    m_actionButton->setText(t("Abort Sync"));
    m_statusText->clear();
    NotificationCenter::defaultCenter().post(
        BRWNotificationNames::BRWSyncDetailViewControllerLockForSyncing, this);
}

void BRWSyncDetailViewController::listeningSideConnected(const Notification &notification)
{
    // A peer started the exchange with this computer: the log follows it as well.
    m_logging = Side::Listening;
    m_loggedSide = notification.sender;
    // not a record key: the sync service's own.
    m_partnerName = BRWSyncPeerRows::partnerName(
        m_syncMaster->services(), notification.userInfo[BRWSyncPartnerInfo]["UUID"].toString());
    m_statusText->clear();
}

void BRWSyncDetailViewController::didChangeStatus(const Notification &notification)
{
    const Value text = notification.name == BRWSyncMasterDidChangeStatus
        ? notification.userInfo[BRWSyncMasterStatus]
        : notification.userInfo[BRWSyncSlaveStatus];
    appendOutputText(text.toString() + QLatin1Char('\n'));
}

void BRWSyncDetailViewController::unlock()
{
    m_syncing = false;
    m_actionButton->setText(t("Start Sync"));
    NotificationCenter::defaultCenter().post(
        BRWNotificationNames::BRWSyncDetailViewControllerUnlockForSyncing, this);
}

void BRWSyncDetailViewController::exchangeEnded(
    const Notification &notification, Side side, const QString &status)
{
    // Every connecting side reports the end of every exchange: only the side that ran it writes.
    if (m_logging != side || notification.sender != m_loggedSide)
        return;
    m_logging = Side::None;
    QString line = status;
    if (!m_partnerName.isEmpty())
        line = t("%1 (%2)").arg(line, m_partnerName);
    const Value reason = notification.userInfo[BRWSyncFailureReason];
    if (reason.isString())
        line += QStringLiteral(": ") + reason.toString();
    appendOutputText(line + QLatin1Char('\n'));
}

void BRWSyncDetailViewController::didFinishSync(const Notification &notification)
{
    exchangeEnded(notification, Side::Connecting, t("Sync Completed"));
    unlock();
}

void BRWSyncDetailViewController::didErrorSync(const Notification &notification)
{
    // Browsing that cannot start (no discovery daemon) is no failed exchange: the log says why.
    const Value unavailable = notification.userInfo[BRWSyncMasterStatus];
    if (unavailable.isString())
        appendOutputText(unavailable.toString() + QLatin1Char('\n'));
    else
        exchangeEnded(notification, Side::Connecting, t("Sync Error"));
    unlock();
}

void BRWSyncDetailViewController::didAbortSync(const Notification &notification)
{
    // A failed exchange ends as an abort on the wire; the log says it failed, and why.
    exchangeEnded(notification, Side::Connecting,
        notification.userInfo[BRWSyncFailureReason].isString() ? t("Sync Error") : t("Aborted"));
    unlock();
}

void BRWSyncDetailViewController::listeningSideEnded(const Notification &notification)
{
    // Publishing that cannot start is no exchange; a request that timed out says so.
    if (notification.name == BRWSyncSlaveDidError && notification.userInfo[BRWSyncSlaveStatus].isString())
        return;
    QString status = t("Sync Completed");
    if (notification.name == BRWSyncSlaveDidError || notification.userInfo[BRWSyncFailureReason].isString())
        status = t("Sync Error");
    else if (notification.name == BRWSyncSlaveDidAbort)
        status = notification.userInfo[BRWSyncSlaveStatus].isString()
            ? notification.userInfo[BRWSyncSlaveStatus].toString()
            : t("Aborted");
    exchangeEnded(notification, Side::Listening, status);
}
