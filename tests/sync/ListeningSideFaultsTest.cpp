// SPDX-License-Identifier: GPL-3.0-or-later
// The program's listening side, started as the sync sheet starts it, against peers that connect
// over 127.0.0.1: one written in Python that frames messages with its own property-list writer
// (a handheld's view of the wire), and scripted peers that stop half-way, answer out of turn,
// send results that would delete what the desktop never offered, reuse identities across kinds,
// or keep the approval waiting. Every exchange ends whole or leaves the store as it was.
#include "ScriptedPeer.h"
#include "SyncSidesFixture.h"

#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"

#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <vector>

using namespace SyncFixtures;
using TestSupport::waitFor;

namespace
{

const QString kPeerID = QStringLiteral("B0000000-0000-4000-8000-000000000001-com.example.pocket");

class ListeningSide : public SyncSides
{
protected:
    ScriptedPeer peer;

    quint16 startListening()
    {
        BRWSyncSlave &slave = BRWSyncSlave::sharedInstance();
        slave.start();
        EXPECT_TRUE(waitFor([&] { return slave.published(); }));
        return FakeDiscovery::published.empty() ? 0 : FakeDiscovery::published[0].port;
    }
    bool connectPeer() { return connectTo(startListening()); }
    bool connectTo(quint16 port)
    {
        auto *socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, port);
        if (!waitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }))
            return false;
        peer.broker = MTMessageBroker::brokerWithSocket(socket);
        peer.broker->setDelegate(&peer.delegate);
        return waitFor([] { return BRWSyncSlave::sharedInstance().syncServer() != nullptr; });
    }
    bool approve() { return peer.openExchange(peerInfo()); }
    bool reachItems() { return peer.reachItems(peerInfo()); }
    // Sends a message and waits for the answer with that tag.
    bool step(int tag, const Value &payload, int answer)
    {
        peer.send(tag, payload);
        return peer.awaitTag(answer);
    }
    void restart()
    {
        TearDown();
        SetUp();
        peer = ScriptedPeer();
        completed = errored = aborted = 0;
    }
    void fillWithHopsAndPicture()
    {
        fillStore();
        BRWSyncMainStore &store = BRWSyncMainStore::sharedInstance();
        Value saaz = libraryItem(3, "Saaz", daysAgo(2));
        saaz.set("Variety", "Saaz"); // the name as the hops keep it
        store.replaceLibrary(1, Value::dictionary({ { uuidFor(3), saaz } }));
        store.addImage(png(Qt::red), png(Qt::red), uuidFor(12));
        store.updateGroups(Value::dictionary(
            { { "Groups", Value::array({ group(40, "Lagers", daysAgo(2), { uuidFor(10) }) }) } }));
        store.save(nullptr);
    }
    static bool storeHasChanges()
    {
        return BRWCoreDataModel::sharedInstance().mainObjectContext()->hasChanges();
    }
    struct Snapshot {
        Value fermentables, hops, index, groups;
        bool operator==(const Snapshot &o) const
        {
            return fermentables == o.fermentables && hops == o.hops && index == o.index && groups == o.groups;
        }
    };
    static Snapshot snapshot()
    {
        BRWSyncMainStore &store = BRWSyncMainStore::sharedInstance();
        return { store.library(0), store.library(1), store.recipeIndex(), store.groups() };
    }
    // Runs the Python handheld stand-in against the listening side's port.
    static bool runPythonPeer(QProcess &process, quint16 port, const QStringList &arguments)
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return false;
        process.start(python,
            QStringList { QStringLiteral(ZYMORA_TEST_SOURCE_DIR "/tests/sync/peers/pocket_peer.py"),
                QString::number(port) }
                + arguments);
        return process.waitForStarted(10000);
    }
    static bool waitForExit(QProcess &process, int timeoutMs)
    {
        return waitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    // Runs the Python handheld stand-in through a whole exchange, which both sides must finish
    // within timeoutMs.
    static testing::AssertionResult syncsWithPythonPeer(
        quint16 port, const QStringList &arguments, int timeoutMs, NotificationLog &log)
    {
        QProcess python;
        if (!runPythonPeer(python, port, arguments))
            return testing::AssertionFailure() << "the Python handheld did not start";
        if (!waitForExit(python, timeoutMs))
            return testing::AssertionFailure() << "the Python handheld did not end in time";
        const std::string peerLog = python.readAllStandardError().toStdString();
        if (python.exitCode() != 0)
            return testing::AssertionFailure() << "the Python handheld failed: " << peerLog;
        if (!waitFor([&] { return log[BRWSyncSlaveDidFinish] == 1; }))
            return testing::AssertionFailure() << "the desktop did not finish: " << peerLog;
        return testing::AssertionSuccess();
    }
};

} // namespace

// A library of 20,000 fermentables (about 7.5 MB) arrives in one burst from a peer that frames
// with Python's plistlib; the listening side reads the whole frame, merges and saves.
TEST_F(ListeningSide, HandheldPeerSyncsATwentyThousandItemLibraryInOneFrame)
{
    // Merging 20,000 items into the store takes a while in a checked build: the partner waits.
    BRWSyncServer::setIdleTimeout(60000);
    fillStore();
    NotificationLog log;
    const quint16 port = startListening();
    ASSERT_TRUE(syncsWithPythonPeer(port, { "whole", "20000" }, 240000, log));
    EXPECT_EQ(log[BRWSyncSlaveDidAbort] + log[BRWSyncSlaveDidError], 0);
    BRWSyncMainStore &store = BRWSyncMainStore::sharedInstance();
    // A first exchange deletes nothing: the desktop's one malt stays, the 20,000 come.
    const Value fermentables = store.library(0);
    EXPECT_EQ(fermentables.size(), 20001);
    EXPECT_TRUE(fermentables[uuidFor(1)].isDictionary());
    EXPECT_TRUE(fermentables["F0000000-0000-0000-0000-000000004E1F"].isDictionary()); // the last one sent
    EXPECT_EQ(store.recipeIndex().size(), 2);
    EXPECT_FALSE(storeHasChanges());
    EXPECT_GT(
        UserDefaults::standard()
            .object("SyncDevices")["E0000000-0000-4000-8000-00000000000E-com.example.pocket"]["LastSync"]
            .dateValue(),
        daysAgo(0.01).dateValue());
}

// Strangers that connect and say nothing, more of them than may wait, do not keep the brewer's
// handheld waiting behind them or lock it out: it speaks, and is served at once.
TEST_F(ListeningSide, HandheldIsServedWhileSilentConnectionsWait)
{
    // Long enough that a turn that waited for a silent stranger's deadline would show.
    BRWSyncServer::setOpeningTimeout(20000);
    fillStore();
    NotificationLog log;
    const quint16 port = startListening();
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    for (int i = 0; i < 6; ++i) {
        strangers.push_back(std::make_unique<QTcpSocket>());
        strangers.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitFor([&] { return strangers.back()->state() == QAbstractSocket::ConnectedState; }));
    }
    SyncTest::settle(200); // the listening side takes each of them in
    ASSERT_TRUE(syncsWithPythonPeer(port, { "whole", "3" }, 15000, log));
    EXPECT_EQ(BRWSyncMainStore::sharedInstance().library(0).size(), 4);
}

// A handheld's empty hops result would wipe the hops, which the desktop has not synced with it
// yet: they stay, the brewer is told, and the exchange goes on.
TEST_F(ListeningSide, EmptyLibraryResultFromTheHandheldKeepsTheDesktopsItems)
{
    fillWithHopsAndPicture();
    const Snapshot before = snapshot();
    NotificationLog log;
    const quint16 port = startListening();
    QProcess python;
    ASSERT_TRUE(runPythonPeer(python, port, { "empty-hops" }));
    ASSERT_TRUE(waitForExit(python, 60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The stand-in gives up after the hops, so nothing of the exchange is kept.
    ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidAbort] == 1; }));
    EXPECT_TRUE(
        log.slaveStatuses.contains("The other device would delete the hop 'Saaz', which this computer cannot "
                                   "tell was deleted there, keeping no record of a last sync with it that it "
                                   "can rely on. It is kept on this computer."))
        << log.slaveStatuses.join('\n').toStdString();
    EXPECT_TRUE(snapshot() == before);
    EXPECT_FALSE(storeHasChanges());
}

TEST_F(ListeningSide, ResultsThatWouldDeleteWhatWasNeverOfferedKeepIt)
{
    const auto groupsOf = [](const Value &list) { return Value::dictionary({ { "Groups", list } }); };
    const struct {
        const char *name;
        std::vector<std::pair<int, int>> steps; // message to send, answer to wait for
        int tag;
        Value payload;
        const char *kept; // as the log names it
    } cases[] = {
        { "hops result without the desktop's hop (never asked for)", {}, BRWSyncTagFirstLibraryRequest + 6,
            Value::dictionary({ { uuidFor(91), libraryItem(91, "Cascade", daysAgo(1)) } }),
            "the hop 'Saaz'" },
        { "empty hops result after the hops were offered",
            { { BRWSyncTagFirstLibraryRequest + 4, BRWSyncTagFirstLibraryRequest + 5 } },
            BRWSyncTagFirstLibraryRequest + 6, Value::dictionary(), "the hop 'Saaz'" },
        { "no groups at all",
            { { BRWSyncTagRecipeIndexRequest, BRWSyncTagRecipeIndex },
                { BRWSyncTagMergedRecipeIndex, BRWSyncTagMergedRecipeIndexAck },
                { BRWSyncTagGroupsRequest, BRWSyncTagGroups } },
            BRWSyncTagMergedGroups, groupsOf(Value::array()), "the group 'Lagers'" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        fillWithHopsAndPicture();
        NotificationLog log;
        const Snapshot before = snapshot();
        ASSERT_TRUE(connectPeer());
        ASSERT_TRUE(approve());
        for (const auto &[tag, answer] : c.steps) {
            // The merged recipe index goes back as it came.
            const Value payload = tag == BRWSyncTagMergedRecipeIndex ? peer.lastPayload() : Value();
            ASSERT_TRUE(step(tag, payload, answer)) << tag;
        }
        ASSERT_TRUE(step(c.tag, c.payload, c.tag + 1));
        const Snapshot during = snapshot();
        EXPECT_EQ(during.hops[uuidFor(3)], before.hops[uuidFor(3)]);
        EXPECT_EQ(during.groups, before.groups);
        // A first exchange: no record tells what the handheld had.
        EXPECT_TRUE(
            log.slaveStatuses.contains(QStringLiteral("The other device would delete %1, which this "
                                                      "computer cannot tell was deleted there, keeping "
                                                      "no record of a last sync with it that it can "
                                                      "rely on. It is kept on this computer.")
                                           .arg(QString::fromUtf8(c.kept))))
            << log.slaveStatuses.join('\n').toStdString();
        // The peer gives up: nothing of the exchange is kept.
        peer.send(BRWSyncTagAbort, Value());
        ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidAbort] == 1; }));
        EXPECT_TRUE(snapshot() == before);
        EXPECT_FALSE(storeHasChanges());
    }
}

// Cancel in the sheet and quitting both stop the listening side: the exchange is aborted and
// rolled back before anything else can save, so the save at quit stores nothing of it.
TEST_F(ListeningSide, StoppingDuringAnExchangeRollsItBackFirst)
{
    fillWithHopsAndPicture();
    const Snapshot before = snapshot();
    NotificationLog log;
    ASSERT_TRUE(connectPeer());
    ASSERT_TRUE(approve());
    // The fermentables result (not asked for, so it keeps the desktop's malt) changes the store.
    ASSERT_TRUE(step(BRWSyncTagFirstLibraryRequest + 2,
        Value::dictionary({ { uuidFor(1), libraryItem(1, "Pilsner", daysAgo(1)) },
            { uuidFor(90), libraryItem(90, "Munich", daysAgo(1)) } }),
        BRWSyncTagFirstLibraryRequest + 3));
    ASSERT_TRUE(storeHasChanges());
    BRWSyncSlave::sharedInstance().stop();
    EXPECT_FALSE(storeHasChanges());
    EXPECT_TRUE(BRWCoreDataModel::sharedInstance().save()); // what quitting does next
    EXPECT_TRUE(snapshot() == before);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort));
    SyncTest::settle(400);
    EXPECT_EQ(log[BRWSyncSlaveDidAbort], 1);
    EXPECT_EQ(log[BRWSyncSlaveDidFinish], 0);
}

// The same at quit for an exchange this computer started: every running exchange is aborted.
TEST_F(ListeningSide, AbortingEveryExchangeAtQuitRollsBackTheConnectingSide)
{
    fillStore();
    const Snapshot before = snapshot();
    MemorySyncStore pocket;
    pocket.working.libraries[0].set(uuidFor(2), libraryItem(2, "Vienna", daysAgo(1)));
    pocket.addRecipe(recipe(20, "Pocket Lager", daysAgo(1)));
    pocket.commitSetUp();
    ASSERT_TRUE(connectEngines(nullptr, &pocket));
    bool changesBefore = false;
    bool changesAfter = true;
    listeningCoordinator.onStatus = [&](const QString &text) {
        if (text != "Sending Recipe Indexes")
            return;
        changesBefore = storeHasChanges();
        BRWSyncServer::abortRunningExchanges();
        changesAfter = storeHasChanges();
    };
    connecting->startConversation();
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_TRUE(changesBefore);
    EXPECT_FALSE(changesAfter);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_TRUE(pocket.working == pocket.saved);
}

// After approval only the message that the exchange's step allows is taken.
TEST_F(ListeningSide, MessagesOutOfTurnAbortAndRollBack)
{
    const struct {
        const char *name;
        int tag;
        Value payload;
    } cases[] = {
        { "the opening again", BRWSyncTagPrepared, Value() },
        { "a pushed recipe among the libraries", BRWSyncTagPushedItem,
            Value::dictionary({ { "Type", 0 }, { "UUID", uuidFor(60) }, { "RecipeTitle", "Early" },
                { "DateLastModified", daysAgo(1) } }) },
        { "the end among the libraries", BRWSyncTagEnd, Value() },
        { "the listening side's own library message", BRWSyncTagFirstLibraryRequest + 9,
            Value::dictionary() },
        { "an earlier library after a later one", BRWSyncTagFirstLibraryRequest + 2,
            Value::dictionary({ { uuidFor(1), libraryItem(1, "Pilsner", daysAgo(1)) } }) },
        { "the groups before the recipe index", BRWSyncTagGroupsRequest, Value() },
        { "a merged recipe index nobody asked for", BRWSyncTagMergedRecipeIndex, Value::dictionary() },
        { "a delete list among the libraries", BRWSyncTagDeleteList,
            Value::dictionary({ { "List", Value::array() } }) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        fillWithHopsAndPicture();
        NotificationLog log;
        const Snapshot before = snapshot();
        ASSERT_TRUE(connectPeer());
        ASSERT_TRUE(approve());
        // The waters result (not asked for; the desktop has none) changes the store first.
        ASSERT_TRUE(step(BRWSyncTagFirstLibraryRequest + 30,
            Value::dictionary({ { uuidFor(95), libraryItem(95, "Soft", daysAgo(1)) } }),
            BRWSyncTagFirstLibraryRequest + 31));
        ASSERT_TRUE(storeHasChanges());
        peer.send(c.tag, c.payload);
        ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort));
        ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidAbort] == 1; }));
        EXPECT_FALSE(storeHasChanges());
        EXPECT_TRUE(snapshot() == before);
        EXPECT_TRUE(BRWSyncMainStore::sharedInstance().library(7).isEmpty());
        EXPECT_EQ(log[BRWSyncSlaveDidFinish], 0);
    }
}

// One identity names one record: an item that takes another kind's identity is refused.
TEST_F(ListeningSide, ItemWithAnotherKindsIdentityIsRefused)
{
    const QByteArray picture = png(Qt::green);
    const struct {
        const char *name;
        Value item;
    } cases[] = {
        { "picture with the recipe's identity",
            Value::dictionary({ { "Type", 2 }, { "UUID", uuidFor(10) }, { "Thumbnail", picture },
                { "LargeImage", picture } }) },
        { "batch with the picture's identity",
            Value::dictionary({ { "Type", 1 }, { "UUID", uuidFor(12) }, { "Name", "Brew Day" },
                { "DateLastModified", daysAgo(1) } }) },
        { "recipe with the picture's identity",
            Value::dictionary({ { "Type", 0 }, { "UUID", uuidFor(12) }, { "RecipeTitle", "Twin" },
                { "DateLastModified", daysAgo(1) } }) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        fillWithHopsAndPicture();
        NotificationLog log;
        const Snapshot before = snapshot();
        const QByteArray recipePicture = BRWSyncMainStore::sharedInstance().thumbnailData(uuidFor(10));
        ASSERT_TRUE(connectPeer());
        ASSERT_TRUE(reachItems());
        peer.send(BRWSyncTagPushedItem, c.item);
        ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort));
        ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidAbort] == 1; }));
        EXPECT_FALSE(peer.receivedTag(BRWSyncTagPushedItemAck));
        EXPECT_FALSE(storeHasChanges());
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(BRWSyncMainStore::sharedInstance().thumbnailData(uuidFor(10)), recipePicture);
        EXPECT_TRUE(BRWSyncMainStore::sharedInstance().batch(uuidFor(12)).isNull());
    }
}

// A final save that fails is no success: rolled back, the peer told, "LastSync" kept.
TEST_F(ListeningSide, FailedFinalSaveRollsBackAndKeepsTheLastSync)
{
    MemorySyncStore desktop;
    desktop.working.libraries[0].set(uuidFor(1), libraryItem(1, "Pilsner", daysAgo(2)));
    desktop.addRecipe(recipe(10, "Desktop Ale", daysAgo(2)));
    desktop.commitSetUp();
    desktop.failSaves = true;
    BRWSyncSlave::setStoreForTesting(&desktop);
    const Value lastSync = daysAgo(3);
    Value record = peerInfo().mutableCopy();
    record.set("LastSync", lastSync);
    UserDefaults::standard().set("SyncDevices", Value::dictionary({ { kPeerID, record } }));
    NotificationLog log;
    ASSERT_TRUE(connectPeer());
    ASSERT_TRUE(approve());
    ASSERT_TRUE(step(BRWSyncTagFirstLibraryRequest + 2,
        Value::dictionary({ { uuidFor(1), libraryItem(1, "Pilsner", daysAgo(2)) },
            { uuidFor(90), libraryItem(90, "Munich", daysAgo(1)) } }),
        BRWSyncTagFirstLibraryRequest + 3));
    ASSERT_TRUE(step(BRWSyncTagRecipeIndexRequest, Value(), BRWSyncTagRecipeIndex));
    ASSERT_TRUE(step(BRWSyncTagMergedRecipeIndex, peer.lastPayload(), BRWSyncTagMergedRecipeIndexAck));
    ASSERT_TRUE(step(BRWSyncTagGroupsRequest, Value(), BRWSyncTagGroups));
    ASSERT_TRUE(step(BRWSyncTagMergedGroups, peer.lastPayload(), BRWSyncTagMergedGroupsAck));
    ASSERT_FALSE(desktop.working == desktop.saved);
    ASSERT_TRUE(step(BRWSyncTagEnd, Value(), BRWSyncTagAbort));
    ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidAbort] == 1; }));
    EXPECT_EQ(log[BRWSyncSlaveDidFinish], 0);
    EXPECT_FALSE(log.lastUserInfo(BRWSyncSlaveDidAbort)[BRWSyncFailureReason].toString().isEmpty());
    EXPECT_TRUE(desktop.working == desktop.saved);
    EXPECT_EQ(desktop.working.libraries[0].size(), 1);
    EXPECT_NEAR(UserDefaults::standard().object("SyncDevices")[kPeerID]["LastSync"].dateValue(),
        lastSync.dateValue(), 0.001);
}

// A peer that is never approved cannot hold the one connection: the approval has its own
// deadline, which neither the question to the brewer nor the peer's messages extend.
TEST_F(ListeningSide, ApprovalHasADeadlineOfItsOwn)
{
    BRWSyncServer::setApprovalTimeout(300);
    // The brewer looks away for a while (the question's own loop runs meanwhile, and the
    // deadline passes in it), then answers "Sync".
    bool answered = false;
    AlertService::installPresenter([&answered](const AlertService::Alert &) {
        SyncTest::settle(1500);
        answered = true;
        return 0;
    });
    NotificationLog log;
    ASSERT_TRUE(connectPeer());
    peer.send(BRWSyncTagOpen);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagListeningInfo));
    peer.send(BRWSyncTagConnectingInfo, peerInfo());
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort));
    ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidAbort] == 1; }));
    EXPECT_EQ(BRWSyncSlave::sharedInstance().syncServer(), nullptr);
    // The exchange is torn down once the question has returned, which closes the connection;
    // the late "Sync" sent nothing before that.
    ASSERT_TRUE(waitFor([&] { return answered; }));
    ASSERT_TRUE(waitFor([&] { return peer.delegate.disconnects > 0; }));
    EXPECT_FALSE(peer.receivedTag(BRWSyncTagPrepare));
    EXPECT_TRUE(UserDefaults::standard().object("SyncDevices").isNull());
    EXPECT_EQ(log[BRWSyncSlaveDidConnect], 0);

    // A peer that keeps asking for the device information is turned away at its second ask.
    AlertService::installPresenter(nullptr);
    peer = ScriptedPeer();
    ASSERT_TRUE(connectTo(FakeDiscovery::published.at(0).port));
    peer.send(BRWSyncTagOpen);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagListeningInfo));
    peer.send(BRWSyncTagInfoRequest);
    ASSERT_TRUE(peer.awaitTag(BRWSyncTagAbort, 1000));
}
