// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"

#include <QString>

#include <functional>

#include <unordered_map>
#include <vector>

class BRWSyncDataStore;

// The kinds of record the identities of one exchange name, on this side and as the partner
// sends them: one identity names one kind (a library's items, the groups, the recipes, the
// batches, the pictures). An identity the partner uses for two kinds, or for another kind than
// this side's record of it, would let a change to one record reach the other (deleting a hop
// would delete the recipe of that identity): the exchange is refused instead. Records of two
// kinds that already share an identity here are left as they are.
class BRWSyncIdentities
{
public:
    // ownRecipeIndex gives this side's recipe index as it stands (the store's own when none is
    // given): an exchange that has just read it need not read thousands of recipes again.
    explicit BRWSyncIdentities(BRWSyncDataStore &store, std::function<Value()> ownRecipeIndex = {})
        : m_store(store)
        , m_ownRecipeIndex(std::move(ownRecipeIndex))
    {
    }

    // Each takes what the partner sends of one kind and answers why it is refused (naming both
    // records), or nothing. kind is a library's index key or one of BRWSyncBaseline's kinds;
    // byUUID maps each identity to its entry.
    QString admit(const QString &kind, const Value &byUUID);
    // The recipes of a recipe index with their batches and pictures.
    QString admitRecipeIndex(const Value &index);
    QString admitItem(const QString &kind, const QString &uuid, const Value &entry);

    // The identities known so far, as plain values.
    struct Named {
        QString kind;
        Value entry;
    };
    using Names = std::unordered_map<QString, std::vector<Named>>;
    // For the check of a large recipe index beside this thread: this side's identities are read
    // here (its store stays on this thread) and handed over with the partner's admitted so far;
    // admitRecipeIndex(names, index) works on them on any thread, and giveBack() returns them.
    // Nothing is admitted here while they are out.
    Names takeNames();
    static QString admitRecipeIndex(Names &names, const Value &index);
    void giveBack(Names names);

    // Learning this side's identities beside this thread, before the first check: its records
    // are read here (thisSide(), with the recipe index just read) and learnt on any thread
    // (learn()); learnt() takes them back. Until then the first check learns them itself.
    struct ThisSide {
        std::vector<std::pair<QString, Value>> byKind; // a library's items or the groups, by kind
        Value recipeIndex;
    };
    bool hasLearnt() const { return m_loaded; }
    ThisSide thisSide(const Value &recipeIndex);
    static Names learn(const ThisSide &side);
    void learnt(Names names);

private:
    static void learn(Names &names, const QString &kind, const QString &uuid, const Value &entry);
    static QString admitItem(Names &names, const QString &kind, const QString &uuid, const Value &entry);
    void loadThisSide();
    static void learnRecipeIndex(Names &names, const Value &index);

    BRWSyncDataStore &m_store;
    std::function<Value()> m_ownRecipeIndex;
    bool m_loaded = false;
    Names m_named;
};
