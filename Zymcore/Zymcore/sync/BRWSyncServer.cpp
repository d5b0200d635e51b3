// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's opening, dispatch, item handling, end and abort; the steps of each role are in
// BRWSyncConnectingRole.cpp and BRWSyncListeningRole.cpp.
#include "sync/BRWSyncServer.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/ImageResizing.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/Safety.h"
#include "calculations/TextBounds.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ValueBounds.h"
#include "platform/WorkerThreads.h"
#include "sync/BRWSyncMainStore.h"
#include "sync/BRWSyncPayloads.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <limits>
#include <set>

Q_LOGGING_CATEGORY(lcSync, "zymora.sync")

namespace
{
std::atomic<int> gIdleTimeout { 120000 };
std::atomic<int> gAbortTimeout { 5000 };
std::atomic<int> gApprovalTimeout { 60000 };
std::atomic<int> gOpeningTimeout { 5000 };
// A thousand recipes' index is read, merged and coded in some 50 ms: smaller work is done at once.
std::atomic<qsizetype> gLargeWork { 1000 };

// Until the partner is approved only the opening travels: bare tags and the device information
// (two identities, a bundle name and a version), a few hundred bytes as a keyed archive. A larger
// frame from a stranger is refused before it is read, so nobody unapproved makes this side parse
// megabytes; 64 KiB leaves an honest peer ample room.
constexpr quint64 kOpeningFrameLimit = 64 * 1024;

// Every engine alive on the main thread, for the abort at quit (main thread only; a stand-in for
// another device in a test or benchmark may run its engine on a thread of its own).
bool onMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

std::set<BRWSyncServer *> &liveEngines()
{
    static std::set<BRWSyncServer *> engines;
    return engines;
}

QString bundleIdentifier()
{
    return QStringLiteral("com.marrowdale.zymora-mac");
}

} // namespace

int BRWSyncServer::idleTimeout()
{
    return gIdleTimeout.load();
}

void BRWSyncServer::setIdleTimeout(int ms)
{
    gIdleTimeout.store(ms);
}

int BRWSyncServer::abortTimeout()
{
    return gAbortTimeout.load();
}

void BRWSyncServer::setAbortTimeout(int ms)
{
    gAbortTimeout.store(ms);
}

int BRWSyncServer::approvalTimeout()
{
    return gApprovalTimeout.load();
}

void BRWSyncServer::setApprovalTimeout(int ms)
{
    gApprovalTimeout.store(ms);
}

int BRWSyncServer::openingTimeout()
{
    return gOpeningTimeout.load();
}

void BRWSyncServer::setOpeningTimeout(int ms)
{
    gOpeningTimeout.store(ms);
}

qsizetype BRWSyncServer::largeWork()
{
    return gLargeWork.load();
}

void BRWSyncServer::setLargeWork(qsizetype entries)
{
    gLargeWork.store(entries);
}

void BRWSyncServer::abortRunningExchanges()
{
    const std::set<BRWSyncServer *> engines = liveEngines();
    for (BRWSyncServer *engine : engines)
        if (liveEngines().count(engine) && (!engine->ended() || engine->settling()))
            engine->abortSync();
}

bool BRWSyncServer::exchangeRunning()
{
    for (const BRWSyncServer *engine : liveEngines())
        if (!engine->ended() || engine->settling())
            return true;
    return false;
}

BRWSyncServer::BRWSyncServer(std::unique_ptr<MTMessageBroker> broker, BRWSyncDataStore *store)
    : m_broker(std::move(broker))
    , m_store(store ? store : &BRWSyncMainStore::sharedInstance())
    , m_items(*m_store)
    , m_identities(*m_store, [this] {
        // As last read, unless an item was stored or deleted since.
        return m_ownRecipeIndex.isDictionary() && !m_itemsChanged ? m_ownRecipeIndex : m_store->recipeIndex();
    })
{
    if (m_broker) {
        m_broker->setDelegate(this);
        m_broker->setFrameLengthLimit(kOpeningFrameLimit);
    }
    // A connected peer that says nothing would hold this side's only connection for ever.
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        qCWarning(lcSync) << "the sync partner stopped answering";
        abortSync();
    });
    restartIdleTimer();
    // A peer that keeps talking without ever being approved would hold the connection for ever:
    // the approval has a deadline of its own that no message extends.
    m_approvalTimer.setSingleShot(true);
    connect(&m_approvalTimer, &QTimer::timeout, this, [this] {
        if (m_prepared || m_ended)
            return;
        qCWarning(lcSync) << "the sync partner was not approved in time";
        if (m_asking && m_delegate)
            m_delegate->approvalTimedOut();
        abortSync();
    });
    m_approvalTimer.start(approvalTimeout());
    // A connection that does not say who it is within a few seconds is a stranger's: it is closed,
    // so that it holds this side's one connection no longer than that.
    m_openingTimer.setSingleShot(true);
    connect(&m_openingTimer, &QTimer::timeout, this, [this] {
        if (!openingFinished())
            protocolViolation(QStringLiteral("the partner did not say who it is in time"));
    });
    m_openingTimer.start(openingTimeout());
    if (onMainThread())
        liveEngines().insert(this);
}

BRWSyncServer::~BRWSyncServer()
{
    if (onMainThread())
        liveEngines().erase(this);
    if (m_settling && !m_inSettleStep) {
        // Dropped while its end ran in turns: the store keeps the exchange the partner holds, and
        // nobody is told any more.
        while (!m_settling->portions.empty()) {
            m_store->rebuildObjectGraph(m_settling->portions.front());
            m_settling->portions.pop_front();
        }
        using Save = Settling::Save;
        if (m_settling->save == Save::Aside)
            m_store->finishSaveAside();
        if (m_settling->save == Save::Failed
            || (m_settling->save == Save::NotYet && (!m_store->passesSanityTest() || !m_store->save(this))))
            m_store->rollback();
    }
    if (m_abortTimeout)
        m_abortTimeout->stop();
    if (m_broker)
        m_broker->setDelegate(nullptr);
}

QString BRWSyncServer::uuid()
{
    UserDefaults &defaults = UserDefaults::standard();
    const Value stored = defaults.object(BRWRecordKeys::UUID);
    if (stored.isString() && !stored.toString().isEmpty())
        return stored.toString();
    const QString made = NSStringExtensions::uuid();
    defaults.set(BRWRecordKeys::UUID, made);
    defaults.synchronize();
    return made;
}

const Value &BRWSyncServer::recipeIndex() const
{
    return m_conversation.role() == BRWSyncConversation::Role::Answering ? m_listening.recipeIndex()
                                                                         : m_connecting.recipeIndex();
}

const Value &BRWSyncServer::filesToDelete() const
{
    return m_conversation.role() == BRWSyncConversation::Role::Answering ? m_listening.filesToDelete()
                                                                         : m_connecting.filesToDelete();
}

void BRWSyncServer::restartIdleTimer()
{
    if (!m_ended && !m_asking)
        m_idleTimer.start(idleTimeout());
}

// ---- Messages -----------------------------------------------------------------------------

void BRWSyncServer::sendSyncMessageWithTag(int tag)
{
    m_conversation.sent(tag);
    m_lastSentTag = tag;
    if (tag == BRWSyncTagAbort)
        m_outbox.clear(); // what waits to be coded is no longer the exchange's
    m_outbox.push_back(std::make_shared<Outgoing>(Outgoing { tag, std::nullopt, true, {} }));
    flushOutbox();
}

void BRWSyncServer::sendSyncMessageWithTag(int tag, const Value &dictionary)
{
    m_conversation.sent(tag);
    m_lastSentTag = tag;
    auto outgoing = std::make_shared<Outgoing>(Outgoing { tag, std::nullopt, false, {} });
    m_outbox.push_back(outgoing);
    // The entries of the dictionary, or of the list it carries (a delete list, the groups).
    qsizetype entries = dictionary.size();
    for (const auto &[key, value] : dictionary.map())
        if (value.isArray())
            entries = std::max<qsizetype>(entries, value.size());
    runAside(entries, [dictionary, outgoing, tag, this] {
        const std::optional<QByteArray> data = SyncVocabulary::dataFromDictionary(dictionary);
        // The frame is made here too: archiving megabytes is no work for the window's thread.
        QByteArray frame = data ? MTMessageBroker::frame(MTMessage(tag, data)) : QByteArray();
        return [data, frame = std::move(frame), outgoing, this] {
            outgoing->data = data;
            outgoing->frame = frame;
            outgoing->ready = true;
            flushOutbox();
        };
    });
}

void BRWSyncServer::flushOutbox()
{
    while (!m_outbox.empty() && m_outbox.front()->ready) {
        const std::shared_ptr<Outgoing> outgoing = m_outbox.front();
        m_outbox.pop_front();
        handOverFrame(outgoing->tag, outgoing->data, outgoing->frame);
    }
}

void BRWSyncServer::handOverFrame(int tag, const std::optional<QByteArray> &data, const QByteArray &frame)
{
    // The partner closes the connection on a frame over the bound (as this side does): the
    // exchange ends here instead, saying what is too large.
    constexpr quint64 kArchiveRoom = 4096;
    if (data && quint64(data->size()) + kArchiveRoom > MTMessageBroker::maximumFrameLength()) {
        m_failureReason = tooLargeReason(tag, quint64(data->size()), false);
        qCWarning(lcSync).noquote() << m_failureReason;
        abortSync();
        return;
    }
    if (!m_broker)
        return;
    if (frame.isEmpty())
        m_broker->sendMessage(MTMessage(tag, data));
    else
        m_broker->sendFrame(MTMessage(tag, data), frame);
}

Value BRWSyncServer::payload(const MTMessage &message)
{
    if (&message == m_readAsideMessage)
        return m_readAsidePayload;
    return SyncVocabulary::dictionaryFromData(message.dataContent());
}

void BRWSyncServer::runAside(qsizetype entries, Aside work)
{
    if (entries < largeWork()) {
        work()();
        return;
    }
    beginOwnWork();
    QPointer<BRWSyncServer> self(this);
    WorkerThreads::startAndHandBack([self, work = std::move(work)]() -> std::function<void()> {
        std::function<void()> then = work();
        return [self, then = std::move(then)] {
            if (!self)
                return; // the engine went with its connection
            // An exchange that ended meanwhile (an abort, a lost connection) takes nothing more.
            if (!self->m_ended)
                then();
            if (self) // else the end handed the engine back to its coordinator, which let it go
                self->endOwnWork();
        };
    });
}

void BRWSyncServer::beginOwnWork()
{
    // The partner waits for this side's answer; the work is no silence of the partner's, and
    // whatever it sends meanwhile (an abort) is read once the work is done.
    if (m_aside++ == 0) {
        m_idleTimer.stop();
        if (m_broker)
            m_broker->setIsPaused(true);
    }
}

void BRWSyncServer::endOwnWork()
{
    if (--m_aside == 0 && !m_ended) {
        if (m_broker)
            m_broker->setIsPaused(false);
        restartIdleTimer();
    }
}

QString BRWSyncServer::tooLargeReason(int tag, quint64 bytes, bool partners) const
{
    const QString size = QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
    const QString bound = QString::number(MTMessageBroker::maximumFrameLength() / (1024 * 1024));
    const bool library = tag >= BRWSyncTagFirstLibraryRequest && tag <= BRWSyncTagLastLibraryAck;
    if (library)
        return Localized_String(partners
                ? QStringLiteral("The other device's %1 library is too large to sync: "
                                 "%2 MB, and at most %3 MB travel in one message.")
                : QStringLiteral("The %1 library is too large to sync: %2 MB, and at "
                                 "most %3 MB travel in one message."))
            .arg(SyncVocabulary::libraryName(SyncVocabulary::libraryOfTag(tag)), size, bound);
    return Localized_String(partners
            ? QStringLiteral("The other device sent %1 MB in one message, and at most %2 "
                             "MB travel in one.")
            : QStringLiteral("This computer would send %1 MB in one message, and at most "
                             "%2 MB travel in one."))
        .arg(size, bound);
}

void BRWSyncServer::sendStatusMessage(const QString &key, int finished, int ofTasks)
{
    if (m_delegate)
        m_delegate->serverStatusMessage(Localized_String(key), finished, ofTasks);
}

Value BRWSyncServer::dateLastSync()
{
    const Value date
        = m_delegate ? m_delegate->dateLastSyncWithPartner(m_partnerInfo) : SyncVocabulary::distantPast();
    return date.isDate() ? date : SyncVocabulary::distantPast();
}

const BRWSyncBaseline &BRWSyncServer::baseline()
{
    if (!m_baseline)
        m_baseline.emplace(
            m_delegate ? m_delegate->itemsAtLastSyncWithPartner(m_partnerInfo) : Value(), dateLastSync());
    return *m_baseline;
}

// ---- Dispatch -----------------------------------------------------------------------------

void BRWSyncServer::messageBrokerDidReceiveMessage(MTMessageBroker *, const MTMessage &message)
{
    if (m_ended)
        return; // an ended exchange changes nothing more, whatever the peer sends
    m_heard = true;
    restartIdleTimer();
    const qsizetype bytes = message.dataContent() ? message.dataContent()->size() : 0;
    if (!m_prepared || bytes < largeWork() * kBytesPerEntry) {
        QPointer<BRWSyncServer> self(this);
        dispatch(message);
        // The time this side spent on the message (merging a large library) is no silence of the
        // partner's.
        if (self)
            restartIdleTimer();
        return;
    }
    // A library or an index of thousands of entries is read on a worker thread.
    runAside(bytes / kBytesPerEntry, [message, this] {
        const Value read = SyncVocabulary::dictionaryFromData(message.dataContent());
        return [message, read, this] {
            m_readAsideMessage = &message;
            m_readAsidePayload = read;
            QPointer<BRWSyncServer> self(this);
            dispatch(message);
            if (!self)
                return;
            m_readAsideMessage = nullptr;
            m_readAsidePayload = Value();
        };
    });
}

void BRWSyncServer::protocolViolation(const QString &reason)
{
    qCWarning(lcSync) << "ending the sync exchange:" << reason;
    // The brewer hears of it once the exchange had begun (or this side started it); a stranger
    // that is turned away during the opening is not worth an alert.
    if (m_failureReason.isEmpty()
        && (m_prepared || m_conversation.role() == BRWSyncConversation::Role::Merging))
        m_failureReason = reason;
    abortSync();
}

void BRWSyncServer::postAborted()
{
    Value info;
    if (!m_failureReason.isEmpty())
        info = Value::dictionary({ { SyncVocabulary::FailureReasonKey, m_failureReason } });
    NotificationCenter::defaultCenter().post(SyncVocabulary::SyncAbortedNotification, this, info);
}

void BRWSyncServer::dispatch(const MTMessage &message)
{
    const int tag = message.tag();
    if (tag == BRWSyncTagAbort) {
        abortSyncReceived();
        return;
    }
    if (tag < BRWSyncTagOpen || tag > BRWSyncTagEnd) {
        protocolViolation(QStringLiteral("unknown message tag %1").arg(tag));
        return;
    }
    if (!m_conversation.accepts(tag)) {
        protocolViolation(QStringLiteral("message %1 out of turn").arg(tag));
        return;
    }
    m_conversation.received(tag);
    // Only the opening is answered before this side has approved the partner and got ready.
    if (tag > BRWSyncTagPrepare && !m_prepared) {
        protocolViolation(QStringLiteral("message %1 before the partner was approved").arg(tag));
        return;
    }
    if (tag >= BRWSyncTagFirstLibraryRequest && tag <= BRWSyncTagLastLibraryAck) {
        switch ((tag - BRWSyncTagFirstLibraryRequest) % 4) {
        case 0:
            m_listening.sendLibrary(tag);
            break;
        case 1: {
            const auto library = BRWSyncPayloads::libraryDictionary(payload(message));
            m_connecting.receivedFileForMerging(tag, library ? *library : Value());
            break;
        }
        case 2:
            m_listening.receivedFileForReplacement(message);
            break;
        default:
            m_connecting.fileReplacementAckReceived(tag);
            break;
        }
        return;
    }
    switch (tag) {
    case BRWSyncTagOpen:
    case BRWSyncTagInfoRequest:
        sendDeviceInfo(tag == BRWSyncTagOpen ? BRWSyncTagListeningInfo : BRWSyncTagConnectingInfo);
        break;
    case BRWSyncTagListeningInfo:
    case BRWSyncTagConnectingInfo:
        receivedDeviceInfo(message);
        break;
    case BRWSyncTagPrepare:
        if (!m_allowed) {
            protocolViolation(QStringLiteral("asked to prepare before the partner was approved"));
        } else if (prepareForSync()) {
            becomePrepared();
            sendSyncMessageWithTag(BRWSyncTagPrepared);
        } else {
            sendSyncMessageWithTag(BRWSyncTagAbort);
            abortSyncReceived();
        }
        break;
    case BRWSyncTagPrepared:
        m_listening.readyForSync();
        break;
    case BRWSyncTagReady:
        m_connecting.bothReadyForSync();
        break;
    case BRWSyncTagIndexRequest:
        m_listening.sendIndexes();
        break;
    case BRWSyncTagIndex:
        m_connecting.indexesReceived(message);
        break;
    case BRWSyncTagRecipeIndexRequest:
        m_listening.sendRecipeIndex();
        break;
    case BRWSyncTagRecipeIndex:
        m_connecting.processRecipeIndex(message);
        break;
    case BRWSyncTagMergedRecipeIndex:
        m_listening.receivedMergedRecipeIndex(message);
        break;
    case BRWSyncTagMergedRecipeIndexAck:
    case BRWSyncTagPushedItemAck:
        m_connecting.pushRecipeToiPhone();
        break;
    case BRWSyncTagGroupsRequest:
        m_listening.sendGroups();
        break;
    case BRWSyncTagGroups:
        m_connecting.processGroupsList(message);
        break;
    case BRWSyncTagMergedGroups:
        m_listening.receivedGroupsFromMac(message);
        break;
    case BRWSyncTagMergedGroupsAck:
        m_connecting.finalizeSyncOnMac();
        break;
    case BRWSyncTagPushedItem:
        m_listening.receivedRecipeFromMac(message);
        break;
    case BRWSyncTagPullRequest:
        m_listening.receivedRecipeRequestFromMac(message);
        break;
    case BRWSyncTagPulledItem:
        m_connecting.receivedRecipeFromiPhone(message);
        break;
    case BRWSyncTagDeleteList:
        m_listening.receivedDeleteList(message);
        break;
    case BRWSyncTagDeleteListAck:
        m_connecting.requestGroupsListFromIphone();
        break;
    case BRWSyncTagEnd:
        if (m_connecting.syncing())
            protocolViolation(QStringLiteral("told to end an exchange from the wrong side"));
        else
            m_listening.finalizeSyncOnIphone();
        break;
    default:
        break;
    }
}

// ---- Opening ------------------------------------------------------------------------------

void BRWSyncServer::startConversation()
{
    m_openingTimer.stop(); // this side opens; the partner's silence is the idle deadline's
    m_conversation.startAsMerging();
    m_connecting.startConversation();
}

void BRWSyncServer::sendDeviceInfo(int tag)
{
    sendStatusMessage(QStringLiteral("Sending Sync Info"));
    Value info = Value::dictionary();
    info.set(BRWRecordKeys::UUID, uuid());
    info.set("CFBundleIdentifier", bundleIdentifier());
    info.set("CFBundleVersion", QCoreApplication::applicationVersion());
    info.set("RepositoryIdentity", UserDefaults::standard().object(QStringLiteral("RepositoryIdentity")));
    sendSyncMessageWithTag(tag, info);
}

void BRWSyncServer::receivedDeviceInfo(const MTMessage &message)
{
    if (m_allowed || m_asking) {
        protocolViolation(QStringLiteral("device information sent twice"));
        return;
    }
    const auto info = BRWSyncPayloads::deviceInfo(payload(message));
    if (!info) {
        protocolViolation(QStringLiteral("the partner's device information is unusable"));
        return;
    }
    m_partnerInfo = *info;
    m_identified = true;
    m_openingTimer.stop();
    const int tag = message.tag();
    if (!m_delegate) {
        syncWasAllowed(tag, true);
        return;
    }
    // While the decision is pending (perhaps a question to the user) nothing else is handled
    // and the partner's silence is expected.
    m_asking = true;
    m_idleTimer.stop();
    if (m_broker)
        m_broker->setIsPaused(true);
    QPointer<BRWSyncServer> self(this);
    auto answered = std::make_shared<bool>(false);
    m_delegate->allowNewSyncPartner(m_partnerInfo, [self, tag, answered](bool allowed) {
        if (*answered || !self)
            return;
        *answered = true;
        self->m_asking = false;
        if (self->m_broker)
            self->m_broker->setIsPaused(false);
        self->restartIdleTimer();
        self->syncWasAllowed(tag, allowed);
    });
}

void BRWSyncServer::syncWasAllowed(int tag, bool allowed)
{
    if (m_ended)
        return;
    if (!allowed) {
        sendSyncMessageWithTag(BRWSyncTagAbort);
        return;
    }
    m_allowed = true;
    if (tag == BRWSyncTagListeningInfo) {
        sendDeviceInfo(BRWSyncTagConnectingInfo);
        return;
    }
    const Value identity = m_partnerInfo["RepositoryIdentity"];
    if (identity.isString() && !identity.toString().isEmpty()) {
        UserDefaults::standard().set(QStringLiteral("RepositoryIdentity"), identity);
        UserDefaults::standard().synchronize();
    }
    if (prepareForSync()) {
        becomePrepared();
        sendSyncMessageWithTag(BRWSyncTagPrepare);
    } else {
        sendSyncMessageWithTag(BRWSyncTagAbort);
    }
}

void BRWSyncServer::becomePrepared()
{
    // From here on the libraries travel whole: the general frame bound applies.
    m_prepared = true;
    m_approvalTimer.stop();
    if (m_broker)
        m_broker->setFrameLengthLimit(0);
}

bool BRWSyncServer::prepareForSync()
{
    sendStatusMessage(QStringLiteral("Preparing For Sync"));
    return m_delegate ? m_delegate->prepareForSync() : true;
}

// ---- Items --------------------------------------------------------------------------------

void BRWSyncServer::readOwnRecipeIndex(std::function<void(const Value &index)> then)
{
    // The identities are checked against this side's once it is read: they are learnt first.
    then = [this, then = std::move(then)](
               const Value &index) { learnIdentities(index, [then, index] { then(index); }); };
    if (m_ownRecipeIndex.isDictionary() && !m_itemsChanged) {
        then(m_ownRecipeIndex);
        return;
    }
    std::shared_ptr<BRWSyncDataStore::RecipeIndexReading> reading = m_store->readRecipeIndex();
    Value index = Value::dictionary();
    if (!reading->readSome(index, std::max<qsizetype>(1, largeWork()))) {
        keepOwnRecipeIndex(index);
        then(index);
        return;
    }
    beginOwnWork();
    readOwnRecipeIndexInTurns(std::move(reading), index, std::move(then));
}

void BRWSyncServer::readOwnRecipeIndexInTurns(std::shared_ptr<BRWSyncDataStore::RecipeIndexReading> reading,
    Value index, std::function<void(const Value &index)> then)
{
    nextTurn([this, reading = std::move(reading), index, then = std::move(then)]() mutable {
        if (m_ended) {
            endOwnWork(); // an abort or a lost connection meanwhile: nothing more is read
            return;
        }
        if (reading->readSome(index, std::max<qsizetype>(1, largeWork()))) {
            readOwnRecipeIndexInTurns(std::move(reading), index, std::move(then));
            return;
        }
        keepOwnRecipeIndex(index);
        QPointer<BRWSyncServer> self(this);
        then(index);
        if (self)
            endOwnWork();
    });
}

void BRWSyncServer::learnIdentities(const Value &index, std::function<void()> then)
{
    if (m_identities.hasLearnt()) {
        then();
        return;
    }
    // This side's records are read here, and the identities of thousands learnt beside.
    BRWSyncIdentities::ThisSide side = m_identities.thisSide(index);
    qsizetype entries = index.size();
    for (const auto &[kind, byUUID] : side.byKind)
        entries += byUUID.size();
    runAside(entries, [side = std::move(side), then = std::move(then), this] {
        BRWSyncIdentities::Names names = BRWSyncIdentities::learn(side);
        return [names = std::move(names), then, this]() mutable {
            m_identities.learnt(std::move(names));
            then();
        };
    });
}

void BRWSyncServer::keepOwnRecipeIndex(const Value &index)
{
    m_ownRecipeIndex = index;
    m_itemsChanged = false;
}

Value BRWSyncServer::payloadForItem(const Value &item)
{
    return m_items.payloadForItem(item);
}

bool BRWSyncServer::refusedAsAnotherKind(int type, const QString &uuid)
{
    return m_items.refusedAsAnotherKind(type, uuid);
}

bool BRWSyncServer::storeItem(const Value &payload)
{
    m_itemsChanged = true;
    static const QString kKinds[]
        = { BRWSyncBaseline::Recipes, BRWSyncBaseline::Batches, BRWSyncBaseline::Pictures };
    const long long type
        = payload[BRWRecordKeys::Type].isInteger() ? payload[BRWRecordKeys::Type].longLongValue() : -1;
    if (type >= 0 && type <= 2 && payload[BRWRecordKeys::UUID].isString()
        && !admitted(m_identities.admitItem(kKinds[type], payload[BRWRecordKeys::UUID].toString(), payload)))
        return false;
    const QString refused = m_items.storeItem(payload);
    if (refused.isEmpty())
        return true;
    protocolViolation(refused);
    return false;
}

void BRWSyncServer::processDeleteList(const Value &filesToDelete)
{
    m_itemsChanged = m_itemsChanged || !filesToDelete.isEmpty();
    m_items.deleteItems(filesToDelete);
}

// ---- End ----------------------------------------------------------------------------------

void BRWSyncServer::endExchange()
{
    m_ended = true;
    m_conversation.finish();
    m_idleTimer.stop();
    m_approvalTimer.stop();
    m_openingTimer.stop();
}

// Both ends of a finished exchange: relink by the merged index, then keep the whole exchange
// when the data passes the consistency test and roll it back otherwise.
void BRWSyncServer::settleExchange(const Value &recipeIndex, std::function<void(Settlement)> settled)
{
    endExchange();
    m_settling = std::make_unique<Settling>();
    m_settling->settled = std::move(settled);
    // An exchange that moved nothing relinks nothing: with thousands of recipes that is a while.
    // Relinking one recipe touches no other's links, so the index is relinked in portions.
    if (m_itemsChanged || !m_ownRecipeIndex.isDictionary() || m_ownRecipeIndex != recipeIndex) {
        m_settling->relinked = true;
        m_settling->portions = inPortions(recipeIndex);
    }
    if (recipeIndex.size() < largeWork()) {
        finishSettling();
        return;
    }
    settleInTurns();
}

std::deque<Value> BRWSyncServer::inPortions(const Value &recipeIndex)
{
    const qsizetype portion = std::max<qsizetype>(1, largeWork());
    std::deque<Value> portions;
    Value part = Value::dictionary();
    for (const auto &[uuid, entry] : recipeIndex.map()) {
        part.set(uuid, entry);
        if (part.size() >= portion) {
            portions.push_back(part);
            part = Value::dictionary();
        }
    }
    if (!part.isEmpty() || portions.empty())
        portions.push_back(part);
    return portions;
}

void BRWSyncServer::settleInTurns()
{
    nextTurn([this] {
        if (m_settling && !m_inSettleStep && settleStep())
            settleInTurns();
    });
}

void BRWSyncServer::nextTurn(std::function<void()> turn)
{
    // On a timer, not as a posted call: the event loop runs posted calls back to back with the
    // ones they post, so two turns would hold the window as one, where the window's own timers
    // and painting come between two timed turns.
    QTimer::singleShot(std::chrono::milliseconds(1), Qt::PreciseTimer, this, std::move(turn));
}

bool BRWSyncServer::settleStep()
{
    Settling &settling = *m_settling;
    m_inSettleStep = true;
    struct Leave {
        QPointer<BRWSyncServer> engine;
        ~Leave()
        {
            if (engine)
                engine->m_inSettleStep = false;
        }
    } leave { this };
    const auto settle = [this](Settlement settlement) {
        const std::function<void(Settlement)> settled = std::move(m_settling->settled);
        m_settling.reset();
        if (settlement == Settlement::SaveFailed)
            failedSave();
        settled(settlement);
        return false;
    };
    if (!settling.portions.empty()) {
        m_store->rebuildObjectGraph(settling.portions.front());
        settling.portions.pop_front();
        return true;
    }
    using Save = Settling::Save;
    if (settling.save == Save::Aside)
        m_store->finishSaveAside(); // asked at once while the save is written aside: it is waited for
    if (settling.save == Save::Failed)
        return settle(Settlement::SaveFailed);
    if (settling.save == Save::NotYet) {
        if (!m_store->passesSanityTest()) {
            m_store->rollback();
            return settle(Settlement::RolledBack);
        }
        if (settling.atOnce) {
            if (!m_store->save(this))
                return settle(Settlement::SaveFailed);
            settling.save = Save::Saved;
            return true;
        }
        // Written aside while the window draws; the turns go on once the outcome is told.
        settling.save = Save::Aside;
        QPointer<BRWSyncServer> self(this);
        m_store->saveAside(this, [self](bool saved) {
            if (!self || !self->m_settling)
                return;
            self->m_settling->save = saved ? Save::Saved : Save::Failed;
            if (!self->m_inSettleStep)
                self->settleInTurns();
        });
        return settling.save != Save::Aside; // told at once: the next turn goes on
    }
    if (settling.save != Save::Saved)
        return false; // still written aside

    // Both sides now hold the same items: what each is, is what the next exchange measures
    // "changed since" against. Its recipes, batches and pictures are recorded a portion of the
    // recipe index at a turn, the index read from the store, unless the store's recipes and links
    // are still those read during the exchange.
    if (!settling.record.isDictionary()) {
        settling.record = BRWSyncBaseline::recordOf(*m_store, Value::dictionary());
        if (!settling.relinked && m_ownRecipeIndex.isDictionary() && !m_itemsChanged)
            settling.recorded = inPortions(m_ownRecipeIndex);
        else
            settling.reading = m_store->readRecipeIndex();
        if (!settling.atOnce)
            return true;
    }
    const qsizetype portion
        = settling.atOnce ? std::numeric_limits<qsizetype>::max() : std::max<qsizetype>(1, largeWork());
    while (settling.reading) {
        Value part = Value::dictionary();
        const bool more = settling.reading->readSome(part, portion);
        BRWSyncBaseline::addRecipes(settling.record, part);
        if (!more)
            settling.reading.reset();
        if (!settling.atOnce)
            return true;
    }
    while (!settling.recorded.empty()) {
        BRWSyncBaseline::addRecipes(settling.record, settling.recorded.front());
        settling.recorded.pop_front();
        if (!settling.atOnce)
            return true;
    }
    // The coordinator writes the record, and then the time of the exchange, each in a turn.
    if (!settling.kept) {
        settling.kept = true;
        if (m_delegate)
            m_delegate->keepItemsAtLastSync(m_partnerInfo, m_amendments.applyTo(settling.record, baseline()));
        if (!settling.atOnce)
            return true;
    }
    return settle(Settlement::Saved);
}

void BRWSyncServer::finishSettling()
{
    if (m_inSettleStep)
        return; // asked from within a turn (an event loop it opened): that turn goes on
    QPointer<BRWSyncServer> self(this);
    m_settling->atOnce = true;
    while (self && m_settling && settleStep()) { }
}

void BRWSyncServer::failedSave()
{
    // Nothing of the exchange is kept, the partner is told, and its "LastSync" stays as it was.
    qCWarning(lcSync) << "the synced store could not be saved";
    m_failureReason = QStringLiteral("the store could not be saved");
    abortSync();
}

// ---- Abort --------------------------------------------------------------------------------

void BRWSyncServer::abortSync()
{
    if (m_abortTimeout)
        return; // already aborting
    if (m_settling) {
        // The partner holds the whole exchange already: it is kept here too.
        finishSettling();
        return;
    }
    endExchange();
    sendSyncMessageWithTag(BRWSyncTagAbort);
    if (m_store->hasChanges())
        m_store->rollback();
    m_connecting.stopSyncing();
    if (m_abortTimeout)
        m_abortTimeout->deleteLater();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &BRWSyncServer::abortTimedOut);
    timer->start(abortTimeout());
    m_abortTimeout = timer;
}

void BRWSyncServer::abortTimedOut()
{
    if (m_abortTimeout)
        m_abortTimeout->deleteLater();
    m_abortTimeout = nullptr;
    if (m_store->hasChanges())
        m_store->rollback();
    m_connecting.stopSyncing();
    postAborted();
}

void BRWSyncServer::abortSyncReceived()
{
    endExchange();
    if (m_store->hasChanges())
        m_store->rollback();
    m_connecting.stopSyncing();
    postAborted();
}

void BRWSyncServer::messageBrokerDidSendMessage(MTMessageBroker *, const MTMessage &message)
{
    if (message.tag() == BRWSyncTagAbort) {
        if (m_abortTimeout) {
            m_abortTimeout->stop();
            m_abortTimeout->deleteLater();
            m_abortTimeout = nullptr;
        } else if (!m_ended) {
            // A refusal or a failed preparation: this side ends here.
            endExchange();
            if (m_store->hasChanges())
                m_store->rollback();
            m_connecting.stopSyncing();
        } else {
            return; // the exchange already ended and said so
        }
        postAborted();
    } else if (message.tag() == BRWSyncTagEnd && m_connecting.syncing()) {
        const bool failed = m_connecting.endWritten();
        NotificationCenter::defaultCenter().post(
            failed ? SyncVocabulary::SyncErroredNotification : SyncVocabulary::SyncCompletedNotification,
            this);
    }
}

void BRWSyncServer::messageBrokerDidDisconnectUnexpectedly(MTMessageBroker *)
{
    if (m_settling)
        return; // the end goes on without the connection, as it would have done at once
    if (m_abortTimeout) {
        // Our own 2000 will never be written; the timer would end the abort later anyway.
        abortTimedOut();
        return;
    }
    if (m_ended && !m_connecting.syncing())
        return; // the exchange had already ended
    if (m_broker && m_broker->rejectedFrameLength() && m_prepared && m_failureReason.isEmpty()) {
        // What the partner sent in answer to this side's last message was over the bound.
        m_failureReason = tooLargeReason(m_lastSentTag, m_broker->rejectedFrameLength(), true);
        qCWarning(lcSync).noquote() << m_failureReason;
    }
    abortSyncReceived();
}
