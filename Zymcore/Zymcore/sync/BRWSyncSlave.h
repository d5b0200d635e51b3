// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWServiceDiscovery.h"
#include "sync/BRWSyncServer.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

// The listening side of the sync service, one per process: it listens on a port the system
// picks, publishes "_Zymora2._tcp." in "local." with this device's TXT record, accepts one peer
// at a time, runs the exchange in the answering role, asks the user before syncing with a
// partner it has no record of, keeps the partner records and reports through its exported
// notifications (BRWSyncNotifications.h).
class BRWSyncSlave : public QObject, public BRWSyncServerDelegate
{
    Q_OBJECT
public:
    static BRWSyncSlave &sharedInstance();
    ~BRWSyncSlave() override;

    // Checks the network interfaces (off the main thread) and starts listening and publishing.
    void start();
    void stop();
    void abortSync();

    bool running() const { return m_running; }
    // Only the tests call this and published(): they connect to the port and wait for the publication.
    QTcpServer *listeningSocket() const { return m_listeningSocket.get(); }
    BRWSyncServer *syncServer() const { return m_syncServer; }
    bool published() const { return m_published; }

    // Tests keep the listening socket on 127.0.0.1; the program listens on every IPv4 address.
    static void setListenAddressForTesting(const QHostAddress &address);
    // Exchanges run on this store instead of the program's (null restores it).
    static void setStoreForTesting(BRWSyncDataStore *store);

    // BRWSyncServerDelegate
    void serverStatusMessage(const QString &text, int finished, int ofTasks) override;
    void allowNewSyncPartner(const Value &info, std::function<void(bool)> response) override;
    void approvalTimedOut() override;
    bool prepareForSync() override;
    Value dateLastSyncWithPartner(const Value &info) override;
    Value itemsAtLastSyncWithPartner(const Value &info) override;
    bool exchangeBegins(const Value &info) override;
    void keepItemsAtLastSync(const Value &info, const Value &record) override;
    Value undeliveredToPartner(const Value &info) override;
    void keepUndelivered(const Value &info, const Value &undelivered) override;
    Value presentedToPartner(const Value &info) override;
    void keepPresented(const Value &info, const Value &presented) override;
    void finalizeSyncWithPartner(const Value &info) override;
    void cutSyncKeptWithPartner(const Value &info) override;
    void resetSyncDueToSyncErrorWithPartner(const Value &info) override;

private:
    BRWSyncSlave();
    void checkForWirelessAndStart();
    void startService();
    void stopService();
    void resetAfterSync();
    void acceptConnection();
    // Runs an exchange for the connection (which must be connected); false when it cannot.
    bool startExchange(QTcpSocket *socket);
    void takeWaitingConnection();
    void dropWaitingConnections();
    // Keeps a connection waiting for its turn, when there is room or a silent one gives way.
    bool keepWaiting(QTcpSocket *socket);
    // A waiting connection spoke: a connection that has said nothing gives way to it.
    void waitingPeerSpoke();
    void publicationFailed(const QString &reason);

    std::unique_ptr<QTcpServer> m_listeningSocket;
    QPointer<QTcpSocket> m_connectionSocket;
    QPointer<BRWSyncServer> m_syncServer;
    QPointer<BRWSyncServer> m_stoppedEngine;
    std::unique_ptr<BRWServicePublisher> m_netService;
    bool m_running = false;
    bool m_published = false;
    int m_generation = 0; // a stop makes pending interface look-ups void
    quint64 m_approvalAlert = 0; // the question about a new partner, while it is showing
    bool m_asking = false; // that question's loop runs under the engine's own stack
    QPointer<BRWSyncServer> m_retiredEngine; // ended while asking: it goes once the question returns
    bool m_approvalTimedOut = false;
    // Connections that came while the current one had not yet said who it is: they wait, since a
    // stranger that stays silent must not keep the brewer's handheld out. One that speaks goes
    // before the silent ones, and takes the place of a current one that has said nothing; one
    // that stays silent is closed after the opening's deadline, or sooner when a newcomer needs
    // its room.
    std::vector<QPointer<QTcpSocket>> m_waitingSockets;
    Value m_syncPartnersDict = Value::dictionary();
};
