// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncMaster.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "sync/BRWSyncNotifications.h"
#include "sync/BRWSyncPartners.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcSync)

namespace
{

// What startBrowsing asks the browser for; a partner is found only if it advertises this very
// type. The "local." domain is that of multicast DNS, which keeps the search to the local network.
const QString kServiceType = QStringLiteral("_Zymora2._tcp.");
const QString kServiceDomain = QStringLiteral("local.");

// Compares by key alone, so an entry goes even if its addresses or port have changed since. The
// answer tells whether there was one, which serviceResolved uses to spot a service removed while
// it was being resolved.
bool removeService(std::vector<BRWSyncService> &list, const BRWSyncService &service)
{
    const auto it = std::remove_if(
        list.begin(), list.end(), [&](const BRWSyncService &s) { return s.key() == service.key(); });
    const bool held = it != list.end();
    list.erase(it, list.end());
    return held;
}

} // namespace

BRWSyncMaster::BRWSyncMaster()
{
    auto &center = NotificationCenter::defaultCenter();
    // Every engine's end resets an idle connecting side; one in the middle of its own exchange
    // ignores the ends of other engines.
    const std::pair<QString, QString> ends[]
        = { { SyncVocabulary::SyncAbortedNotification, BRWSyncMasterDidAbort },
              { SyncVocabulary::SyncCompletedNotification, BRWSyncMasterDidFinish },
              { SyncVocabulary::SyncErroredNotification, BRWSyncMasterDidError } };
    for (const auto &[internal, exported] : ends)
        center.addObserver(this, internal, nullptr, [this, exported = exported](const Notification &n) {
            if (m_syncServer && n.sender != m_syncServer.data())
                return;
            // Why its own exchange failed goes on to the application.
            const Value reason = m_syncServer ? n.userInfo[SyncVocabulary::FailureReasonKey] : Value();
            syncEnded(exported,
                reason.isString() ? Value::dictionary({ { BRWSyncFailureReason, reason } }) : Value());
        });
}

BRWSyncMaster::~BRWSyncMaster()
{
    // First of all, so that no notice posted while the rest is taken down calls back into an
    // object being destroyed. For the same reason the browser is disconnected before it stops, and
    // the engine loses its delegate before it is deleted.
    NotificationCenter::defaultCenter().removeObserver(this);
    dropSocket();
    if (m_browser) {
        m_browser->disconnect(this);
        m_browser->stop();
    }
    if (m_syncServer) {
        m_syncServer->setDelegate(nullptr);
        delete m_syncServer.data();
    }
}

// What observers are told of a service. Addresses and port are left out: connectToService takes
// them from its own list, where it finds the service by key.
Value BRWSyncMaster::serviceDescription(const BRWSyncService &service)
{
    return Value::dictionary({ { BRWRecordKeys::Name, service.name }, { BRWRecordKeys::Type, service.type },
        { "Domain", service.domain }, { BRWRecordKeys::UUID, service.uuid() },
        { "CFBundleIdentifier", service.bundleIdentifier() }, { "Device", service.deviceType() },
        { "PartnerID", service.partnerID() } });
}

void BRWSyncMaster::startBrowsing()
{
    m_services.clear();
    m_resolvingServices.clear();
    // The browser and its connections are made once and kept for later calls, as resetAfterSync
    // comes here after each exchange; connecting again would run every slot twice for one signal.
    if (!m_browser) {
        m_browser = BRWServiceDiscovery::makeBrowser();
        connect(m_browser.get(), &BRWServiceBrowser::didFindService, this, &BRWSyncMaster::serviceFound);
        connect(m_browser.get(), &BRWServiceBrowser::didRemoveService, this, &BRWSyncMaster::serviceRemoved);
        connect(m_browser.get(), &BRWServiceBrowser::didResolve, this, &BRWSyncMaster::serviceResolved);
        connect(m_browser.get(), &BRWServiceBrowser::didNotResolve, this, &BRWSyncMaster::serviceNotResolved);
        connect(m_browser.get(), &BRWServiceBrowser::didFail, this, [this](const QString &reason) {
            qCWarning(lcSync) << "cannot look for sync partners:" << reason;
            // Only told, without resetAfterSync: that would start browsing again at once and could
            // fail the same way over and over.
            NotificationCenter::defaultCenter().post(BRWSyncMasterDidError, this,
                Value::dictionary({ { BRWSyncMasterStatus,
                    Localized_String(QStringLiteral("Sync is not available: %@"))
                        .replace(QStringLiteral("%@"), reason) } }));
        });
    }
    m_browser->browse(kServiceType, kServiceDomain);
}

void BRWSyncMaster::serviceFound(const BRWSyncService &service)
{
    // A service reported again while still being resolved replaces its entry, so that it is
    // pending only once.
    removeService(m_resolvingServices, service);
    m_resolvingServices.push_back(service);
    m_browser->resolve(service, kResolveTimeoutMs);
}

void BRWSyncMaster::serviceResolved(const BRWSyncService &service)
{
    if (!removeService(m_resolvingServices, service))
        return; // removed meanwhile
    if (service.uuid() == BRWSyncServer::uuid())
        return; // this computer's own listening service
    // A service resolved again takes the place of its old entry, with its new addresses. The
    // notice below is posted then too, so an observer can be told of the same service more than
    // once.
    removeService(m_services, service);
    m_services.push_back(service);
    NotificationCenter::defaultCenter().post(BRWSyncMasterDidAddService, this,
        Value::dictionary({ { BRWSyncMasterServiceKey, serviceDescription(service) } }));
}

void BRWSyncMaster::serviceNotResolved(const BRWSyncService &service)
{
    removeService(m_resolvingServices, service);
}

void BRWSyncMaster::serviceRemoved(const BRWSyncService &service)
{
    // Only an exchange that has its engine is aborted; while the socket is still connecting, the
    // attempt runs on to its own success, error or timeout.
    if (m_connectedService && m_connectedService->key() == service.key() && m_syncServer)
        m_syncServer->abortSync();
    const bool resolving = removeService(m_resolvingServices, service);
    const bool listed = removeService(m_services, service);
    if (resolving || listed)
        NotificationCenter::defaultCenter().post(BRWSyncMasterDidRemoveService, this);
}

// True means only that an attempt has begun; BRWSyncMasterDidConnectToService tells that it
// succeeded. It is refused while an engine exists, so there is one exchange at a time from this
// side.
bool BRWSyncMaster::connectToService(const BRWSyncService &service)
{
    const auto listed = std::find_if(m_services.begin(), m_services.end(),
        [&](const BRWSyncService &s) { return s.key() == service.key(); });
    if (listed == m_services.end() || m_syncServer)
        return false;
    dropSocket();
    m_addressesToTry.clear();
    for (const QHostAddress &address : listed->addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            m_addressesToTry << address;
    if (m_addressesToTry.isEmpty() || listed->port == 0)
        return false;
    // A copy, since startBrowsing empties m_services while the connection still needs the port and
    // the description.
    m_connectedService = *listed;
    tryNextAddress();
    return true;
}

// Each call uses up one address, so the attempts end: with two addresses, a failure of the first
// leads to the second, and a failure of that one finds the list empty and goes back to browsing.
void BRWSyncMaster::tryNextAddress()
{
    dropSocket();
    if (m_addressesToTry.isEmpty() || !m_connectedService) {
        resetAfterSync();
        return;
    }
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, &BRWSyncMaster::socketConnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &BRWSyncMaster::socketFailed);
    socket->connectToHost(m_addressesToTry.takeFirst(), m_connectedService->port);
    // An address that swallows the connection request must not keep the user waiting.
    QTimer::singleShot(kConnectTimeoutMs, socket, [this, socket] {
        // The socket is the timer's context, so the timer dies with it. Once socketConnected has
        // cleared m_socket, or another attempt has replaced it, the comparison fails and a late
        // timeout does nothing.
        if (m_socket == socket && socket->state() != QAbstractSocket::ConnectedState)
            socketFailed();
    });
}

// Queued because this is reached from the socket's own signal, and tryNextAddress begins by
// dropping that socket.
void BRWSyncMaster::socketFailed()
{
    // Before the broker took the socket over: try the next address, or go back to browsing.
    QMetaObject::invokeMethod(this, &BRWSyncMaster::tryNextAddress, Qt::QueuedConnection);
}

void BRWSyncMaster::socketConnected()
{
    QTcpSocket *socket = m_socket;
    // Given up before the handover, so that dropSocket, which resetAfterSync calls, can no longer
    // abort a connection the broker is using.
    m_socket = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    auto broker = MTMessageBroker::brokerWithSocket(socket);
    if (!broker || m_syncServer) {
        socket->deleteLater();
        resetAfterSync();
        return;
    }
    auto *server = new BRWSyncServer(std::move(broker));
    // Set before the conversation starts, as the engine asks its delegate about the partner and
    // its records.
    server->setDelegate(this);
    m_syncServer = server;
    server->startConversation();
    NotificationCenter::defaultCenter().post(BRWSyncMasterDidConnectToService, this,
        Value::dictionary({ { BRWSyncMasterServiceKey, serviceDescription(*m_connectedService) } }));
}

// A running exchange is ended by its engine, whose notice comes back through the constructor's
// observer as BRWSyncMasterDidAbort. With no exchange running, say while a socket is still
// connecting, no engine would post one, so the end is declared here.
void BRWSyncMaster::abort()
{
    if (m_syncServer && m_syncServer->syncing())
        m_syncServer->abortSync();
    else
        syncEnded(BRWSyncMasterDidAbort);
}

void BRWSyncMaster::dropSocket()
{
    if (m_socket) {
        // Disconnected before the abort, so that closing the socket does not count as a failed
        // attempt and start the next address.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void BRWSyncMaster::resetAfterSync()
{
    if (m_syncServer && m_syncServer->syncing())
        m_syncServer->abortSync();
    dropSocket();
    m_addressesToTry.clear();
    m_connectedService.reset();
    if (m_browser) {
        m_browser->stop();
    }
    if (m_syncServer) {
        m_syncServer->setDelegate(nullptr);
        // Deleted later, not now: this can run inside a notice the engine itself is posting.
        // Clearing the pointer at once lets connectToService accept a new partner.
        m_syncServer->deleteLater();
        m_syncServer = nullptr;
    }
    startBrowsing();
}

void BRWSyncMaster::syncEnded(const QString &notification, const Value &userInfo)
{
    // Reset before the notice, so that an observer acting on it finds no engine or socket left
    // over.
    resetAfterSync();
    NotificationCenter::defaultCenter().post(notification, this, userInfo);
}

void BRWSyncMaster::serverStatusMessage(const QString &text, int, int ofTasks)
{
    NotificationCenter::defaultCenter().post(BRWSyncMasterDidChangeStatus, this,
        Value::dictionary({ { BRWSyncMasterStatus, BRWSyncPartners::connectingStatusText(text, ofTasks) } }));
}

void BRWSyncMaster::allowNewSyncPartner(const Value &info, std::function<void(bool)> response)
{
    // The new partner is added in memory only; prepareForSync stores it, so a conversation that
    // ends before that leaves the stored records as they were.
    m_syncPartnersDict = BRWSyncPartners::loadRecords();
    BRWSyncPartners::addRecord(m_syncPartnersDict, info);
    response(true); // the user chose this partner
}

bool BRWSyncMaster::prepareForSync()
{
    NotificationCenter::defaultCenter().post(BRWSyncMasterDidBeginExchange, this);
    BRWSyncPartners::storeRecordsIfChanged(m_syncPartnersDict);
    return true;
}

Value BRWSyncMaster::dateLastSyncWithPartner(const Value &info)
{
    return BRWSyncPartners::lastSync(info);
}

Value BRWSyncMaster::itemsAtLastSyncWithPartner(const Value &info)
{
    return BRWSyncPartners::itemsAtLastSync(info);
}

bool BRWSyncMaster::exchangeBegins(const Value &info)
{
    return BRWSyncPartners::beginExchange(info);
}

// Reads back what keepUndelivered stored for this partner in an earlier exchange;
// presentedToPartner and keepPresented are paired in the same way.
Value BRWSyncMaster::undeliveredToPartner(const Value &info)
{
    return BRWSyncPartners::undelivered(info);
}

void BRWSyncMaster::keepUndelivered(const Value &info, const Value &undelivered)
{
    BRWSyncPartners::setUndelivered(info, undelivered);
}

Value BRWSyncMaster::presentedToPartner(const Value &info)
{
    return BRWSyncPartners::presented(info);
}

void BRWSyncMaster::keepPresented(const Value &info, const Value &presented)
{
    BRWSyncPartners::setPresented(info, presented);
}

void BRWSyncMaster::keepItemsAtLastSync(const Value &info, const Value &record)
{
    BRWSyncPartners::setItemsAtLastSync(info, record);
}

void BRWSyncMaster::finalizeSyncWithPartner(const Value &info)
{
    BRWSyncPartners::setLastSyncNow(info);
}

// Takes the partner's record away, where finalizeSyncWithPartner would date it.
void BRWSyncMaster::resetSyncDueToSyncErrorWithPartner(const Value &info)
{
    BRWSyncPartners::removeRecord(info);
}
