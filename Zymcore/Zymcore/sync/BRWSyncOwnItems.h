// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWSyncIdentities.h"
#include "sync/BRWSyncItems.h"

#include <QString>

#include <functional>

class BRWSyncDataStore;
class BRWSyncRoleHost;

// This side's items as one exchange reads and writes them: its recipe index, read once and handed
// again until an item is stored or deleted (thousands of recipes are read a portion at a turn), the
// identities learnt from it before the partner's are checked against them, and the recipes,
// batches and pictures pushed, pulled and deleted (BRWSyncItems), each pushed or pulled one
// admitted by its identity first. What the roles ask of the engine about items comes here.
class BRWSyncOwnItems
{
public:
    // What the items need of the engine beside what it offers the roles.
    struct Engine {
        // Runs the turn in later turns of the event loop as this side's own work, which the
        // partner's messages wait for, while it answers that more is left and the exchange goes
        // on; the last turn may let the engine go.
        std::function<void(std::function<bool()> turn)> inTurns;
        // How many recipes a turn reads (at least one is read).
        std::function<qsizetype()> portion;
    };
    BRWSyncOwnItems(BRWSyncRoleHost &host, BRWSyncDataStore &store, Engine engine);
    BRWSyncOwnItems(const BRWSyncOwnItems &) = delete;
    BRWSyncOwnItems &operator=(const BRWSyncOwnItems &) = delete;

    // BRWSyncRoleHost::readOwnRecipeIndex: the index, its identities learnt, handed to then.
    void readRecipeIndex(std::function<void(const Value &index)> then);
    // The recipe index as last read while no item was stored or deleted since; null otherwise.
    Value currentIndex() const { return m_index.isDictionary() && !m_changed ? m_index : Value(); }
    BRWSyncIdentities &identities() { return m_identities; }

    Value payloadForItem(const Value &item) const { return m_items.payloadForItem(item); }
    // Takes a pushed or pulled item; false (the exchange has ended) when its identity or the item
    // is refused.
    bool storeItem(const Value &payload);
    bool refusedAsAnotherKind(int type, const QString &uuid) const
    {
        return m_items.refusedAsAnotherKind(type, uuid);
    }
    void deleteItems(const Value &filesToDelete);

private:
    // Learns this side's identities, the recipe index given, unless they are known; then then().
    void learnIdentities(const Value &index, std::function<void()> then);
    void keepIndex(const Value &index);
    qsizetype portion() const;

    BRWSyncRoleHost &m_host;
    BRWSyncDataStore &m_store;
    Engine m_engine;
    BRWSyncItems m_items;
    BRWSyncIdentities m_identities;
    Value m_index; // as last read, null before
    bool m_changed = false; // an item was stored or deleted since it was read
};
