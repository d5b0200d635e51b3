// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWServiceDiscovery.h"
#include "sync/BRWSyncServer.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <memory>
#include <vector>

// The connecting side of the sync service: browses for "_Zymora2._tcp." peers, resolves each
// (10 s at most), lists them except this device's own service, connects to the one the user
// chooses over IPv4 and runs the exchange in the merging role. It allows every partner it
// connects to (the user chose it) and reports through its exported notifications.
class BRWSyncMaster : public QObject, public BRWSyncServerDelegate
{
    Q_OBJECT
public:
    static constexpr int kResolveTimeoutMs = 10000;
    static constexpr int kConnectTimeoutMs = 10000;

    BRWSyncMaster();
    ~BRWSyncMaster() override;

    void startBrowsing();
    // Whether a connection attempt to the listed service has started.
    bool connectToService(const BRWSyncService &service);
    void abort();

    const std::vector<BRWSyncService> &services() const { return m_services; }
    // Only the tests call this: they check a found service waits here while it is resolved.
    const std::vector<BRWSyncService> &resolvingServices() const { return m_resolvingServices; }
    BRWSyncServer *syncServer() const { return m_syncServer; }
    bool isConnecting() const { return m_socket != nullptr; }

    // The user information of BRWSyncMasterDidAddService and BRWSyncMasterDidConnectToService.
    static Value serviceDescription(const BRWSyncService &service);

    // BRWSyncServerDelegate
    void serverStatusMessage(const QString &text, int finished, int ofTasks) override;
    void allowNewSyncPartner(const Value &info, std::function<void(bool)> response) override;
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
    void resetSyncDueToSyncErrorWithPartner(const Value &info) override;

private:
    void serviceFound(const BRWSyncService &service);
    void serviceRemoved(const BRWSyncService &service);
    void serviceResolved(const BRWSyncService &service);
    void serviceNotResolved(const BRWSyncService &service);
    void tryNextAddress();
    void socketConnected();
    void socketFailed();
    void resetAfterSync();
    void syncEnded(const QString &notification, const Value &userInfo = Value());
    void dropSocket();

    std::vector<BRWSyncService> m_services;
    std::vector<BRWSyncService> m_resolvingServices;
    std::unique_ptr<BRWServiceBrowser> m_browser;
    std::optional<BRWSyncService> m_connectedService;
    QList<QHostAddress> m_addressesToTry;
    QPointer<QTcpSocket> m_socket;
    QPointer<BRWSyncServer> m_syncServer;
    Value m_syncPartnersDict = Value::dictionary();
};
