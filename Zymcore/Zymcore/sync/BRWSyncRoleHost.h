// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/BRWSyncIdentities.h"
#include "sync/BRWSyncPayloads.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

class BRWSyncDataStore;
class MTMessage;
class BRWSyncServerDelegate;
class QObject;
class QString;

// What the engine of one exchange offers the role it plays (BRWSyncConnectingRole or
// BRWSyncListeningRole): the connection to send on, the coordinator to report to, the store and
// what the exchange is measured against. A role keeps the state of its own steps and hands the
// engine what the end needs, so it can be followed without the engine's connection and timers.
class BRWSyncRoleHost
{
public:
    // How the end of an exchange left the store.
    enum class Settlement { Saved, RolledBack, SaveFailed };

    virtual ~BRWSyncRoleHost() = default;

    virtual void sendSyncMessageWithTag(int tag) = 0;
    // The dictionary is not changed once it is handed over: a large one is coded on a worker
    // thread, and the messages leave in the order they were sent.
    virtual void sendSyncMessageWithTag(int tag, const Value &dictionary) = 0;
    // The message's payload as a dictionary, null when it is missing or unreadable; a large one
    // was read on a worker thread before its step.
    virtual Value payload(const MTMessage &message) = 0;
    // Work on thousands of entries that needs nothing but what it was handed (no store, no state
    // of the role's): with at least largeWork() entries it runs on a worker thread, and no
    // message of the partner's is handled until what it answers has run here, which it does only
    // while the exchange goes on; fewer entries run here at once.
    using Aside = std::function<std::function<void()>()>;
    virtual void runAside(qsizetype entries, Aside work) = 0;
    // A progress text by its untranslated key.
    virtual void sendStatusMessage(const QString &key, int finished = 0, int ofTasks = 1) = 0;
    // The partner misbehaved: the exchange ends with an abort carrying the reason.
    virtual void protocolViolation(const QString &reason) = 0;

    virtual BRWSyncServerDelegate *delegate() const = 0;
    virtual BRWSyncDataStore &store() = 0;
    virtual const Value &partnerInfo() const = 0;
    virtual Value dateLastSync() = 0;
    // What "changed since the last exchange" is measured against, read once per exchange.
    virtual const BRWSyncBaseline &baseline() = 0;
    // The baseline as the partner's copies checked it (BRWSyncBaseline::checkDelivery), for the
    // rest of the exchange.
    virtual void adoptBaseline(const BRWSyncBaseline &checked) = 0;
    // Where the partner ends this exchange holding something else than this side.
    virtual BRWSyncBaseline::Amendments &amendments() = 0;
    // The kinds the exchange's identities name, so that one names one kind.
    virtual BRWSyncIdentities &identities() = 0;
    // Ends the exchange when refusal is not empty; whether it goes on.
    bool admitted(const QString &refusal)
    {
        if (refusal.isEmpty())
            return true;
        protocolViolation(refusal);
        return false;
    }

    // The baseline checked against the partner's copies of the kinds (BRWSyncBaseline::checkDelivery).
    void checkDelivery(
        const Value &partner, const QStringList &kinds, bool ownCopies, const Value &offeredHere = Value())
    {
        BRWSyncBaseline checked = baseline();
        checked.checkDelivery(partner, kinds, ownCopies, offeredHere);
        adoptBaseline(checked);
    }
    // A line of the sync log, said to the coordinator.
    void report(const QString &text);
    // Names each change of that kind the delivery check found the partner may never have received
    // (BRWSyncBaseline::overtakenOf, heldBackOf) that this side still holds as it gave it;
    // heldHere gives this side's item of an identity, or null.
    void reportUnreceivedChanges(const QString &kind, const std::function<Value(const QString &)> &heldHere);
    // Names in the log each of the partner's entries of that kind (a library's index key, or one of
    // BRWSyncBaseline's kinds) that the exchange leaves out because a date in it cannot be read.
    void reportLeftOut(const QString &kind, const std::vector<BRWSyncPayloads::LeftOut> &leftOut);
    // A pushed or pulled item whose dates do not read is left out, not stored, and named; whether
    // it was. The exchange goes on.
    bool leftOutForItsDate(const Value &payload);

private:
    // The items already named as left out in this exchange, by kind and identity: an item of
    // the partner's index that is then pushed is named once.
    std::set<std::pair<QString, QString>> m_namedLeftOut;

public:
    // This side's recipe index as the store holds it now, handed to `then`. Thousands of recipes
    // are read a portion at a time, the window drawing between them and no message of the
    // partner's handled meanwhile; `then` runs once all is read, only while the exchange goes on
    // (with few recipes at once). The index is read once and handed again until an item is stored
    // or deleted. The end relinks the store only when the index it relinks by differs from the
    // last one read here, or an item was stored or deleted since: relinking by the links the
    // store already has changes nothing.
    virtual void readOwnRecipeIndex(std::function<void(const Value &index)> then) = 0;
    // An item of the push or pull lists as it travels, or null when this side does not have it.
    virtual Value payloadForItem(const Value &item) = 0;
    // Takes a pushed or pulled item into the store; false (the exchange has ended) when refused.
    virtual bool storeItem(const Value &payload) = 0;
    // The identity already names a record of another kind (type 0 recipe, 1 batch, 2 picture,
    // anything else: any record).
    virtual bool refusedAsAnotherKind(int type, const QString &uuid) = 0;
    virtual void processDeleteList(const Value &filesToDelete) = 0;

    // Relinks the store by recipeIndex, then keeps the exchange when the data passes the
    // consistency test and rolls it back otherwise, and tells `settled` how it went; nothing more
    // is handled after it. Thousands of recipes are relinked a portion at a time and saved and
    // recorded in turns of their own, the window drawing between them; an abort, a quit or the
    // engine's end meanwhile finishes the work at once.
    virtual void settleExchange(const Value &recipeIndex, std::function<void(Settlement)> settled) = 0;
    // The engine as sender of the end's notification. A step that hands control to the
    // coordinator watches it: the coordinator may delete the engine, and the role with it.
    virtual QObject *engineObject() = 0;
};
