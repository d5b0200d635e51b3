// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncSlave.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "sync/BRWLocalhostAddresses.h"
#include "sync/BRWSyncNotifications.h"
#include "sync/BRWSyncPartners.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcSync)

namespace
{
QHostAddress gListenAddress = QHostAddress(QHostAddress::AnyIPv4);
BRWSyncDataStore *gStore = nullptr; // the program's store
const QString kServiceType = QStringLiteral("_Zymora2._tcp.");
const QString kServiceDomain = QStringLiteral("local.");
// Connections kept waiting behind one whose opening is still pending: enough for the brewer's own
// devices, few enough that a flood of connections holds nothing.
constexpr size_t kMaxWaitingConnections = 4;
// What a waiting connection may send before its turn: the opening's few hundred bytes, with room
// to spare. TCP holds back the rest, so four waiting strangers hold at most 256 KiB here.
constexpr qint64 kWaitingReadLimit = 64 * 1024;
} // namespace

void BRWSyncSlave::setListenAddressForTesting(const QHostAddress &address)
{
    gListenAddress = address;
}

void BRWSyncSlave::setStoreForTesting(BRWSyncDataStore *store)
{
    gStore = store;
}

BRWSyncSlave &BRWSyncSlave::sharedInstance()
{
    static BRWSyncSlave *slave = new BRWSyncSlave(); // lives as long as the process
    return *slave;
}

BRWSyncSlave::BRWSyncSlave()
{
    auto &center = NotificationCenter::defaultCenter();
    // The end of another engine's exchange (this computer syncing as connecting side) resets an
    // idle listening side, but never tears down an exchange of its own that is still running.
    // An engine that stop() aborted has been reported already.
    auto foreign = [this](const Notification &n) {
        return (m_syncServer && n.sender != m_syncServer.data())
            || (m_stoppedEngine && n.sender == m_stoppedEngine.data());
    };
    center.addObserver(
        this, SyncVocabulary::SyncCompletedNotification, nullptr, [this, foreign](const Notification &n) {
            if (!foreign(n))
                resetAfterSync();
        });
    center.addObserver(
        this, SyncVocabulary::SyncErroredNotification, nullptr, [this, foreign](const Notification &n) {
            if (!foreign(n))
                resetAfterSync();
        });
    center.addObserver(
        this, SyncVocabulary::SyncAbortedNotification, nullptr, [this, foreign](const Notification &n) {
            if (foreign(n))
                return;
            const bool own = m_syncServer != nullptr;
            const bool timedOut = own && m_approvalTimedOut;
            resetAfterSync();
            const Value reason = own ? n.userInfo[SyncVocabulary::FailureReasonKey] : Value();
            Value info;
            if (reason.isString())
                info = Value::dictionary({ { BRWSyncFailureReason, reason } });
            else if (timedOut)
                info = Value::dictionary({ { BRWSyncSlaveStatus,
                    Localized_String(QStringLiteral("The partner's request timed out")) } });
            NotificationCenter::defaultCenter().post(BRWSyncSlaveDidAbort, this, info);
        });
}

BRWSyncSlave::~BRWSyncSlave()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    stopService();
}

void BRWSyncSlave::start()
{
    checkForWirelessAndStart();
}

void BRWSyncSlave::checkForWirelessAndStart()
{
    const int generation = m_generation;
    BRWLocalhostAddresses::getLocalhostAddressWithCompletion(
        this, [this, generation](const BRWLocalhostAddresses::Addresses &addresses) {
            // Only a computer on a network can be found by a peer; a stop meanwhile wins.
            if (!addresses.isEmpty() && generation == m_generation)
                startService();
        });
}

void BRWSyncSlave::startService()
{
    m_running = true;
    if (m_listeningSocket)
        m_listeningSocket->close();
    if (m_netService)
        m_netService->stop();
    m_netService.reset();
    m_published = false;
    m_listeningSocket = std::make_unique<QTcpServer>();
    m_listeningSocket->setMaxPendingConnections(1);
    connect(m_listeningSocket.get(), &QTcpServer::newConnection, this, &BRWSyncSlave::acceptConnection);
    if (!m_listeningSocket->listen(gListenAddress, 0)) {
        qCWarning(lcSync) << "cannot listen for sync partners:" << m_listeningSocket->errorString();
        m_listeningSocket.reset();
        return;
    }
    BRWSyncService service;
    service.type = kServiceType;
    service.domain = kServiceDomain;
    service.port = m_listeningSocket->serverPort();
    service.txt.insert(BRWRecordKeys::UUID, BRWSyncServer::uuid().toUtf8());
    service.txt.insert(QStringLiteral("Device"), BRWSyncService::deviceTypeText(0));
    service.txt.insert(QStringLiteral("CFBundleIdentifier"), QByteArrayLiteral("com.marrowdale.zymora-mac"));
    m_netService = BRWServiceDiscovery::makePublisher();
    connect(m_netService.get(), &BRWServicePublisher::didPublish, this, [this] { m_published = true; });
    connect(m_netService.get(), &BRWServicePublisher::didNotPublish, this, &BRWSyncSlave::publicationFailed);
    m_netService->publish(service);
}

void BRWSyncSlave::publicationFailed(const QString &reason)
{
    // Without the published service no peer can find this computer: stop, and say why.
    qCWarning(lcSync) << "the sync service could not be published:" << reason;
    stopService();
    NotificationCenter::defaultCenter().post(BRWSyncSlaveDidError, this,
        Value::dictionary({ { BRWSyncSlaveStatus,
            Localized_String(QStringLiteral("Sync is not available: %@"))
                .replace(QStringLiteral("%@"), reason) } }));
}

void BRWSyncSlave::stop()
{
    stopService();
}

void BRWSyncSlave::stopService()
{
    ++m_generation;
    m_running = false;
    // An exchange at its end is kept whole first, as the partner already holds it.
    if (m_syncServer && m_syncServer->settling())
        m_syncServer->abortSync();
    // An exchange still running is aborted first, which rolls its changes back at once, so that
    // whatever saves next (the save at quit) never stores half an exchange.
    const bool aborting = m_syncServer && !m_syncServer->ended();
    if (aborting) {
        m_syncServer->setDelegate(nullptr);
        m_stoppedEngine = m_syncServer;
        m_syncServer->abortSync();
    }
    resetAfterSync();
    dropWaitingConnections();
    if (aborting)
        NotificationCenter::defaultCenter().post(BRWSyncSlaveDidAbort, this);
    if (m_listeningSocket) {
        m_listeningSocket->disconnect(this);
        m_listeningSocket->close();
        m_listeningSocket.reset();
    }
    if (m_netService) {
        m_netService->disconnect(this);
        m_netService->stop();
        m_netService.reset();
    }
    m_published = false;
}

void BRWSyncSlave::abortSync()
{
    if (m_syncServer)
        m_syncServer->abortSync();
}

void BRWSyncSlave::acceptConnection()
{
    while (m_listeningSocket && m_listeningSocket->hasPendingConnections()) {
        QTcpSocket *socket = m_listeningSocket->nextPendingConnection();
        if (m_connectionSocket || m_syncServer) {
            // One partner at a time: a second one is turned away without disturbing the first,
            // unless the first has not yet said who it is; then it waits for that opening's end
            // (which has a short deadline of its own).
            const bool openingPending = m_syncServer && !m_syncServer->openingFinished();
            if (openingPending && keepWaiting(socket))
                continue;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        startExchange(socket);
    }
}

bool BRWSyncSlave::startExchange(QTcpSocket *socket)
{
    socket->setReadBufferSize(0); // the broker bounds what it reads by the frame limits
    auto broker = MTMessageBroker::brokerWithSocket(socket);
    if (!broker) {
        socket->deleteLater();
        return false;
    }
    m_connectionSocket = socket;
    m_approvalTimedOut = false;
    auto *server = new BRWSyncServer(std::move(broker), gStore);
    server->setDelegate(this);
    m_syncServer = server;
    return true;
}

namespace
{
bool hasSpoken(const QPointer<QTcpSocket> &socket)
{
    return socket && socket->bytesAvailable() > 0;
}
} // namespace

bool BRWSyncSlave::keepWaiting(QTcpSocket *socket)
{
    std::erase_if(m_waitingSockets, [](const QPointer<QTcpSocket> &waiting) { return !waiting; });
    if (m_waitingSockets.size() >= kMaxWaitingConnections) {
        // The connection that has been silent longest gives way, so that no number of silent
        // strangers locks the brewer's handheld out.
        const auto silent = std::find_if(m_waitingSockets.begin(), m_waitingSockets.end(),
            [](const QPointer<QTcpSocket> &waiting) { return !hasSpoken(waiting); });
        if (silent == m_waitingSockets.end())
            return false;
        (*silent)->abort();
        (*silent)->deleteLater();
        m_waitingSockets.erase(silent);
    }
    socket->setReadBufferSize(kWaitingReadLimit);
    m_waitingSockets.emplace_back(socket);
    connect(socket, &QTcpSocket::readyRead, this, &BRWSyncSlave::waitingPeerSpoke);
    // A waiting stranger that says nothing is closed after the opening's deadline, as the
    // current one is.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(BRWSyncServer::openingTimeout(), socket, [this, guarded] {
        const auto waiting = std::find(m_waitingSockets.begin(), m_waitingSockets.end(), guarded);
        if (waiting == m_waitingSockets.end() || hasSpoken(guarded))
            return;
        m_waitingSockets.erase(waiting);
        guarded->abort();
        guarded->deleteLater();
    });
    return true;
}

void BRWSyncSlave::waitingPeerSpoke()
{
    if (m_syncServer && !m_syncServer->openingFinished() && !m_syncServer->heardFromPartner()) {
        // The current connection has said nothing: it is closed, and the end of its exchange
        // gives the turn to one that spoke.
        m_syncServer->abortSync();
        return;
    }
    if (!m_syncServer && !m_connectionSocket)
        takeWaitingConnection();
}

void BRWSyncSlave::takeWaitingConnection()
{
    if (m_asking)
        return; // the question's end takes the turn
    while (!m_syncServer && !m_connectionSocket && !m_waitingSockets.empty()) {
        // One that has spoken goes before those that have said nothing.
        auto next = std::find_if(m_waitingSockets.begin(), m_waitingSockets.end(), hasSpoken);
        if (next == m_waitingSockets.end())
            next = m_waitingSockets.begin();
        QPointer<QTcpSocket> socket = *next;
        m_waitingSockets.erase(next);
        if (socket && startExchange(socket))
            return;
    }
}

void BRWSyncSlave::dropWaitingConnections()
{
    for (const QPointer<QTcpSocket> &socket : m_waitingSockets)
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    m_waitingSockets.clear();
}

void BRWSyncSlave::resetAfterSync()
{
    m_connectionSocket = nullptr; // the broker owns it and closes it with the engine
    if (m_syncServer) {
        m_syncServer->setDelegate(nullptr);
        if (m_asking) {
            // The approval question's loop runs on top of the engine's own stack (its broker is
            // delivering the message that asked): deleting the engine there, even later from that
            // loop, would pull the broker and socket out from under it. It goes once the
            // question has returned.
            m_retiredEngine = m_syncServer;
        } else {
            // The engine may be reporting right now: it goes once it has returned.
            m_syncServer->deleteLater();
        }
        m_syncServer = nullptr;
    }
    // A connection that waited behind this one gets its turn once this one is gone.
    if (!m_waitingSockets.empty())
        QTimer::singleShot(0, this, &BRWSyncSlave::takeWaitingConnection);
}

void BRWSyncSlave::serverStatusMessage(const QString &text, int, int ofTasks)
{
    NotificationCenter::defaultCenter().post(BRWSyncSlaveDidChangeStatus, this,
        Value::dictionary({ { BRWSyncSlaveStatus, BRWSyncPartners::listeningStatusText(text, ofTasks) } }));
}

void BRWSyncSlave::allowNewSyncPartner(const Value &info, std::function<void(bool)> response)
{
    m_syncPartnersDict = BRWSyncPartners::loadRecords();
    if (BRWSyncPartners::addRecord(m_syncPartnersDict, info)) {
        response(true);
        return;
    }
    AlertService::Alert question { Localized_String(QStringLiteral("New Sync Partner")),
        Localized_String(
            QStringLiteral("Another device wants to sync with this device. Do you want to allow that?")),
        { Localized_String(QStringLiteral("Sync")), Localized_String(QStringLiteral("Cancel")) },
        AlertService::Style::Informational, 1 };
    question.id = AlertService::makeId();
    m_approvalAlert = question.id;
    m_asking = true;
    const int choice = AlertService::show(question);
    m_asking = false;
    m_approvalAlert = 0;
    response(choice == 0);
    // An exchange that ended while the question was open is torn down only now, back on the
    // engine's own level of the event loop.
    if (m_retiredEngine) {
        m_retiredEngine->deleteLater();
        m_retiredEngine = nullptr;
        if (!m_waitingSockets.empty())
            QTimer::singleShot(0, this, &BRWSyncSlave::takeWaitingConnection);
    }
}

void BRWSyncSlave::approvalTimedOut()
{
    // The question outlived the partner's wait: it goes, and the sheet says why.
    m_approvalTimedOut = true;
    if (m_approvalAlert)
        AlertService::dismiss(m_approvalAlert);
}

bool BRWSyncSlave::prepareForSync()
{
    Value info;
    if (m_syncServer)
        info = Value::dictionary({ { BRWSyncPartnerInfo, m_syncServer->partnerInfo() } });
    NotificationCenter::defaultCenter().post(BRWSyncSlaveDidConnect, this, info);
    BRWSyncPartners::storeRecordsIfChanged(m_syncPartnersDict);
    return true;
}

Value BRWSyncSlave::dateLastSyncWithPartner(const Value &info)
{
    return BRWSyncPartners::lastSync(info);
}

Value BRWSyncSlave::itemsAtLastSyncWithPartner(const Value &info)
{
    return BRWSyncPartners::itemsAtLastSync(info);
}

bool BRWSyncSlave::exchangeBegins(const Value &info)
{
    return BRWSyncPartners::beginExchange(info);
}

Value BRWSyncSlave::undeliveredToPartner(const Value &info)
{
    return BRWSyncPartners::undelivered(info);
}

void BRWSyncSlave::keepUndelivered(const Value &info, const Value &undelivered)
{
    BRWSyncPartners::setUndelivered(info, undelivered);
}

Value BRWSyncSlave::presentedToPartner(const Value &info)
{
    return BRWSyncPartners::presented(info);
}

void BRWSyncSlave::keepPresented(const Value &info, const Value &presented)
{
    BRWSyncPartners::setPresented(info, presented);
}

void BRWSyncSlave::keepItemsAtLastSync(const Value &info, const Value &record)
{
    BRWSyncPartners::setItemsAtLastSync(info, record);
}

void BRWSyncSlave::finalizeSyncWithPartner(const Value &info)
{
    BRWSyncPartners::setLastSyncNow(info);
    NotificationCenter::defaultCenter().post(BRWSyncSlaveDidFinish, this);
}

void BRWSyncSlave::cutSyncKeptWithPartner(const Value &info)
{
    // Ended here though cut off: the window hears of it as of an abort, with the reason.
    BRWSyncPartners::setLastSyncNow(info);
}

void BRWSyncSlave::resetSyncDueToSyncErrorWithPartner(const Value &info)
{
    BRWSyncPartners::removeRecord(info);
    NotificationCenter::defaultCenter().post(BRWSyncSlaveDidError, this);
}
