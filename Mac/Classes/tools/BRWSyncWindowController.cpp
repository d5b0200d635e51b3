// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWSyncWindowController.h"

#include "calculations/LocalizedString.h"
#include "kit/BRWAppSettings.h"
#include "kit/PopoverPlacement.h"
#include "kit/ProgramKeys.h"
#include "kit/WindowAdditions.h"
#include "platform/AlertService.h"
#include "sync/BRWSyncMaster.h"
#include "sync/BRWSyncNotifications.h"
#include "sync/BRWSyncSlave.h"
#include "tools/BRWSyncDetailViewController.h"
#include "tools/BRWSyncPeerRows.h"
#include "tools/BRWSyncWindowLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

namespace
{
int g_fadeOutDelay = 3000;
int g_beeps = 0;
constexpr int kAttemptCheckMs = 500;
// The lines of an exchange kept for a log opened later. An exchange says a line for every item it
// moves, and a peer may make it move any number; the latest lines, which name what was kept or
// lost, are the ones worth keeping.
constexpr qsizetype kKeptExchangeLines = 20000;

QString t(const char *key)
{
    return Localized_String(QString::fromLatin1(key));
}
} // namespace

int BRWSyncWindowController::fadeOutDelay()
{
    return g_fadeOutDelay;
}

void BRWSyncWindowController::setFadeOutDelay(int ms)
{
    g_fadeOutDelay = ms;
}

int BRWSyncWindowController::beepCount()
{
    return g_beeps;
}

void BRWSyncWindowController::beep()
{
    ++g_beeps;
    QApplication::beep();
}

BRWSyncWindowController::BRWSyncWindowController(QWidget *parent)
    : QDialog(parent)
{
    BRWSyncWindowLayout layout(this);
    m_tableView = layout.tableView;
    m_actionButton = layout.actionButton;
    m_cancelButton = layout.cancelButton;
    m_helpButton = layout.helpButton;
    m_logButton = layout.logButton;
    m_statusText = layout.statusText;
    m_spinner = layout.spinner;
    m_popover = layout.popover;
    connect(m_actionButton, &QPushButton::clicked, this, &BRWSyncWindowController::actionButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &BRWSyncWindowController::cancelButtonClicked);
    connect(m_helpButton, &QPushButton::clicked, this, &BRWSyncWindowController::helpButtonClicked);
    connect(m_logButton, &QPushButton::clicked, this, &BRWSyncWindowController::logButtonClicked);
    m_attemptTimer = new QTimer(this);
    m_attemptTimer->setInterval(kAttemptCheckMs);
    connect(m_attemptTimer, &QTimer::timeout, this, &BRWSyncWindowController::checkConnectionAttempt);
    // The main window's Quit is out of reach while this sheet is open over it: the sheet answers
    // the key itself, and asks first when an exchange runs.
    answerQuitIn(this);
    windowDidLoad();
}

BRWSyncWindowController::~BRWSyncWindowController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_logWindow)
        m_logWindow->close();
}

void BRWSyncWindowController::observe(
    const QString &name, void (BRWSyncWindowController::*handler)(const Notification &))
{
    NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [this, handler](const Notification &n) { (this->*handler)(n); });
}

void BRWSyncWindowController::windowDidLoad()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    observe(BRWSyncMasterDidAddService, &BRWSyncWindowController::reloadTable);
    observe(BRWSyncMasterDidRemoveService, &BRWSyncWindowController::reloadTable);
    observe(BRWSyncMasterDidConnectToService, &BRWSyncWindowController::serviceConnected);
    observe(BRWSyncMasterDidBeginExchange, &BRWSyncWindowController::didBeginExchange);
    observe(BRWSyncMasterDidFinish, &BRWSyncWindowController::didFinishSync);
    observe(BRWSyncMasterDidError, &BRWSyncWindowController::didErrorSync);
    observe(BRWSyncMasterDidAbort, &BRWSyncWindowController::didAbortSync);
    observe(BRWSyncMasterDidChangeStatus, &BRWSyncWindowController::didChangeStatus);
    observe(BRWSyncSlaveDidConnect, &BRWSyncWindowController::syncClientDidConnect);
    observe(BRWSyncSlaveDidChangeStatus, &BRWSyncWindowController::syncClientStatusChanged);
    observe(BRWSyncSlaveDidFinish, &BRWSyncWindowController::syncClientDidFinish);
    observe(BRWSyncSlaveDidAbort, &BRWSyncWindowController::syncClientDidAbort);
    observe(BRWSyncSlaveDidError, &BRWSyncWindowController::syncClientDidError);
    m_syncMaster = std::make_unique<BRWSyncMaster>();
    m_syncMaster->startBrowsing();
    m_statusText->clear();
    BRWSyncSlave::sharedInstance().start();
    m_state = Idle;
}

bool BRWSyncWindowController::isSpinning() const
{
    return m_spinner->isVisibleTo(this);
}

void BRWSyncWindowController::setSpinning(bool spinning)
{
    m_spinner->setVisible(spinning);
}

void BRWSyncWindowController::appendOutputText(const QString &text)
{
    m_statusText->setText(text);
}

void BRWSyncWindowController::showExchangeLine(const QString &text)
{
    m_exchangeLines << text;
    if (m_exchangeLines.size() > kKeptExchangeLines)
        m_exchangeLines.removeFirst();
    appendOutputText(text);
}

void BRWSyncWindowController::reloadTable(const Notification &)
{
    BRWSyncPeerRows::reload(m_tableView, m_syncMaster->services());
}

// ---- Buttons ------------------------------------------------------------------------------

bool BRWSyncWindowController::exchangeRuns() const
{
    return m_state != Idle;
}

void BRWSyncWindowController::actionButtonClicked()
{
    switch (m_state) {
    case Idle: {
        const int row = BRWSyncPeerRows::selectedService(m_tableView, m_syncMaster->services());
        if (row < 0) {
            beep();
            return;
        }
        setSpinning(true);
        appendOutputText(t("Starting"));
        m_cancelButton->setEnabled(false);
        const BRWSyncService service = m_syncMaster->services()[size_t(row)];
        if (m_syncMaster->connectToService(service))
            m_attemptTimer->start();
        else
            checkConnectionAttempt();
        break;
    }
    case Connecting:
        appendOutputText(t("Aborting"));
        startTextFadeOut();
        m_syncMaster->abort();
        break;
    case Answering:
        appendOutputText(t("Aborting"));
        startTextFadeOut();
        BRWSyncSlave::sharedInstance().abortSync();
        break;
    default:
        break;
    }
}

void BRWSyncWindowController::checkConnectionAttempt()
{
    // An attempt that never connects reports nothing: the sheet goes back to idle by itself.
    if (m_state != Idle || m_syncMaster->isConnecting() || m_syncMaster->syncServer()) {
        if (m_state != Idle)
            m_attemptTimer->stop();
        return;
    }
    m_attemptTimer->stop();
    appendOutputText(t("Could Not Connect"));
    setSpinning(false);
    m_cancelButton->setEnabled(true);
    startTextFadeOut();
}

void BRWSyncWindowController::cancelButtonClicked()
{
    if (m_state != Idle || !m_cancelButton->isEnabled())
        return; // an exchange runs: it is aborted with the action button, not left behind
    m_popover->hide();
    BRWSyncSlave::sharedInstance().stop();
    QDialog::done(QDialog::Rejected);
}

bool BRWSyncWindowController::askToAbort()
{
    AlertService::Alert question { t("Abort the Sync?"),
        t("The exchange with the other device stops and nothing of it is kept."),
        { t("Continue Sync"), t("Abort Sync") }, AlertService::Style::Warning, 0 };
    if (AlertService::show(question) != 1 || !exchangeRuns())
        return false;
    actionButtonClicked(); // in an exchange this is "Abort Sync"
    return true;
}

void BRWSyncWindowController::reject()
{
    // Escape: Cancel when idle; during an exchange, "Abort Sync" once the brewer agrees.
    if (exchangeRuns())
        askToAbort();
    else
        cancelButtonClicked();
}

void BRWSyncWindowController::closeEvent(QCloseEvent *event)
{
    if (m_quitting) {
        // Quitting, after the one question: the program aborts and rolls back whatever still
        // runs before it saves. The dialog's own close would reject(), which asks again while the
        // aborted exchange winds down, and so keep the program from quitting.
        m_popover->hide();
        event->accept();
        return;
    }
    event->ignore();
    reject();
}

void BRWSyncWindowController::quitRequested()
{
    if (exchangeRuns() && !askToAbort())
        return;
    m_quitting = true;
    QMetaObject::invokeMethod(qApp, &WindowAdditions::quitProgram, Qt::QueuedConnection);
}

void BRWSyncWindowController::helpButtonClicked()
{
    if (m_popover->isVisible())
        return;
    PopoverPlacement::showAt(m_popover, m_helpButton, PopoverPlacement::Side::Right);
}

void BRWSyncWindowController::logButtonClicked()
{
    if (!m_logWindow)
        placeNewLogWindow();
    WindowAdditions::bringToFront(m_logWindow);
}

void BRWSyncWindowController::placeNewLogWindow()
{
    // The first time it opens next to the sheet, whole on the screen, rather than wherever the
    // window manager finds room (which may run past the screen's edge); after that it comes back
    // where the brewer left it. Its frame is estimated from the sheet's, as it has none yet.
    m_logWindow = BRWSyncDetailViewController::makeWindow();
    const QSize frame = m_logWindow->size() + (frameGeometry().size() - size());
    const QRect area = screen()->availableGeometry();
    // Beside the sheet, else above or below it, else inside the screen over part of it.
    QRect place;
    for (const auto side : { PopoverPlacement::Side::Right, PopoverPlacement::Side::Below }) {
        place = PopoverPlacement::placed(frame, frameGeometry(), area, side);
        if (!place.intersects(frameGeometry()))
            break;
    }
    m_logWindow->move(place.topLeft());
    // Opened from the sheet, the log answers Quit as the sheet does: the main window's is out of
    // reach while the sheet is open.
    answerQuitIn(m_logWindow);
    if (auto *page = m_logWindow->findChild<BRWSyncDetailViewController *>();
        page && !m_exchangeLines.isEmpty())
        page->appendOutputText(m_exchangeLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void BRWSyncWindowController::answerQuitIn(QWidget *window)
{
    auto *quit = new QShortcut(window);
    quit->setKeys(WindowAdditions::quitKeys());
    connect(quit, &QShortcut::activated, this, &BRWSyncWindowController::quitRequested);
    connect(quit, &QShortcut::activatedAmbiguously, this, &BRWSyncWindowController::quitRequested);
    ProgramKeys::answerIn(window);
}

// ---- Fade-out and alert -------------------------------------------------------------------

void BRWSyncWindowController::startTextFadeOut()
{
    QTimer::singleShot(fadeOutDelay(), this, &BRWSyncWindowController::fadeOutText);
}

void BRWSyncWindowController::fadeOutText()
{
    if (!m_discoveryUnavailable)
        m_statusText->clear();
    // An exchange may still be winding down after "Aborting": the sheet stays open until it ends.
    if (m_state != Idle)
        return;
    setSpinning(false);
    m_cancelButton->setEnabled(true);
}

void BRWSyncWindowController::showSyncErrorAlert(const QString &reason)
{
    // With why it failed, when a side said so (a deletion refused, the partner out of turn, a
    // save that failed).
    QString message
        = t("Whilst syncing it was detected that an unexpected state would occur. The sync system "
            "has been reset and no changes have been made.");
    if (!reason.isEmpty())
        message += QStringLiteral("\n\n") + reason;
    message += QStringLiteral("\n\n") + t("If this problem persists please contact ")
        + BRWAppSettings::supportContact();
    // Shown from the event loop itself, not from under the sync side that reported the failure,
    // whose exchange is being torn down.
    QTimer::singleShot(0, this, [message] {
        AlertService::report(t("Sync Failed"), message, { t("OK") }, AlertService::Style::Warning);
    });
}

// ---- The connecting side ------------------------------------------------------------------

void BRWSyncWindowController::serviceConnected(const Notification &)
{
    m_state = Connecting;
    m_attemptTimer->stop();
    BRWSyncSlave::sharedInstance().stop();
    m_actionButton->setText(t("Abort Sync"));
    m_statusText->clear();
    m_exchangeLines.clear();
    setSpinning(true);
    m_cancelButton->setEnabled(false);
}

void BRWSyncWindowController::didChangeStatus(const Notification &notification)
{
    showExchangeLine(notification.userInfo[BRWSyncMasterStatus].toString());
}

void BRWSyncWindowController::connectingSideEnded(const QString &status, bool failed, const QString &reason)
{
    m_state = Idle;
    m_attemptTimer->stop();
    startTextFadeOut();
    m_actionButton->setText(t("Start Sync"));
    showExchangeLine(status);
    setSpinning(false);
    m_cancelButton->setEnabled(true);
    BRWSyncSlave::sharedInstance().start();
    reloadTable();
    if (failed)
        showSyncErrorAlert(reason);
}

// The connecting side follows the ends of every engine, also the listening side's; the sheet
// reports only those of its own exchange, so that each failure is told once.
void BRWSyncWindowController::didFinishSync(const Notification &)
{
    if (m_state == Connecting)
        connectingSideEnded(t("Sync Completed"), false);
}

void BRWSyncWindowController::didErrorSync(const Notification &notification)
{
    const Value unavailable = notification.userInfo[BRWSyncMasterStatus];
    if (unavailable.isString()) {
        showDiscoveryUnavailable(unavailable.toString());
        return;
    }
    if (m_state == Connecting)
        connectingSideEnded(t("Sync Error"), true);
}

void BRWSyncWindowController::didAbortSync(const Notification &notification)
{
    if (m_state != Connecting)
        return;
    // An exchange that failed (the partner broke the protocol, the save failed) was rolled back
    // like any abort, but the brewer is told it failed.
    const Value reason = notification.userInfo[BRWSyncFailureReason];
    if (reason.isString())
        connectingSideEnded(t("Sync Error"), true, reason.toString());
    else
        connectingSideEnded(t("Aborted"), false);
}

// ---- The listening side -------------------------------------------------------------------

void BRWSyncWindowController::syncClientDidConnect(const Notification &)
{
    setSpinning(true);
    m_state = Answering;
    m_actionButton->setText(t("Abort Sync"));
    m_actionButton->setEnabled(true); // an exchange can always be aborted
    m_exchangeLines.clear();
    showExchangeLine(t("Starting Sync"));
    m_cancelButton->setEnabled(false);
}

void BRWSyncWindowController::syncClientStatusChanged(const Notification &notification)
{
    showExchangeLine(notification.userInfo[BRWSyncSlaveStatus].toString());
}

void BRWSyncWindowController::listeningSideEnded(const QString &status, bool failed, const QString &reason)
{
    m_actionButton->setText(t("Start Sync"));
    m_actionButton->setEnabled(!m_discoveryUnavailable);
    showExchangeLine(status);
    setSpinning(false);
    startTextFadeOut();
    m_state = Idle;
    m_cancelButton->setEnabled(true);
    reloadTable();
    if (failed)
        showSyncErrorAlert(reason);
}

void BRWSyncWindowController::syncClientDidFinish(const Notification &)
{
    if (m_state != Connecting)
        listeningSideEnded(t("Sync Completed"), false);
}

void BRWSyncWindowController::syncClientDidAbort(const Notification &notification)
{
    // The listening side is stopped while this computer runs its own exchange; that exchange's
    // end is reported by the connecting side.
    if (m_state == Connecting)
        return;
    const Value reason = notification.userInfo[BRWSyncFailureReason];
    const bool failed = reason.isString();
    const Value status = notification.userInfo[BRWSyncSlaveStatus]; // the approval timed out
    listeningSideEnded(failed   ? t("Sync Error")
            : status.isString() ? status.toString()
                                : t("Aborted"),
        failed, reason.toString());
}

void BRWSyncWindowController::syncClientDidError(const Notification &notification)
{
    // The listening side could not be published: peers cannot find this computer, but nothing
    // was exchanged, so nothing failed.
    const Value unavailable = notification.userInfo[BRWSyncSlaveStatus];
    if (unavailable.isString()) {
        showDiscoveryUnavailable(unavailable.toString());
        return;
    }
    if (m_state != Connecting)
        listeningSideEnded(t("Sync Error"), true);
}

void BRWSyncWindowController::showDiscoveryUnavailable(const QString &status)
{
    // Both sides fail alike without the discovery daemon, and browsing fails again at each
    // restart: the line is set once and stays.
    if (m_discoveryUnavailable)
        return;
    m_discoveryUnavailable = true;
    // Nothing can be started without it; the daemon's name is kept whole on its line.
    if (m_state == Idle)
        m_actionButton->setEnabled(false);
    QString advice = t("Start or install avahi-daemon, then open Sync again.");
    advice.replace(QStringLiteral("avahi-daemon"), QStringLiteral("avahi\u2011daemon"));
    appendOutputText(status + QStringLiteral(". ") + advice);
}
