// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class StoreContext;

// Every stored recipe's name and identity in the order of names, held while the store is open, so
// that listing all recipes (the recipe browser does it whenever its list changes) costs what the
// rows cost and not a read of the store. It is read once, at the first look, with only the
// columns it holds, and kept current by each save's change set: the recipes a save inserted,
// renamed or deleted, and the batches that give a recipe batches. A reload of the whole store, a
// save it cannot follow or another store opened makes the next look read it again. Main thread
// only.
class BRWRecipeListing
{
public:
    struct Entry {
        QString name;
        QString uuid;
        qint64 id = 0; // the row identity: equal names keep the order of their identities
        bool hasBatches = false;
    };

    static BRWRecipeListing &sharedInstance();
    BRWRecipeListing();
    ~BRWRecipeListing();
    BRWRecipeListing(const BRWRecipeListing &) = delete;
    BRWRecipeListing &operator=(const BRWRecipeListing &) = delete;

    // Every recipe of the open store, by name (NameOrder) and then identity.
    const std::vector<Entry> &entries();
    // The recipes that have at least one batch.
    QSet<QString> uuidsWithBatches();
    // Follows one save (CoreDataModelDidSaveNotification's user info); saying it twice does no harm.
    void noteSavedChanges(const Value &changes);
    // A recipe whose batches a save changed, and whether it has any now.
    struct BatchHolder {
        QString uuid;
        bool hasBatches = false;
    };
    // The recipes the save (its user info) gave a batch, took one from or wrote one of: a batch
    // followed by its identity, so that one whose "UUID" changed with its move (a promoted batch)
    // still names the recipe it left. Nullopt when the listing did not follow that save (it reads
    // everything again at the next look), so only a whole read of the recipes tells.
    std::optional<std::vector<BatchHolder>> batchHoldersChangedBy(const Value &changes) const;
    // Forgets the entries; the next look reads them again.
    void invalidate();
    static bool sortsBefore(const Entry &entry, const Entry &other);

private:
    void load();
    bool loadFromFile(StoreContext &context);
    void loadFromObjects(StoreContext &context);
    void sortByIdentity();
    // Entries in the order of their identities into the order of names.
    void sortByName();
    // The same, taking the order kept in the file at this path for the names it knows, and
    // writing it there again when it changed.
    void sortByKeptOrder(const QString &orderPath);
    int indexOf(const QString &uuid) const;
    void place(Entry entry);
    // Notes which recipe (by identity; 0 for none) a batch belongs to.
    void linkBatch(qint64 batch, qint64 recipe);
    void markBatches();

    std::vector<Entry> m_entries;
    QHash<qint64, qint64> m_recipeOfBatch; // batch identity to its recipe's
    QHash<qint64, int> m_batchCounts; // recipe identity to its number of batches
    quint64 m_generation = 0; // of the store read; 0 while nothing is held
    // The last save followed (null when none since the entries were read) and its batch holders.
    Value m_followedChanges;
    std::vector<BatchHolder> m_followedHolders;
};
