// SPDX-License-Identifier: GPL-3.0-or-later
// The sync sheet and its log page, driving the real sync sides over 127.0.0.1 with the test
// stand-in for DNS-SD: peer rows, a sync started from the sheet, a peer-started exchange that
// keeps the sheet open until it is aborted and rolled back, failures told to the brewer.
#include "sync/ScriptedPeer.h"
#include "sync/SyncSidesFixture.h"

#include "kit/BRWIngredientTVRowView.h"
#include "kit/BRWNotificationNames.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"
#include "tools/BRWSyncDetailViewController.h"
#include "tools/BRWSyncPeerRows.h"
#include "tools/BRWSyncWindowController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

using namespace SyncFixtures;
using TestSupport::waitFor;

namespace
{

class SyncSheet : public SyncSides
{
protected:
    void SetUp() override
    {
        SyncSides::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        BRWSyncWindowController::setFadeOutDelay(3000);
    }
    void TearDown() override
    {
        sheet.reset();
        QLocale::setDefault(QLocale::system());
        SyncSides::TearDown();
    }
    QString rowTitle(int row) const
    {
        auto *cell = qobject_cast<BRWIngredientTVRowView *>(sheet->tableView()->cellWidget(row, 0));
        return cell ? cell->textField()->text() : QString();
    }
    QString rowSubtitle(int row) const
    {
        auto *cell = qobject_cast<BRWIngredientTVRowView *>(sheet->tableView()->cellWidget(row, 0));
        return cell ? cell->subtitle()->text() : QString();
    }
    // A peer listening on 127.0.0.1 over an in-memory store, offered to the sheet's browser.
    BRWSyncService offerPeer(QTcpServer &server, MemorySyncStore &pocket)
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            listening = std::make_unique<BRWSyncServer>(
                MTMessageBroker::brokerWithSocket(server.nextPendingConnection()), &pocket);
            listening->setDelegate(&listeningCoordinator);
        });
        BRWSyncService service { "Brewer's Pocket", "_Zymora2._tcp.", "local.", server.serverPort(),
            { QHostAddress(QHostAddress::LocalHost) },
            { { "UUID", "D0000000-0000-4000-8000-00000000000D" }, { "Device", "iPhone" },
                { "CFBundleIdentifier", "com.example.pocket" } } };
        FakeDiscovery::browser->resolvable[service.key()] = service;
        FakeDiscovery::browser->find(service);
        return service;
    }
    std::unique_ptr<BRWSyncWindowController> sheet;
};

} // namespace

TEST(SyncPeerRows, SubtitleTellsWhenThePeerLastSynced)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Value year2000 = Value::fromDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    const struct {
        const char *name;
        Value record;
        QString expected;
    } cases[] = {
        { "no record", Value(), "Never Synced" },
        { "the distant past", Value::dictionary({ { "LastSync", SyncVocabulary::distantPast() } }),
            "Never Successfully Synced" },
        { "a second before 2000",
            Value::dictionary({ { "LastSync", Value::date(year2000.dateValue() - 1) } }),
            "Never Successfully Synced" },
        { "no date in the record", Value::dictionary({ { "UUID", "x" } }), "Never Successfully Synced" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BRWSyncPeerRows::subtitle(c.record), c.expected);
    }
    // Exactly 2000-01-01 00:00 UTC is a real date.
    const QString at2000 = BRWSyncPeerRows::subtitle(Value::dictionary({ { "LastSync", year2000 } }));
    EXPECT_TRUE(at2000.startsWith("Last Sync: ")) << at2000.toStdString();
    EXPECT_TRUE(at2000.contains("2000") || at2000.contains("1999")) << at2000.toStdString();
    QLocale::setDefault(QLocale::system());
}

TEST_F(SyncSheet, SyncsWithTheChosenPeerAndShowsTheLastSync)
{
    fillStore();
    MemorySyncStore pocket;
    pocket.working.libraries[0].set(uuidFor(2), libraryItem(2, "Vienna", daysAgo(1)));
    pocket.addRecipe(recipe(20, "Pocket Lager", daysAgo(1)));
    pocket.commitSetUp();
    sheet = std::make_unique<BRWSyncWindowController>();
    EXPECT_EQ(sheet->state(), 0);
    EXPECT_TRUE(sheet->statusText()->text().isEmpty());
    ASSERT_TRUE(waitFor([] { return BRWSyncSlave::sharedInstance().published(); }));

    // Without a chosen peer the button only beeps.
    const int beeps = BRWSyncWindowController::beepCount();
    sheet->actionButton()->click();
    EXPECT_EQ(BRWSyncWindowController::beepCount(), beeps + 1);
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());

    QTcpServer server;
    offerPeer(server, pocket);
    ASSERT_TRUE(waitFor([&] { return sheet->tableView()->rowCount() == 1; }));
    EXPECT_EQ(rowTitle(0), "Brewer's Pocket");
    EXPECT_EQ(rowSubtitle(0), "Never Synced");
    // A peer with a record shows its date.
    const Value synced = Value::fromDateTime(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
    UserDefaults::standard().set("SyncDevices",
        Value::dictionary({ { "D0000000-0000-4000-8000-00000000000D-com.example.pocket",
            Value::dictionary({ { "LastSync", synced } }) } }));
    FakeDiscovery::browser->find(FakeDiscovery::browser->resolvable.begin()->second);
    ASSERT_TRUE(waitFor([&] { return rowSubtitle(0).startsWith("Last Sync: "); }));
    EXPECT_TRUE(rowSubtitle(0).contains("2025")) << rowSubtitle(0).toStdString();

    bool cancelWasDisabled = true;
    bool spinning = true;
    // What the sheet shows while the exchange runs is looked at as each step is reported: a fast
    // build passes through the running state between two looks from outside.
    bool sawRunning = false;
    QString actionWhileRunning;
    bool stayedOpenWhileRunning = false;
    sheet->show();
    NotificationCenter::defaultCenter().addObserver(
        this, BRWSyncMasterDidChangeStatus, nullptr, [&](const Notification &) {
            cancelWasDisabled = cancelWasDisabled && !sheet->cancelButton()->isEnabled();
            spinning = spinning && sheet->isSpinning();
            if (sheet->state() == 1 && !sawRunning) {
                sawRunning = true;
                actionWhileRunning = sheet->actionButton()->text();
                // Closing is refused while the exchange runs.
                sheet->cancelButton()->click();
                stayedOpenWhileRunning = sheet->isVisible();
            }
        });
    sheet->tableView()->selectRow(0);
    sheet->actionButton()->click();
    EXPECT_EQ(sheet->statusText()->text(), "Starting");
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return sheet->statusText()->text() == "Sync Completed"; }, 15000));
    EXPECT_TRUE(sawRunning);
    EXPECT_EQ(actionWhileRunning, "Abort Sync");
    EXPECT_TRUE(stayedOpenWhileRunning);
    NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_TRUE(cancelWasDisabled);
    EXPECT_TRUE(spinning);
    EXPECT_EQ(sheet->state(), 0);
    EXPECT_EQ(sheet->actionButton()->text(), "Start Sync");
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    EXPECT_FALSE(sheet->isSpinning());
    EXPECT_EQ(BRWSyncMainStore::sharedInstance().library(0).size(), 2);
    EXPECT_FALSE(BRWCoreDataModel::sharedInstance().mainObjectContext()->hasChanges());

    // The partner's record (the peer here is this same program, so it is kept under this
    // installation's identity) holds the end of the exchange.
    const Value record = UserDefaults::standard().object(
        "SyncDevices")[BRWSyncServer::uuid() + "-com.marrowdale.zymora-mac"];
    EXPECT_GT(record["LastSync"].dateValue(), daysAgo(0.01).dateValue());

    // The peer ends its side when the last message reaches it.
    ASSERT_TRUE(waitFor([&] { return pocket.saves == 1; }));
    listening.reset();

    // Cancel closes the sheet and stops the listening side.
    sheet->cancelButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(BRWSyncSlave::sharedInstance().running());
}

TEST_F(SyncSheet, PeerStartedExchangeKeepsTheSheetOpenAndAbortLeavesTheStoreAsBefore)
{
    fillStore();
    const Value fermentablesBefore = BRWSyncMainStore::sharedInstance().library(0);
    sheet = std::make_unique<BRWSyncWindowController>();
    sheet->show();
    ASSERT_TRUE(waitFor([] { return BRWSyncSlave::sharedInstance().published(); }));
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, FakeDiscovery::published.at(0).port);
    ASSERT_TRUE(waitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    ScriptedPeer peer;
    peer.broker = MTMessageBroker::brokerWithSocket(socket);
    peer.broker->setDelegate(&peer.delegate);
    peer.send(BRWSyncTagOpen);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagListeningInfo));
    peer.send(BRWSyncTagConnectingInfo, peerInfo());
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagPrepare));
    EXPECT_EQ(sheet->state(), 2);
    EXPECT_EQ(sheet->actionButton()->text(), "Abort Sync");
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    peer.send(BRWSyncTagPrepared);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagReady));
    peer.send(BRWSyncTagIndexRequest);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagIndex));
    peer.send(BRWSyncTagFirstLibraryRequest + 2,
        Value::dictionary({ { uuidFor(1), libraryItem(1, "Pilsner", daysAgo(1)) },
            { uuidFor(90), libraryItem(90, "Munich", daysAgo(1)) } }));
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagFirstLibraryRequest + 3));
    ASSERT_TRUE(BRWCoreDataModel::sharedInstance().mainObjectContext()->hasChanges());

    // Neither Cancel nor the window's close leaves the exchange behind.
    sheet->cancelButton()->click();
    sheet->close();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(BRWSyncSlave::sharedInstance().running());

    sheet->actionButton()->click();
    EXPECT_EQ(sheet->statusText()->text(), "Aborting");
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort));
    ASSERT_TRUE(waitFor([&] { return sheet->state() == 0; }));
    EXPECT_EQ(sheet->statusText()->text(), "Aborted");
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    EXPECT_FALSE(BRWCoreDataModel::sharedInstance().mainObjectContext()->hasChanges());
    EXPECT_EQ(BRWSyncMainStore::sharedInstance().library(0), fermentablesBefore);
    // The question about the new partner, and the close box's question whether to abort (its
    // first answer, which the headless run gives, goes on with the exchange).
    ASSERT_EQ(AlertService::recorded().size(), 2);
    EXPECT_EQ(AlertService::recorded()[1].buttons, (QStringList { "Continue Sync", "Abort Sync" }));
}

TEST_F(SyncSheet, FailedExchangeShowsSyncErrorAndTheAlert)
{
    fillStore();
    sheet = std::make_unique<BRWSyncWindowController>();
    ASSERT_TRUE(waitFor([] { return BRWSyncSlave::sharedInstance().published(); }));
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, FakeDiscovery::published.at(0).port);
    ASSERT_TRUE(waitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    ScriptedPeer peer;
    peer.broker = MTMessageBroker::brokerWithSocket(socket);
    peer.broker->setDelegate(&peer.delegate);
    peer.send(BRWSyncTagOpen);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagListeningInfo));
    peer.send(BRWSyncTagConnectingInfo, peerInfo());
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagPrepare));
    AlertService::clearRecorded();
    peer.send(BRWSyncTagEnd); // the end before anything was exchanged: out of turn
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort));
    ASSERT_TRUE(waitFor([&] { return sheet->state() == 0; }));
    EXPECT_EQ(sheet->statusText()->text(), "Sync Error");
    ASSERT_TRUE(waitFor([] { return !AlertService::recorded().isEmpty(); }));
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded()[0].title, "Sync Failed");
    EXPECT_TRUE(AlertService::recorded()[0].message.contains("If this problem persists please contact "));
}

TEST_F(SyncSheet, PeerThatCannotBeReachedReturnsTheSheetToIdle)
{
    sheet = std::make_unique<BRWSyncWindowController>();
    // A peer found with only an IPv6 address, which the connecting side does not use.
    BRWSyncService service { "Far Away", "_Zymora2._tcp.", "local.", 9, { QHostAddress("::1") },
        { { "UUID", "D0000000-0000-4000-8000-0000000000DD" },
            { "CFBundleIdentifier", "com.example.pocket" } } };
    FakeDiscovery::browser->resolvable[service.key()] = service;
    FakeDiscovery::browser->find(service);
    ASSERT_TRUE(waitFor([&] { return sheet->tableView()->rowCount() == 1; }));
    sheet->tableView()->selectRow(0);
    sheet->actionButton()->click();
    EXPECT_EQ(sheet->statusText()->text(), "Could Not Connect");
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    EXPECT_FALSE(sheet->isSpinning());
    EXPECT_EQ(sheet->state(), 0);
    // The status line fades out.
    BRWSyncWindowController::setFadeOutDelay(20);
    sheet->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return sheet->statusText()->text().isEmpty(); }));
}

TEST_F(SyncSheet, LogPageFollowsAnExchangeAndLocksTheSourceList)
{
    std::unique_ptr<QWidget> window(BRWSyncDetailViewController::makeWindow());
    auto *page = window->findChild<BRWSyncDetailViewController *>();
    ASSERT_NE(page, nullptr);
    NotificationLog log;
    auto &center = NotificationCenter::defaultCenter();
    center.post(BRWSyncMasterDidConnectToService, nullptr);
    EXPECT_TRUE(page->syncing());
    EXPECT_EQ(page->actionButton()->text(), "Abort Sync");
    EXPECT_EQ(log[BRWNotificationNames::BRWSyncDetailViewControllerLockForSyncing], 1);
    center.post(BRWSyncMasterDidChangeStatus, nullptr,
        Value::dictionary({ { BRWSyncMasterStatus, "Requesting Indexes" } }));
    center.post(BRWSyncMasterDidError, nullptr);
    EXPECT_FALSE(page->syncing());
    EXPECT_EQ(page->statusText()->toPlainText(), "Requesting Indexes\nSync Error\n");
    EXPECT_EQ(log[BRWNotificationNames::BRWSyncDetailViewControllerUnlockForSyncing], 1);
    // An abort adds no line but unlocks all the same.
    center.post(BRWSyncMasterDidAbort, nullptr);
    EXPECT_EQ(log[BRWNotificationNames::BRWSyncDetailViewControllerUnlockForSyncing], 2);
    EXPECT_TRUE(page->statusText()->toPlainText().endsWith("Sync Error\n"));
    // Without a chosen peer the button does nothing.
    page->actionButtonClicked();
    EXPECT_FALSE(page->syncing());
}

TEST_F(SyncSheet, LogWindowOpensNextToTheSheetAndWholeOnTheScreen)
{
    FakeDiscovery::failure = "Daemon not running";
    sheet = std::make_unique<BRWSyncWindowController>();
    const QRect area = sheet->screen()->availableGeometry();
    // Wherever the sheet stands, the log opens next to it (beside, above or below: the test
    // screen is 800 by 800), never over it or past an edge.
    const QPoint corners[]
        = { area.topLeft(), QPoint(area.right() - sheet->width(), area.bottom() - sheet->height()),
              QPoint(area.left(), area.bottom() - sheet->height()) };
    for (const QPoint &corner : corners) {
        sheet->move(corner);
        sheet->show();
        sheet->logButton()->click();
        QWidget *log = sheet->logWindow();
        ASSERT_NE(log, nullptr);
        EXPECT_TRUE(area.contains(log->frameGeometry())) << corner.x() << "," << corner.y();
        EXPECT_FALSE(log->frameGeometry().intersects(sheet->frameGeometry()))
            << corner.x() << "," << corner.y();
        delete log;
    }
}

namespace
{

// Counts what the sheet would show the brewer, by title.
struct AlertLog {
    QStringList titles;
    AlertLog()
    {
        AlertService::installPresenter([this](const AlertService::Alert &alert) {
            titles << alert.title;
            return 0;
        });
    }
    int count(const QString &title) const { return int(titles.count(title)); }
};

// A peer that connects to the sheet's listening side and is approved.
bool connectScriptedPeer(ScriptedPeer &peer)
{
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, FakeDiscovery::published.at(0).port);
    if (!waitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }))
        return false;
    peer.broker = MTMessageBroker::brokerWithSocket(socket);
    peer.broker->setDelegate(&peer.delegate);
    return true;
}

} // namespace

TEST_F(SyncSheet, WithoutDiscoveryTheStatusLineSaysWhatToDoAndNoAlertComes)
{
    AlertLog alerts;
    FakeDiscovery::failure = "Daemon not running";
    sheet = std::make_unique<BRWSyncWindowController>();
    sheet->show();
    ASSERT_TRUE(waitFor([&] { return !sheet->statusText()->text().isEmpty(); }));
    SyncTest::settle(300);
    EXPECT_TRUE(alerts.titles.isEmpty()) << alerts.titles.join(", ").toStdString();
    EXPECT_TRUE(sheet->statusText()->text().startsWith("Sync is not available: Daemon not running"));
    // The daemon's name is not broken across two lines, and nothing can be started.
    EXPECT_TRUE(sheet->statusText()->text().contains(QStringLiteral("avahi\u2011daemon")));
    EXPECT_FALSE(sheet->actionButton()->isEnabled());
    // Escape is Cancel while nothing runs.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet.get(), &escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(alerts.titles.isEmpty());
}

TEST_F(SyncSheet, OneFailedExchangeGivesOneAlert)
{
    fillStore();
    AlertLog alerts;
    // The peer synced with this computer after the desktop's recipe was last changed.
    Value partner = peerInfo().mutableCopy();
    partner.set("LastSync", Value::now());
    UserDefaults::standard().set("SyncDevices",
        Value::dictionary({ { "B0000000-0000-4000-8000-000000000001-com.example.pocket", partner } }));
    sheet = std::make_unique<BRWSyncWindowController>();
    ASSERT_TRUE(waitFor([] { return BRWSyncSlave::sharedInstance().published(); }));
    ScriptedPeer peer;
    ASSERT_TRUE(connectScriptedPeer(peer));
    ASSERT_TRUE(peer.reachItems(peerInfo()));
    // The peer deletes the desktop's only recipe: the store fails the consistency test at the end.
    peer.send(BRWSyncTagDeleteList,
        Value::dictionary(
            { { "List", Value::array({ SyncVocabulary::listItemWithType(0, uuidFor(10)) }) } }));
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagDeleteListAck));
    peer.send(BRWSyncTagGroupsRequest);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagGroups));
    peer.send(BRWSyncTagMergedGroups, peer.lastPayload());
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagMergedGroupsAck));
    peer.send(BRWSyncTagEnd);
    ASSERT_TRUE(waitFor([&] { return sheet->state() == 0 && sheet->statusText()->text() == "Sync Error"; }));
    SyncTest::settle(300);
    EXPECT_EQ(alerts.count("Sync Failed"), 1) << alerts.titles.join(", ").toStdString();
    EXPECT_EQ(BRWSyncMainStore::sharedInstance().recipeIndex().keys(), QStringList { uuidFor(10) });
}

TEST_F(SyncSheet, ApprovalQuestionClosesWhenThePartnerStopsWaiting)
{
    BRWSyncServer::setApprovalTimeout(300);
    QStringList titles;
    quint64 shown = 0;
    quint64 dismissed = 0;
    QEventLoop *waiting = nullptr;
    AlertService::installPresenter(
        [&](const AlertService::Alert &alert) {
            titles << alert.title;
            if (alert.id == 0)
                return 0;
            // The question stays up until it is closed (or, failing that, for 3 s).
            shown = alert.id;
            QEventLoop loop;
            waiting = &loop;
            QTimer::singleShot(3000, &loop, &QEventLoop::quit);
            loop.exec();
            waiting = nullptr;
            return alert.cancelButton;
        },
        [&](quint64 id) {
            dismissed = id;
            if (waiting)
                waiting->quit();
        });
    sheet = std::make_unique<BRWSyncWindowController>();
    ASSERT_TRUE(waitFor([] { return BRWSyncSlave::sharedInstance().published(); }));
    ScriptedPeer peer;
    ASSERT_TRUE(connectScriptedPeer(peer));
    peer.send(BRWSyncTagOpen);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagListeningInfo));
    peer.send(BRWSyncTagConnectingInfo, peerInfo());
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort));
    ASSERT_TRUE(waitFor([&] { return sheet->statusText()->text() == "The partner's request timed out"; }));
    EXPECT_NE(shown, 0u);
    EXPECT_EQ(dismissed, shown);
    EXPECT_EQ(titles, QStringList { "New Sync Partner" });
    EXPECT_EQ(sheet->state(), 0);
}

// A deletion the desktop does not make because it changed the recipe since the last sync: the
// recipe stays, the exchange goes on, and the log says which recipe and why, once.
TEST_F(SyncSheet, KeptRecipeIsNamedOnceInTheLog)
{
    fillStore();
    QStringList messages;
    AlertService::installPresenter([&](const AlertService::Alert &alert) {
        messages << alert.title + ": " + alert.message;
        return 0;
    });
    sheet = std::make_unique<BRWSyncWindowController>();
    ASSERT_TRUE(waitFor([] { return BRWSyncSlave::sharedInstance().published(); }));
    sheet->show();
    sheet->logButton()->click();
    auto *page = sheet->logWindow()->findChild<BRWSyncDetailViewController *>();
    ASSERT_NE(page, nullptr);
    // The handheld as the log's own connecting side finds it on the network.
    const BRWSyncService pocket {
        "Brewer's Pocket", "_Zymora2._tcp.", "local.", 9, { QHostAddress(QHostAddress::LocalHost) },
        { { "UUID", "B0000000-0000-4000-8000-000000000001" }, { "CFBundleIdentifier", "com.example.pocket" } }
    };
    FakeDiscovery::browser->resolvable[pocket.key()] = pocket;
    FakeDiscovery::browser->find(pocket);
    ASSERT_TRUE(waitFor([&] { return page->syncMaster()->services().size() == 1; }));
    ScriptedPeer peer;
    ASSERT_TRUE(connectScriptedPeer(peer));
    ASSERT_TRUE(peer.reachItems(peerInfo()));
    peer.send(BRWSyncTagDeleteList,
        Value::dictionary(
            { { "List", Value::array({ SyncVocabulary::listItemWithType(0, uuidFor(10)) }) } }));
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagDeleteListAck));
    // A partner new to this computer: no record tells what it had.
    const QString kept
        = "The other device would delete the recipe 'Desktop Ale', which this computer cannot tell "
          "was deleted there, keeping no record of a last sync with it that it can rely on. It is "
          "kept on this computer.";
    EXPECT_EQ(page->statusText()->toPlainText().count(kept), 1)
        << page->statusText()->toPlainText().toStdString();
    EXPECT_EQ(messages.size(), 1) << messages.join(" / ").toStdString(); // the new partner's question alone
    EXPECT_EQ(BRWSyncMainStore::sharedInstance().recipeIndex().keys(), QStringList { uuidFor(10) });
    // A log opened after the line was said shows it as well.
    delete sheet->logWindow();
    sheet->logButton()->click();
    auto *reopened = sheet->logWindow()->findChild<BRWSyncDetailViewController *>();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->statusText()->toPlainText().count(kept), 1)
        << reopened->statusText()->toPlainText().toStdString();
}

// Every connecting side in the program reports the end of every exchange; the log writes the end
// of the one it follows once, with the partner's name, aborts included.
TEST_F(SyncSheet, LogWritesEachEndOnceWithThePartnersName)
{
    const int sheetsSide = 0;
    const int anotherSide = 0;
    const Value pocket = Value::dictionary(
        { { BRWSyncMasterServiceKey, Value::dictionary({ { "Name", "Brewer's Pocket" } }) } });
    const Value failed = Value::dictionary({ { BRWSyncFailureReason, "The partner stopped." } });
    const struct {
        const char *name;
        const QString &end;
        Value info;
        const char *line;
    } cases[] = {
        { "finished", BRWSyncMasterDidFinish, Value(), "Sync Completed (Brewer's Pocket)\n" },
        { "aborted", BRWSyncMasterDidAbort, Value(), "Aborted (Brewer's Pocket)\n" },
        { "failed", BRWSyncMasterDidAbort, failed, "Sync Error (Brewer's Pocket): The partner stopped.\n" },
    };
    auto &center = NotificationCenter::defaultCenter();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(BRWSyncDetailViewController::makeWindow());
        auto *page = window->findChild<BRWSyncDetailViewController *>();
        ASSERT_NE(page, nullptr);
        center.post(BRWSyncMasterDidConnectToService, &sheetsSide, pocket);
        center.post(c.end, &sheetsSide, c.info);
        center.post(c.end, &anotherSide);
        EXPECT_EQ(page->statusText()->toPlainText(), c.line);
        EXPECT_FALSE(page->syncing());
    }
    // An exchange a peer started with this computer, its end echoed by a connecting side.
    std::unique_ptr<QWidget> window(BRWSyncDetailViewController::makeWindow());
    auto *page = window->findChild<BRWSyncDetailViewController *>();
    const int listeningSide = 0;
    center.post(BRWSyncSlaveDidConnect, &listeningSide);
    center.post(BRWSyncSlaveDidChangeStatus, &listeningSide,
        Value::dictionary({ { BRWSyncSlaveStatus, "Sending Indexes" } }));
    center.post(BRWSyncMasterDidFinish, &anotherSide);
    center.post(BRWSyncSlaveDidFinish, &listeningSide);
    EXPECT_EQ(page->statusText()->toPlainText(), "Sending Indexes\nSync Completed\n");
}

// Quit while a peer's exchange runs: one question; "Abort Sync" aborts (rolled back) and the
// windows close, as quitting goes on.
TEST_F(SyncSheet, QuitDuringAnExchangeAsksOnceAndQuits)
{
    fillStore();
    QStringList questions;
    AlertService::installPresenter([&](const AlertService::Alert &alert) {
        questions << alert.title;
        return alert.title == "Abort the Sync?" ? 1 : 0;
    });
    sheet = std::make_unique<BRWSyncWindowController>();
    ASSERT_TRUE(waitFor([] { return BRWSyncSlave::sharedInstance().published(); }));
    ScriptedPeer peer;
    ASSERT_TRUE(connectScriptedPeer(peer));
    ASSERT_TRUE(peer.openExchange(peerInfo()));
    ASSERT_EQ(sheet->state(), 2);
    // The test watches the windows close rather than letting the test program quit.
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    sheet->show();
    sheet->activateWindow();
    QApplication::setActiveWindow(sheet.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    QTest::keyClick(sheet.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return !sheet->isVisible(); }));
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort));
    ASSERT_TRUE(waitFor([&] { return sheet->state() == 0; }));
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    EXPECT_EQ(questions, (QStringList { "New Sync Partner", "Abort the Sync?" }));
    EXPECT_FALSE(BRWCoreDataModel::sharedInstance().mainObjectContext()->hasChanges());
}
