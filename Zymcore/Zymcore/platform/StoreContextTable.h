// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreContext.h"
#include "platform/StoreTable.h"

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

// What a context keeps for one entity: the identity map of the objects it has handed out and the
// unsaved inserts, changes and deletes, each ordered by identity so saves write in a stable order.
// Part of the context, it keeps its objects' state as the context does; what it reads from and
// writes to the file goes through `stored`.
struct StoreContext::Table {
    Table(const StoreEntity &entity, int index)
        : entity(&entity)
        , index(index)
        , stored(entity)
    {
    }
    const StoreEntity *entity;
    int index;
    StoreTable stored;
    std::unordered_map<qint64, std::shared_ptr<StoreObject>> objects;
    std::map<qint64, StoreObject *> inserted;
    std::map<qint64, StoreObject *> updated;
    std::map<qint64, StoreObject *> deleted;
    qint64 nextID = 0; // at least the file's highest identity plus one, asked at each insert
    quint64 askedInBatch = 0; // the insert batch in which the file was last asked, if any
    // Every stored row has an object here (a writing context has read the whole table once; as
    // the only writer it learns of every later row itself), so fetches need not read rows again.
    bool complete = false;
    // The unsaved (inserted or updated) objects by the text of one attribute or by the parent one
    // to-one link names, each built when a fetch or a list of children first asks and kept as
    // objects change until the next save or rollback: a look-up among thousands of unsaved
    // objects (a sync that brings a whole collection) need not walk them all. An entry may be
    // stale (the object changed again, was deleted or saved); whoever reads checks the object.
    std::unordered_map<int, std::unordered_multimap<QString, StoreObject *>> pendingByText;
    std::unordered_map<int, std::unordered_multimap<qint64, StoreObject *>> pendingByLink;

    // The identity of an object inserted now, never one given before; within an insert batch
    // (its number, 0 for none) the file is asked at the batch's first insert only.
    qint64 nextIdentity(StoreDatabase &db, quint64 batch = 0);
    // A new object of the entity for the context, not yet in the identity map.
    std::shared_ptr<StoreObject> make(StoreContext *context, qint64 id) const;
    // The object of a selected row (StoreTable::select), read into a new object the first time;
    // a read-only context reads each row into its object again.
    StoreObject *adopt(StoreContext *context, StoreDatabase::Statement &row);
    // Lets go of the saved values of attributes loaded on demand.
    void unload(StoreObject *object) const;

    bool hasChanges() const { return !inserted.empty() || !updated.empty() || !deleted.empty(); }
    // The unsaved objects that may hold the text in the attribute, or name the parent in the
    // to-one link: a superset, to be checked.
    std::vector<StoreObject *> pendingWithText(int attribute, const QString &text);
    std::vector<StoreObject *> pendingWithLink(int relationship, qint64 parentID);
    // For a fetch that read `rows` from the file: adds to `result` the unsaved (inserted or
    // updated) objects `matches` takes that are not among the rows. With an attribute (not -1)
    // only those that may hold `text` in it are looked at (pendingWithText).
    void addUnsaved(std::vector<StoreObject *> &result, const std::vector<StoreObject *> &rows,
        const std::function<bool(const StoreObject *)> &matches, int attribute, const QString &text);
    // Files an object that became unsaved, or whose attribute or link changed, in the indexes
    // kept (-1: all of them).
    void notePending(StoreObject *object, int attribute = -1, int link = -1);

    // Names what a save wrote of this table in changes.
    void addSaved(StoreChangeSet &changes) const;
    // The written changes become the stored state.
    void noteSaved();
    // Forgets the unsaved changes: inserted objects leave the identity map for the graveyard
    // (callers may still hold them), the to-many sides read are read again.
    void rollback(std::vector<std::shared_ptr<StoreObject>> &graveyard);
};
