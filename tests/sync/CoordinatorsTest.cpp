// SPDX-License-Identifier: GPL-3.0-or-later
// The listening and connecting sides with a stand-in for DNS-SD: publishing, browsing,
// resolving, connecting over 127.0.0.1, partner approval and records, and the notifications the
// application follows.
#include "ScriptedPeer.h"
#include "SyncSidesFixture.h"

#include "../support/TestSupport.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "sync/BRWLocalhostAddresses.h"
#include "sync/BRWSyncMainStore.h"
#include "sync/BRWSyncMaster.h"
#include "sync/BRWSyncNotifications.h"
#include "sync/BRWSyncPartners.h"
#include "sync/BRWSyncSlave.h"

#include <QFile>
#include <QTcpServer>
#include <QTimer>

using namespace SyncFixtures;
using TestSupport::waitFor;

TEST_F(SyncSides, PublishesTheServiceWithItsTxtRecord)
{
    BRWSyncSlave &slave = BRWSyncSlave::sharedInstance();
    slave.start();
    // Publishing is confirmed through the event loop, so the record is read only after the
    // confirmation; before that, at(0) might have nothing to return.
    ASSERT_TRUE(waitFor([&] { return slave.published(); }));
    const BRWSyncService &service = FakeDiscovery::published.at(0);
    EXPECT_EQ(service.type, "_Zymora2._tcp.");
    EXPECT_EQ(service.domain, "local.");
    EXPECT_TRUE(service.name.isEmpty());
    // The advertised port has to be the one the socket really listens on, as a peer knows no other
    // way to find it.
    EXPECT_EQ(service.port, slave.listeningSocket()->serverPort());
    EXPECT_EQ(service.txt.value("Device"), "Mac");
    EXPECT_EQ(service.deviceType(), 0);
    EXPECT_EQ(service.uuid(), BRWSyncServer::uuid());
    EXPECT_EQ(service.bundleIdentifier(), "com.marrowdale.zymora-mac");
    EXPECT_EQ(BRWSyncServer::uuid(), service.uuid()); // made once, then kept

    // Starting again replaces port and service; stopping withdraws it.
    slave.start();
    // The count is part of the condition because published() alone could still be true from the
    // first start. A count of 2 with one entry left in the list shows that the first service was
    // replaced, not joined by a second.
    ASSERT_TRUE(waitFor([&] { return FakeDiscovery::publishCount == 2 && slave.published(); }));
    EXPECT_EQ(FakeDiscovery::published.size(), 1u);
    slave.stop();
    EXPECT_TRUE(FakeDiscovery::published.empty());
    EXPECT_FALSE(slave.running());
    EXPECT_EQ(slave.listeningSocket(), nullptr);
}

TEST_F(SyncSides, ListeningSideStartsOnlyOnANetworkAndReportsAFailedPublication)
{
    NotificationLog log;
    BRWSyncSlave &slave = BRWSyncSlave::sharedInstance();
    // An empty address list stands for a computer without a network.
    BRWLocalhostAddresses::setAddressesForTesting(BRWLocalhostAddresses::Addresses {});
    slave.start();
    // There is no event to wait for when nothing should happen, so a late publication gets some
    // time to show itself before its absence is checked.
    SyncTest::settle(100);
    EXPECT_FALSE(slave.running());
    EXPECT_TRUE(FakeDiscovery::published.empty());

    // With one address the start gets past the network condition, so the error that follows comes
    // from the publication.
    BRWLocalhostAddresses::setAddressesForTesting(
        BRWLocalhostAddresses::Addresses { { "wlan0", "192.0.2.11" } });
    FakeDiscovery::failure = "Daemon not running";
    slave.start();
    ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidError] == 1; }));
    // A failed publication must also give up the listening socket, or a port nobody can discover
    // would stay open.
    EXPECT_FALSE(slave.running());
    EXPECT_EQ(slave.listeningSocket(), nullptr);
}

TEST_F(SyncSides, WithoutAnAvahiDaemonPublishingFailsCleanly)
{
    if (QFile::exists("/run/avahi-daemon/socket"))
        GTEST_SKIP() << "an mDNS daemon runs here; the test would publish on the network";
    BRWServiceDiscovery::setFactories(nullptr, nullptr);
    NotificationLog log;
    BRWSyncSlave &slave = BRWSyncSlave::sharedInstance();
    slave.start();
    ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidError] == 1; }));
    EXPECT_FALSE(slave.running());
    BRWSyncMaster browsing;
    browsing.startBrowsing();
    ASSERT_TRUE(waitFor([&] { return log[BRWSyncMasterDidError] == 1; }));
}

TEST_F(SyncSides, BrowsingListsResolvedPeersButNotThisComputer)
{
    NotificationLog log;
    master = std::make_unique<BRWSyncMaster>();
    master->startBrowsing();
    FakeBrowser *browser = FakeDiscovery::browser;
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->browsedType, "_Zymora2._tcp.");

    // This entry carries the program's own UUID in its TXT record, which is how the browsing side
    // can tell it from a peer. It has a usable IPv4 address and port, so nothing else would keep
    // it off the list.
    BRWSyncService own { "This Computer", "_Zymora2._tcp.", "local.", 5000,
        { QHostAddress(QHostAddress::LocalHost) }, { { "UUID", BRWSyncServer::uuid().toUtf8() } } };
    BRWSyncService pocket { "Pocket", "_Zymora2._tcp.", "local.", 5001, { QHostAddress("::1") },
        { { "UUID", "D0000000-0000-4000-8000-00000000000D" }, { "Device", "iPhone" },
            { "CFBundleIdentifier", "com.example.pocket" } } };
    BRWSyncService slow { "Slow", "_Zymora2._tcp.", "local.", 0, {}, {} };
    // Two of the three services can be resolved. "Slow" is left out on purpose, so it stays among
    // the resolving ones.
    browser->resolvable[own.key()] = own;
    browser->resolvable[pocket.key()] = pocket;
    browser->find(own);
    browser->find(pocket);
    browser->find(slow);
    // The expected split is "Pocket" listed and "Slow" still resolving, with this computer in
    // neither list.
    ASSERT_TRUE(
        waitFor([&] { return master->services().size() == 1 && master->resolvingServices().size() == 1; }));
    // Gives this computer's own service a last chance to turn up wrongly before the lists are
    // checked.
    SyncTest::settle(20);
    EXPECT_EQ(master->services()[0].name, "Pocket");
    ASSERT_EQ(log.addedServices.size(), 1u);
    // The partner's identity is its UUID and its bundle identifier joined by a hyphen, the same
    // form as the keys of the "SyncDevices" records.
    EXPECT_EQ(log.addedServices[0]["PartnerID"].toString(),
        "D0000000-0000-4000-8000-00000000000D-com.example.pocket");
    // The TXT value "iPhone" becomes device type 1, while "Mac" in the publishing test gives 0.
    EXPECT_EQ(log.addedServices[0]["Device"].intValue(), 1);

    // An IPv6-only peer is listed but cannot be connected to; an unlisted one neither.
    EXPECT_FALSE(master->connectToService(pocket));
    EXPECT_FALSE(master->connectToService(own));

    // Removing a service that is still resolving is reported as well. Removing this computer's own
    // service is not, since it was in neither list, so the count stays at 1.
    browser->remove(slow);
    EXPECT_EQ(log[BRWSyncMasterDidRemoveService], 1);
    EXPECT_TRUE(master->resolvingServices().empty());
    browser->remove(own);
    EXPECT_EQ(log[BRWSyncMasterDidRemoveService], 1);

    // Aborting with no exchange reports at once and starts over with empty lists.
    master->abort();
    EXPECT_EQ(log[BRWSyncMasterDidAbort], 1);
    EXPECT_TRUE(master->services().empty());
}

TEST_F(SyncSides, ListeningSideAsksAboutNewPartnersAndKeepsTheirRecords)
{
    fillStore();
    NotificationLog log;
    const BRWSyncService service = startSlaveAsPeer();
    // Both ends run in this process, so the peer introduces itself with this program's UUID and
    // bundle identifier, and its record is filed under them.
    const QString id = BRWSyncServer::uuid() + "-com.marrowdale.zymora-mac";
    // The second round repeats the exchange with the same partner and the same items. It shows
    // that a known partner is not asked about again and that nothing is added twice: the library
    // holds 2 items after either round.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        MemorySyncStore peer;
        peer.working.libraries[0].set(uuidFor(2), libraryItem(2, "Vienna", daysAgo(1)));
        peer.addRecipe(recipe(20, "Pocket Lager", daysAgo(1)));
        peer.commitSetUp();
        auto *socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, service.port);
        ASSERT_TRUE(waitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        connecting = std::make_unique<BRWSyncServer>(MTMessageBroker::brokerWithSocket(socket), &peer);
        connecting->setDelegate(&connectingCoordinator);
        connecting->startConversation();
        // Both ends report to this process and raise the completed count by one apiece, so round 1
        // waits for 2 and round 2 for 4.
        ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidFinish] == round && completed >= 2 * round; }));
        EXPECT_EQ(log[BRWSyncSlaveDidConnect], round);
        EXPECT_EQ(log[BRWSyncSlaveDidError] + log[BRWSyncSlaveDidAbort], 0);
        // Only the first exchange with the partner asked the user.
        ASSERT_EQ(AlertService::recorded().size(), 1);
        EXPECT_EQ(AlertService::recorded()[0].title, "New Sync Partner");
        EXPECT_EQ(AlertService::recorded()[0].buttons, (QStringList { "Sync", "Cancel" }));
        const Value record = UserDefaults::standard().object("SyncDevices")[id];
        ASSERT_TRUE(record.isDictionary());
        EXPECT_EQ(record["CFBundleIdentifier"].toString(), "com.marrowdale.zymora-mac");
        // 0.01 of a day is 864 seconds, so the record must have been stamped within about the last
        // quarter of an hour, that is, by this test.
        EXPECT_GT(record["LastSync"].dateValue(), daysAgo(0.01).dateValue());
        EXPECT_EQ(BRWSyncMainStore::sharedInstance().library(0).size(), 2);
        // The listening side must have let go of its engine first, or the next round's connection
        // would meet a side that is still occupied.
        ASSERT_TRUE(waitFor([&] { return BRWSyncSlave::sharedInstance().syncServer() == nullptr; }));
        connecting.reset();
    }
    EXPECT_TRUE(log.slaveStatuses.contains("Sending Fermentables"));
}

TEST_F(SyncSides, RefusedPartnerLeavesRecordsAndStoreAlone)
{
    fillStore();
    NotificationLog log;
    // The returned number is the index of the pressed button in "Sync", "Cancel", so 1 refuses and
    // 0 would accept.
    AlertService::installPresenter([](const AlertService::Alert &) { return 1; }); // "Cancel"
    const BRWSyncService service = startSlaveAsPeer();
    MemorySyncStore peer;
    // The peer offers an item the store lacks, so a merge that went ahead in spite of the refusal
    // would raise the library from 1 item to 2.
    peer.working.libraries[0].set(uuidFor(2), libraryItem(2, "Vienna", daysAgo(1)));
    peer.commitSetUp();
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, service.port);
    ASSERT_TRUE(waitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    connecting = std::make_unique<BRWSyncServer>(MTMessageBroker::brokerWithSocket(socket), &peer);
    connecting->setDelegate(&connectingCoordinator);
    connecting->startConversation();
    // Refusing ends the exchange for both sides, hence two aborts; waiting for both makes sure the
    // peer's store is in its final state when compared below.
    ASSERT_TRUE(waitFor([&] { return log[BRWSyncSlaveDidAbort] >= 1 && aborted >= 2; }));
    EXPECT_EQ(log[BRWSyncSlaveDidFinish] + log[BRWSyncSlaveDidConnect], 0);
    EXPECT_TRUE(UserDefaults::standard().object("SyncDevices").isNull());
    EXPECT_EQ(BRWSyncMainStore::sharedInstance().library(0).size(), 1);
    // The peer's working copy equals its saved one, so the abort left no half-merged changes
    // there.
    EXPECT_TRUE(peer.working == peer.saved);
}

TEST_F(SyncSides, ConnectingSideMergesWithTheChosenPeer)
{
    fillStore();
    NotificationLog log;
    // The peer: an engine listening on 127.0.0.1 over an in-memory store.
    MemorySyncStore peer;
    peer.working.libraries[0].set(uuidFor(2), libraryItem(2, "Vienna", daysAgo(1)));
    peer.addRecipe(recipe(20, "Pocket Lager", daysAgo(1)));
    peer.commitSetUp();
    QTcpServer server;
    // Port 0 lets the system pick a free port; the service below is then built with serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // The handler runs from the event loop, so the peer's engine comes into being during one of
    // the waits below. It does not start the conversation, as that is the connecting side's part.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        listening = std::make_unique<BRWSyncServer>(
            MTMessageBroker::brokerWithSocket(server.nextPendingConnection()), &peer);
        listening->setDelegate(&listeningCoordinator);
    });
    // The IPv6 address comes first on purpose: the connecting side has to pass over it and use the
    // IPv4 one.
    BRWSyncService service { "Pocket", "_Zymora2._tcp.", "local.", server.serverPort(),
        { QHostAddress("::1"), QHostAddress(QHostAddress::LocalHost) },
        { { "UUID", "D0000000-0000-4000-8000-00000000000D" }, { "Device", "iPhone" },
            { "CFBundleIdentifier", "com.example.pocket" } } };
    master = std::make_unique<BRWSyncMaster>();
    master->startBrowsing();
    FakeDiscovery::browser->resolvable[service.key()] = service;
    FakeDiscovery::browser->find(service);
    ASSERT_TRUE(waitFor([&] { return master->services().size() == 1; }));

    ASSERT_TRUE(master->connectToService(service));
    // The peer's own end, in this same process, also reaches the then idle connecting side.
    ASSERT_TRUE(waitFor([&] { return log[BRWSyncMasterDidFinish] >= 1 && peer.saves == 1; }));
    EXPECT_EQ(log[BRWSyncMasterDidConnectToService], 1);
    EXPECT_EQ(log[BRWSyncMasterDidBeginExchange], 1);
    EXPECT_EQ(log[BRWSyncMasterDidError] + log[BRWSyncMasterDidAbort], 0);
    EXPECT_TRUE(AlertService::recorded().isEmpty()); // the user chose the partner
    EXPECT_TRUE(log.masterStatuses.contains("Requesting Indexes"));
    // One fermentable and one recipe from either side make 2 of both here, and the peer's 2 saved
    // recipes show that the merge went both ways.
    EXPECT_EQ(BRWSyncMainStore::sharedInstance().library(0).size(), 2);
    EXPECT_EQ(BRWSyncMainStore::sharedInstance().recipeIndex().size(), 2);
    EXPECT_EQ(peer.saved.recipes.size(), 2);
    // The key holds this program's UUID, not the one in the service's TXT record: the record
    // follows what the peer says of itself in the exchange, and the peer's engine runs in this
    // process.
    const Value record = UserDefaults::standard().object(
        "SyncDevices")[BRWSyncServer::uuid() + "-com.marrowdale.zymora-mac"];
    EXPECT_GT(record["LastSync"].dateValue(), daysAgo(0.01).dateValue());
    // Back to browsing with an empty list.
    EXPECT_TRUE(master->services().empty());
    EXPECT_EQ(master->syncServer(), nullptr);
}

namespace
{
// A peer's end of a connection to the listening side, opened over 127.0.0.1.
bool connectScripted(ScriptedPeer &peer, quint16 port)
{
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, port);
    // On failure the socket has not been handed to a broker yet, so it is deleted here.
    if (!waitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; })) {
        delete socket;
        return false;
    }
    peer.broker = MTMessageBroker::brokerWithSocket(socket);
    peer.broker->setDelegate(&peer.delegate);
    return true;
}
} // namespace

TEST_F(SyncSides, SecondPeerIsTurnedAwayWhileOneIsConnected)
{
    fillStore();
    const BRWSyncService service = startSlaveAsPeer();
    ScriptedPeer first;
    ASSERT_TRUE(connectScripted(first, service.port));
    // The first peer completes its opening before the second connects. That is what gets the
    // second turned away; behind a holder that has not opened, it would wait its turn, as the next
    // test shows.
    ASSERT_TRUE(first.openExchange(peerInfo()));
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, service.port);
    // connectToHost takes the socket out of the unconnected state, so finding it there again means
    // that the attempt or the connection has ended.
    ASSERT_TRUE(waitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
    // The first goes on undisturbed.
    first.send(BRWSyncTagRecipeIndexRequest);
    // An answer to a new request shows that the first exchange is still alive, not merely that its
    // socket is open.
    EXPECT_TRUE(first.awaitTag(BRWSyncTagRecipeIndex));
}

// A stranger that connects and says nothing holds the one connection only for the opening's few
// seconds; the brewer's handheld, connecting meanwhile, is not turned away but takes its turn.
TEST_F(SyncSides, SilentStrangerIsClosedAndThePeerBehindItTakesItsTurn)
{
    // The limit is cut down so that the stranger is dropped well within the 3000 ms waits below.
    BRWSyncServer::setOpeningTimeout(300);
    fillStore();
    const BRWSyncService service = startSlaveAsPeer();
    QTcpSocket stranger;
    stranger.connectToHost(QHostAddress::LocalHost, service.port);
    // The stranger must hold the connection before the handheld arrives, or the handheld could be
    // served first and the test would prove nothing.
    ASSERT_TRUE(waitFor([] { return BRWSyncSlave::sharedInstance().syncServer() != nullptr; }));
    ScriptedPeer handheld;
    ASSERT_TRUE(connectScripted(handheld, service.port));
    // Sent while the stranger may still hold the connection, so the message has to be kept until
    // the handheld's turn comes.
    handheld.send(BRWSyncTagOpen);
    ASSERT_TRUE(waitFor([&] { return stranger.state() == QAbstractSocket::UnconnectedState; }, 3000));
    ASSERT_TRUE(handheld.awaitTag(BRWSyncTagListeningInfo, 3000));
    handheld.send(BRWSyncTagConnectingInfo, peerInfo());
    EXPECT_TRUE(handheld.awaitTag(BRWSyncTagPrepare));
    // Checked last, so that it covers the whole talk: the handheld was kept waiting but not told
    // to abort.
    EXPECT_FALSE(handheld.receivedTag(BRWSyncTagAbort));
}

TEST(SyncStatusText, DotsFollowTheTaskCount)
{
    const struct {
        int tasks;
        const char *listening;
        const char *connecting;
    } cases[] = {
        { 1, "Work", "Work" },
        { 2, "Work..", "Work." },
        { 3, "Work...", "Work" },
        { 4, "Work", "Work..." },
        { 5, "Work.", "Work.." },
    };
    // The two sides number their dots differently. Listening follows the remainder by four from 2
    // on (2 gives two, 3 three, 4 none, 5 one), and a single task has none. Connecting gives one
    // dot for 2, none for 3, three for 4 and two for 5, so neither text can stand in for the
    // other.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tasks);
        EXPECT_EQ(BRWSyncPartners::listeningStatusText("Work", c.tasks), c.listening);
        EXPECT_EQ(BRWSyncPartners::connectingStatusText("Work", c.tasks), c.connecting);
    }
}
