// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/BRWSyncConnectingRole.h"
#include "sync/BRWSyncConversation.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/BRWSyncListeningRole.h"
#include "sync/BRWSyncOpening.h"
#include "sync/BRWSyncOwnItems.h"
#include "sync/BRWSyncRoleHost.h"
#include "sync/BRWSyncServerDelegate.h"
#include "sync/BRWSyncSettling.h"
#include "sync/MTMessageBroker.h"
#include "sync/SyncVocabulary.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>

// Runs one sync exchange over one connection. The same class serves both sides: the connecting
// side calls startConversation() and takes the merging role (BRWSyncConnectingRole), the
// listening side answers (BRWSyncListeningRole); each message goes to the step its tag names.
// The engine itself holds what both roles share: the connection, the opening with the partner's
// approval (BRWSyncOpening), the conversation check, the payload coding, the reading and writing of
// this side's items (BRWSyncOwnItems), the end with its consistency test and save (BRWSyncSettling, which the
// engine drives in turns), and the abort. A role reaches the engine only through BRWSyncRoleHost and keeps
// the state of its own steps. Everything the exchange changes stays unsaved until its end, which saves it
// when the data passes a consistency test and rolls it back otherwise; an abort rolls it back.
//
// The peer is not trusted: nothing but the opening, in small frames, is handled before this side
// has approved the partner (a larger frame closes the connection unread), and the approval must come within
// approvalTimeout() however busy the peer is; a tag that is not the one the exchange's step allows
// (BRWSyncConversation), a required payload that is missing or of the wrong shape, an item whose identity
// belongs to another kind of record, and a peer that stays silent for idleTimeout() abort the exchange and
// roll it back. What the partner's results would delete or overwrite of what this side changed since the last
// finished exchange, or bring back of what it deleted since, is kept as it is here, said in the log, and
// noted in the record of the exchange (BRWSyncBaseline::Amendments); the exchange goes on. Identities that
// name files or records must be canonical UUID text. Such a failure, and a final save that fails, end the
// exchange with an abort whose notification carries the reason.
class BRWSyncServer : public QObject, public MTMessageBrokerDelegate, private BRWSyncRoleHost
{
    Q_OBJECT
public:
    // The broker becomes the engine's; store null means the program's store.
    explicit BRWSyncServer(std::unique_ptr<MTMessageBroker> broker, BRWSyncDataStore *store = nullptr);
    ~BRWSyncServer() override;

    // This installation's sync identity (user default "UUID"), made once.
    static QString uuid() { return BRWSyncOpening::uuid(); }

    // Aborts, and so rolls back, every exchange still running in this process (at quit, before
    // the store is saved).
    static void abortRunningExchanges();
    // Whether an exchange runs in this process, its end included.
    static bool exchangeRunning();

    void startConversation();
    void abortSync();

    BRWSyncServerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(BRWSyncServerDelegate *delegate) { m_delegate = delegate; }
    // This side started an exchange that has not ended yet.
    bool syncing() const { return m_connecting.syncing(); }
    // The exchange has finished or been aborted.
    bool ended() const { return m_ended; }
    // Its end is being worked through in turns (relinking, saving, recording): an abort now
    // finishes that work instead, keeping the exchange the partner already holds.
    bool settling() const { return m_settling != nullptr; }
    // The partner has said who it is (its device information arrived), or the exchange ended:
    // a connection still in its opening may be kept waiting behind no one.
    bool openingFinished() const { return m_opening.identified() || m_ended; }
    // A whole message of the partner's has arrived: the connection is not a silent one.
    bool heardFromPartner() const { return m_heard; }
    const Value &partnerInfo() const override { return m_opening.partnerInfo(); }
    // The recipe index the exchange relinks by and the delete list it applies, as the role this
    // side plays holds them.
    const Value &recipeIndex() const;
    const Value &filesToPull() const { return m_connecting.filesToPull(); }
    const Value &filesToPush() const { return m_connecting.filesToPush(); }
    const Value &filesToDelete() const;

    // The merge rule by date, shared by the libraries, the recipe index and the groups; what it
    // finds to push, pull or delete joins the connecting side's lists.
    Value mergeDataFile(
        const Value &received, const Value &local, const Value &lastSyncDate, bool isRecipeIndex)
    {
        return m_connecting.mergeDataFile(received, local, lastSyncDate, isRecipeIndex);
    }

    // A peer silent this long (milliseconds) ends the exchange; the local abort's wait for its
    // 2000 to be written. Settable for tests.
    static int idleTimeout();
    static void setIdleTimeout(int ms);
    static int abortTimeout();
    static void setAbortTimeout(int ms);
    // Time from the connection to this side being ready for the exchange; messages before that
    // do not extend it.
    static int approvalTimeout();
    // Only the tests set this and the next: they wait seconds, not minutes, for a silent peer.
    static void setApprovalTimeout(int ms);
    // Time from the connection to the partner's device information, on the side that was
    // connected to: an honest peer sends it at once.
    static int openingTimeout();
    static void setOpeningTimeout(int ms);
    // From how many entries (a payload of so many times kBytesPerEntry bytes) reading, coding and
    // merging go to a worker thread, the window's thread being left to draw. Settable for tests.
    static qsizetype largeWork();
    static void setLargeWork(qsizetype entries);
    // About what one entry of the recipe index or a library takes as JSON.
    static constexpr qsizetype kBytesPerEntry = 256;

    // MTMessageBrokerDelegate
    void messageBrokerDidSendMessage(MTMessageBroker *broker, const MTMessage &message) override;
    void messageBrokerDidReceiveMessage(MTMessageBroker *broker, const MTMessage &message) override;
    void messageBrokerDidDisconnectUnexpectedly(MTMessageBroker *broker) override;

private:
    void dispatch(const MTMessage &message);
    // A message over the bound; this side's part of the exchange.
    // frame: the message's frame when it was made aside, else empty.
    void handOverFrame(int tag, const std::optional<QByteArray> &data, const QByteArray &frame);
    void flushOutbox();
    void postAborted();

    // BRWSyncRoleHost
    void protocolViolation(const QString &reason) override;
    void sendSyncMessageWithTag(int tag) override;
    void sendSyncMessageWithTag(int tag, const Value &dictionary) override;
    void sendStatusMessage(const QString &key, int finished = 0, int ofTasks = 1) override;
    Value payload(const MTMessage &message) override;
    void runAside(qsizetype entries, Aside work) override;
    BRWSyncDataStore &store() override { return *m_store; }
    Value dateLastSync() override;
    const BRWSyncBaseline &baseline() override;
    void adoptBaseline(const BRWSyncBaseline &checked) override
    {
        baseline();
        *m_baseline = checked;
    }
    BRWSyncBaseline::Amendments &amendments() override { return m_amendments; }
    BRWSyncIdentities &identities() override { return m_own.identities(); }
    void readOwnRecipeIndex(std::function<void(const Value &index)> then) override
    {
        m_own.readRecipeIndex(std::move(then));
    }
    Value payloadForItem(const Value &item) override { return m_own.payloadForItem(item); }
    bool storeItem(const Value &payload) override { return m_own.storeItem(payload); }
    bool refusedAsAnotherKind(int type, const QString &uuid) override
    {
        return m_own.refusedAsAnotherKind(type, uuid);
    }
    void processDeleteList(const Value &filesToDelete) override { m_own.deleteItems(filesToDelete); }
    void settleExchange(const Value &recipeIndex, std::function<void(Settlement)> settled) override;
    QObject *engineObject() override { return this; }

    // What the opening and this side's items need of the engine.
    BRWSyncOpening::Engine openingEngine();
    BRWSyncOwnItems::Engine ownItemsEngine();

    // The end, the abort.
    void abortTimedOut();
    void abortSyncReceived();
    void keepCutExchange();
    void failedSave();
    // One step of the end's work, and what the engine does with its outcome; whether more is left
    // to do (at once, or in the next turn).
    bool settleStep();
    void settleInTurns();
    // The end's work is done: the role is told how it went.
    void settle(Settlement settlement);
    // Runs turn in a later turn of the event loop, the window drawing before it.
    void nextTurn(std::function<void()> turn);
    // The rest of the end's work, at once (an abort or a quit came while it ran in turns).
    void finishSettling();
    void endExchange();
    void restartIdleTimer();
    // Work of this side's that the partner waits for (aside, or in turns): the partner's
    // messages wait until the last of it is done.
    void beginOwnWork();
    void endOwnWork();
    // Own work in turns, one turn after the other while it answers that more is left.
    void ownWorkInTurns(std::function<bool()> turn);
    // The brewer's words for a message over the frame bound: which library, how large.
    QString tooLargeReason(int tag, quint64 bytes, bool partners) const;

    std::unique_ptr<MTMessageBroker> m_broker;
    BRWSyncDataStore *m_store;
    BRWSyncOwnItems m_own { *this, *m_store, ownItemsEngine() };
    BRWSyncServerDelegate *m_delegate = nullptr;
    bool m_ended = false; // finished or aborted: nothing more is handled
    bool m_heard = false; // a message of the partner's arrived
    int m_lastSentTag = 0;
    QString m_failureReason;
    // The exchange was kept without the partner's last message (keepCutExchange).
    bool m_keptCut = false;
    std::optional<BRWSyncBaseline> m_baseline;
    BRWSyncBaseline::Amendments m_amendments;
    // The end's work while it runs in turns (shared with the step that runs, which may outlive the
    // engine), and who is told how it went.
    std::shared_ptr<BRWSyncSettling> m_settling;
    std::function<void(Settlement)> m_settled;
    BRWSyncConversation m_conversation;
    int m_aside = 0; // own work running aside or in turns; the broker is paused meanwhile
    const MTMessage *m_readAsideMessage = nullptr; // the message in dispatch whose payload was read aside
    Value m_readAsidePayload;
    // What reading the partner's payloads left out, said once in the exchange.
    void reportPayloadNotes(const QStringList &notes);
    std::set<QString> m_payloadNotes;
    // Messages sent in this order, the first waiting for its payload to be coded aside.
    struct Outgoing {
        int tag = 0;
        std::optional<QByteArray> data;
        bool ready = false;
        QByteArray frame; // made beside the data, when it was made aside
    };
    std::deque<std::shared_ptr<Outgoing>> m_outbox;
    QPointer<QTimer> m_abortTimeout;
    QTimer m_idleTimer;
    BRWSyncOpening m_opening { *this, openingEngine() };
    BRWSyncConnectingRole m_connecting { *this };
    BRWSyncListeningRole m_listening { *this };
};
