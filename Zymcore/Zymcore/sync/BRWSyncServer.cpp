// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's connection, its own work aside and in turns, dispatch, the driving of its end, and
// the abort; the opening is BRWSyncOpening's, this side's items BRWSyncOwnItems', the end's work
// BRWSyncSettling's, and the steps of each role are in BRWSyncConnectingRole.cpp and
// BRWSyncListeningRole.cpp.
#include "sync/BRWSyncServer.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/ImageResizing.h"
#include "calculations/LocalizedString.h"
#include "calculations/Safety.h"
#include "calculations/TextBounds.h"
#include "platform/NotificationCenter.h"
#include "platform/ValueBounds.h"
#include "platform/WorkerThreads.h"
#include "sync/BRWSyncMainStore.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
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
{
    if (m_broker) {
        m_broker->setDelegate(this);
        m_broker->setFrameLengthLimit(BRWSyncOpening::kFrameLimit);
    }
    // A connected peer that says nothing would hold this side's only connection for ever.
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        qCWarning(lcSync) << "the sync partner stopped answering";
        abortSync();
    });
    restartIdleTimer();
    m_opening.start(approvalTimeout(), openingTimeout());
    if (onMainThread())
        liveEngines().insert(this);
}

BRWSyncServer::~BRWSyncServer()
{
    if (onMainThread())
        liveEngines().erase(this);
    // Dropped while its end ran in turns: the store keeps the exchange the partner holds, and
    // nobody is told any more. A step that runs (its event loop let the engine go) does this once
    // it has returned.
    if (m_settling && !m_settling->stepping())
        m_settling->drop();
    if (m_abortTimeout)
        m_abortTimeout->stop();
    if (m_broker)
        m_broker->setDelegate(nullptr);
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
    if (!m_ended && !m_opening.asking())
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
    QStringList notes;
    const Value read = SyncVocabulary::dictionaryFromData(message.dataContent(), &notes, message.tag());
    reportPayloadNotes(notes);
    return read;
}

void BRWSyncServer::reportPayloadNotes(const QStringList &notes)
{
    // A message's payload may be read more than once: each line is said once in the exchange.
    for (const QString &note : notes)
        if (m_payloadNotes.insert(note).second)
            report(note);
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
    const Value date = m_delegate ? m_delegate->dateLastSyncWithPartner(m_opening.partnerInfo())
                                  : SyncVocabulary::distantPast();
    return date.isDate() ? date : SyncVocabulary::distantPast();
}

const BRWSyncBaseline &BRWSyncServer::baseline()
{
    if (!m_baseline) {
        m_baseline.emplace(
            m_delegate ? m_delegate->itemsAtLastSyncWithPartner(m_opening.partnerInfo()) : Value(),
            dateLastSync());
        m_baseline->setLastExchangeEnded(!m_delegate || m_delegate->exchangeBegins(m_opening.partnerInfo()));
        m_baseline->setGuardsOwnChanges(!m_delegate || !m_delegate->goesByDatesAlone());
        const Value undelivered
            = m_delegate ? m_delegate->undeliveredToPartner(m_opening.partnerInfo()) : Value();
        m_baseline->setUndelivered(undelivered);
        // What this side offered with dates not the items' own is a desktop's: a side that goes by
        // the dates alone offers none.
        m_baseline->setPresented(m_delegate && m_baseline->guardsOwnChanges()
                ? m_delegate->presentedToPartner(m_opening.partnerInfo())
                : Value());
        // What the partner may lack was kept and does not read, or names more items than the
        // record of that exchange holds (each item it gave is in it): the record cannot tell a
        // deletion from an item that never arrived, so the exchange goes as a first one, which
        // deletes nothing.
        if (m_baseline->hasRecord()
            && (undelivered.isBool()
                || BRWSyncBaseline::entryCount(undelivered)
                    > BRWSyncBaseline::entryCount(m_baseline->record()))) {
            m_baseline->distrust();
            report(
                Localized_String(QStringLiteral("What this computer gave the other device at the last sync "
                                                "could not be read: this sync deletes nothing, and an item "
                                                "deleted on one device since then comes back.")));
        }
        // The side that answers offers its own copies before it sees the partner's: the record
        // then does not know what the partner holds.
        if (!m_connecting.syncing() && m_baseline->hasUndelivered())
            m_baseline->setOffersUnchecked();
    }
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
    if (!m_opening.prepared() || bytes < largeWork() * kBytesPerEntry) {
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
        auto notes = std::make_shared<QStringList>();
        const Value read
            = SyncVocabulary::dictionaryFromData(message.dataContent(), notes.get(), message.tag());
        return [message, read, notes, this] {
            reportPayloadNotes(*notes);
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
        && (m_opening.prepared() || m_conversation.role() == BRWSyncConversation::Role::Merging))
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
    if (tag > BRWSyncTagPrepare && !m_opening.prepared()) {
        protocolViolation(QStringLiteral("message %1 before the partner was approved").arg(tag));
        return;
    }
    switch (tag) {
    case BRWSyncTagOpen:
    case BRWSyncTagInfoRequest:
        m_opening.sendDeviceInfo(tag == BRWSyncTagOpen ? BRWSyncTagListeningInfo : BRWSyncTagConnectingInfo);
        return;
    case BRWSyncTagListeningInfo:
    case BRWSyncTagConnectingInfo:
        m_opening.receivedDeviceInfo(message);
        return;
    case BRWSyncTagPrepare:
        if (!m_opening.allowed()) {
            protocolViolation(QStringLiteral("asked to prepare before the partner was approved"));
        } else if (m_opening.prepare()) {
            sendSyncMessageWithTag(BRWSyncTagPrepared);
        } else {
            sendSyncMessageWithTag(BRWSyncTagAbort);
            abortSyncReceived();
        }
        return;
    case BRWSyncTagEnd:
        if (m_connecting.syncing()) {
            protocolViolation(QStringLiteral("told to end an exchange from the wrong side"));
            return;
        }
        break;
    default:
        break;
    }
    // Every other tag names a step of one role or of the other.
    if (!m_listening.receive(message))
        m_connecting.receive(message);
}

// ---- Opening ------------------------------------------------------------------------------

void BRWSyncServer::startConversation()
{
    m_opening.opens();
    m_conversation.startAsMerging();
    m_connecting.startConversation();
}

BRWSyncOpening::Engine BRWSyncServer::openingEngine()
{
    BRWSyncOpening::Engine engine;
    engine.ended = [this] { return m_ended; };
    engine.hold = [this](bool hold) {
        if (hold) {
            m_idleTimer.stop();
            if (m_broker)
                m_broker->setIsPaused(true);
            return;
        }
        if (m_broker)
            m_broker->setIsPaused(false);
        restartIdleTimer();
    };
    engine.prepared = [this] {
        if (m_broker)
            m_broker->setFrameLengthLimit(0);
    };
    engine.abort = [this] { abortSync(); };
    return engine;
}

// ---- Own work in turns --------------------------------------------------------------------

BRWSyncOwnItems::Engine BRWSyncServer::ownItemsEngine()
{
    BRWSyncOwnItems::Engine engine;
    engine.inTurns = [this](std::function<bool()> turn) {
        beginOwnWork();
        ownWorkInTurns(std::move(turn));
    };
    engine.portion = [] { return largeWork(); };
    return engine;
}

void BRWSyncServer::ownWorkInTurns(std::function<bool()> turn)
{
    nextTurn([this, turn = std::move(turn)]() mutable {
        if (m_ended) {
            endOwnWork(); // an abort or a lost connection meanwhile: nothing more is done
            return;
        }
        QPointer<BRWSyncServer> self(this);
        if (turn()) {
            ownWorkInTurns(std::move(turn));
            return;
        }
        if (self)
            endOwnWork();
    });
}

// ---- End ----------------------------------------------------------------------------------

void BRWSyncServer::endExchange()
{
    m_ended = true;
    m_conversation.finish();
    m_idleTimer.stop();
    m_opening.end();
}

// Both ends of a finished exchange: relink by the merged index, then keep the whole exchange
// when the data passes the consistency test and roll it back otherwise.
void BRWSyncServer::settleExchange(const Value &recipeIndex, std::function<void(Settlement)> settled)
{
    endExchange();
    m_settled = std::move(settled);
    QPointer<BRWSyncServer> self(this);
    m_settling = std::make_shared<BRWSyncSettling>(
        *m_store, this, recipeIndex, m_own.currentIndex(), largeWork(), [self] {
            // The save written aside has its outcome: the turns go on.
            if (self && self->m_settling)
                self->settleInTurns();
        });
    if (recipeIndex.size() < largeWork()) {
        finishSettling();
        return;
    }
    settleInTurns();
}

void BRWSyncServer::settleInTurns()
{
    nextTurn([this] {
        if (m_settling && !m_settling->stepping() && settleStep())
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
    // The step keeps its state alive, whatever an event loop it opens does to the engine.
    const std::shared_ptr<BRWSyncSettling> settling = m_settling;
    QPointer<BRWSyncServer> self(this);
    const BRWSyncSettling::Step step = settling->step();
    if (!self) {
        settling->drop(); // the engine went during the step: the rest is done as it would have done
        return false;
    }
    switch (step) {
    case BRWSyncSettling::Step::More:
        return true;
    case BRWSyncSettling::Step::Waiting:
        return false;
    case BRWSyncSettling::Step::Record:
        // The coordinator writes what the partner may lack, the record, and then the time of the
        // exchange, each in a turn. Only the side that merged gave the partner anything that it
        // keeps on the last message.
        if (m_delegate) {
            // Kept without the partner's last message, the exchange may not have been kept there:
            // what this side gave it or had it delete is checked against its copies next time, as
            // the partner holds them once it keeps the exchange.
            Value undelivered;
            if (m_keptCut) {
                const Value held = m_amendments.applyTo(settling->record().mutableCopy(), baseline());
                undelivered = BRWSyncBaseline::undeliveredBy(
                    held, m_listening.heldBeforeResult(held, baseline()), baseline());
            } else {
                undelivered = BRWSyncBaseline::undeliveredBy(settling->record(),
                    m_connecting.syncing() ? m_connecting.partnerCopies() : Value::dictionary(), baseline());
            }
            m_delegate->keepUndelivered(m_opening.partnerInfo(), undelivered);
            const Value record = m_amendments.applyTo(settling->record(), baseline());
            m_delegate->keepPresented(m_opening.partnerInfo(),
                baseline().guardsOwnChanges() ? m_amendments.presentedBy(record, baseline()) : Value());
            m_delegate->keepItemsAtLastSync(m_opening.partnerInfo(), record);
        }
        return self != nullptr;
    case BRWSyncSettling::Step::Settled:
        settle(settling->settlement());
        return false;
    }
    return false;
}

void BRWSyncServer::settle(Settlement settlement)
{
    const std::function<void(Settlement)> settled = std::move(m_settled);
    m_settling.reset();
    if (settlement == Settlement::SaveFailed)
        failedSave();
    settled(settlement);
}

void BRWSyncServer::finishSettling()
{
    if (m_settling->stepping())
        return; // asked from within a turn (an event loop it opened): that turn goes on
    QPointer<BRWSyncServer> self(this);
    m_settling->finishAtOnce();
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

void BRWSyncServer::keepCutExchange()
{
    // Only the partner's last message is missing, and the partner keeps the exchange on the answer
    // this side sent before it: rolled back here, whatever the partner made since its last sync
    // would be on neither device after the next one (its rule takes such an item, dated before
    // that sync, for one deleted here). So the store keeps the partner's result, and the record
    // and time of the exchange are written as for one that ended. If the answer was lost as well,
    // the partner holds what it held before: what this side gave it or had it delete goes on the
    // list of what it may lack, which its copies at the next exchange check (the Record step).
    m_keptCut = true;
    m_listening.noteLibrariesUnseen();
    QPointer<BRWSyncServer> self(this);
    settleExchange(m_listening.recipeIndex(), [self](Settlement settlement) {
        if (!self || settlement == Settlement::SaveFailed)
            return; // the failed save aborted and said so
        if (settlement == Settlement::Saved && self->m_delegate)
            self->m_delegate->cutSyncKeptWithPartner(self->m_opening.partnerInfo());
        if (!self)
            return;
        const QString said = SyncVocabulary::cutAfterResultReport(settlement == Settlement::Saved);
        self->report(said);
        self->m_failureReason = said;
        self->postAborted();
    });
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
    if (!m_connecting.syncing() && m_listening.holdsPartnersResult() && baseline().guardsOwnChanges()) {
        keepCutExchange();
        return;
    }
    if (m_broker && m_broker->rejectedFrameLength() && m_opening.prepared() && m_failureReason.isEmpty()) {
        // What the partner sent in answer to this side's last message was over the bound.
        m_failureReason = tooLargeReason(m_lastSentTag, m_broker->rejectedFrameLength(), true);
        qCWarning(lcSync).noquote() << m_failureReason;
    }
    abortSyncReceived();
}
