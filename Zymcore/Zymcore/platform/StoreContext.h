// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FolderLock.h"
#include "platform/StoreDatabase.h"
#include "platform/StoreObject.h"
#include "platform/StorePredicate.h"
#include "platform/StoreSchema.h"
#include "platform/StoreWriter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class UndoManager;

// What one save wrote: the objects it inserted, updated (values or links) and deleted, by entity
// name, so that a view can follow a save by touching only these objects instead of reading
// everything again. A deleted object stays readable (its values are those it had when deleted).
struct StoreChangeSet {
    struct Objects {
        std::vector<StoreObject *> inserted;
        std::vector<StoreObject *> updated;
        std::vector<StoreObject *> deleted;
    };
    std::map<QString, Objects> entities;
    bool isEmpty() const { return entities.empty(); }
    // The changes of one entity; empty for an entity the save did not touch.
    const Objects &of(const QString &entityName) const;
};

// The detailed outcome of a failed save or open.
struct StoreError {
    QString description;
    QStringList details; // one line per failed statement or object
    bool isNull() const { return description.isEmpty(); }
};

// A scratch pad over one connection to the store file: it hands out each stored object once (an
// identity map), tracks inserts, deletes and changes until save(), and answers fetches that see the
// unsaved state (new and changed objects match by their current values, deleted ones are hidden).
// save() writes every change in one transaction, all or nothing; a failed save keeps the changes
// for the next try. Each change registers its inverse with the context's undo manager (in the
// caller's open group), so undo and redo replay the store changes; deleting cascades and
// nullifies through the schema's relationships, and undo brings all of it back.
//
// A context belongs to one thread. One writing context per file: it takes itself to be the only
// writer, so once it has read a table it answers from its own objects. It holds the store's lock
// (lockPath) from before the file opens until it goes, so a second writer, in this program or in
// another, is refused before it reads a byte; identities of new rows still come from the file, so
// a row written underneath (by a program that knows no lock) never makes a save fail. A read-only context
// (its own connection, no undo manager) serves background reading while the writing context works; it sees
// each save once it fetches.
class StoreContext
{
public:
    explicit StoreContext(std::shared_ptr<const StoreSchema> schema);
    ~StoreContext();
    StoreContext(const StoreContext &) = delete;
    StoreContext &operator=(const StoreContext &) = delete;

    // Opens the file: checks it (StoreDatabase::open, as `check` says), refuses a store written by a newer
    // schema version or a database that is not a store of this schema, creates the tables of a new file and
    // migrates an older one (read-write only), all before any object is read. A read-write open takes the
    // store's lock first, unless lock() already has.
    bool open(const QString &path, StoreDatabase::Mode mode, StoreError *error,
        StoreDatabase::Check check = StoreDatabase::Check::Quick,
        StoreDatabase::Durability durability = StoreDatabase::Durability::EachCommit);
    // Takes the lock of the store file at path without opening it, so a program can claim its
    // store before it is ready to read it. The error holds the system's reason.
    FolderLock::Result lock(const QString &path, QString *error);
    // The lock file of a store: beside it, named after it.
    static QString lockPath(const QString &storePath) { return storePath + QStringLiteral(".lock"); }
    bool isReadOnly() const { return m_db.mode() == StoreDatabase::Mode::ReadOnly; }
    const StoreSchema &schema() const { return *m_schema; }
    // Only the tests call this: they copy a store's schema to ask it what the store cannot answer.
    std::shared_ptr<const StoreSchema> sharedSchema() const { return m_schema; }
    StoreDatabase &database() { return m_db; }
    UndoManager *undoManager() const { return m_undo.get(); }

    StoreObject *insertObject(const QString &entityName);
    // Many inserts made together, with nothing else reaching the file in between (a list stored
    // whole, on this thread, before its save): while one is open each table asks the file for its
    // highest identity once, at its first insert, instead of at every insert, and counts on from
    // there. The identities handed out are the same. Batches nest; the outermost one counts.
    class InsertBatch
    {
    public:
        explicit InsertBatch(StoreContext *context);
        ~InsertBatch();
        InsertBatch(const InsertBatch &) = delete;
        InsertBatch &operator=(const InsertBatch &) = delete;

    private:
        StoreContext *m_context;
    };
    template <class T> T *insert(const QString &entityName)
    {
        return dynamic_cast<T *>(insertObject(entityName));
    }
    // Deletes the object, cascading to and nullifying its relationships as the schema says.
    void deleteObject(StoreObject *object);

    // The objects of the entity that match the predicate (all without one), in the sort's order
    // (ascending identity without one). nullopt when the store cannot be read (error set).
    std::optional<std::vector<StoreObject *>> fetch(const QString &entityName,
        const StorePredicate *predicate = nullptr, const StoreSort *sort = nullptr, QString *error = nullptr);
    // The count of the same fetch.
    int count(const QString &entityName, const StorePredicate *predicate = nullptr);

    bool hasChanges() const;
    // Inserted or changed since the last save, and not deleted.
    static bool isUnsaved(const StoreObject *object);
    bool save(StoreError *error = nullptr);
    // Saves as save() does, the rows written and committed by a connection of its own on a worker
    // thread while this thread goes on; done(saved, error) is told on this thread once the commit is
    // confirmed or has failed (at once when there is nothing to write or it cannot be written). Until
    // then every change counts as unsaved, and after a failure it stays so for the next try. Whatever
    // would change the context meanwhile (a change, an insert, a delete, a save, a rollback) first
    // waits for the outcome and takes it, so the rows written are the objects as they stand; done is
    // then told from the event loop, never from within the change (which may be a step of an undo).
    // Reading goes on meanwhile, seeing the unsaved state as ever.
    void saveAside(std::function<void(bool saved, const StoreError &error)> done);
    bool savingAside() const;
    // Waits for a save running aside, if any, takes its outcome and tells its done (also when a
    // change took the outcome first); the context going does this too.
    void finishSaveAside();
    // What the last successful save wrote (empty before the first one and after a rollback).
    const StoreChangeSet &lastSavedChanges() const { return m_lastSaved; }
    // Forgets every unsaved change (and the undo history, which would describe them).
    void rollback();

private:
    friend class StoreObject;
    struct Table;

    Table &table(const StoreEntity &entity);
    Table &table(int entityIndex) { return *m_tables[size_t(entityIndex)]; }
    StoreObject *objectAt(int entityIndex, qint64 id);
    // An attribute loaded on demand, read from the file (null when it cannot be read).
    Value storedValue(const StoreObject *object, int attribute, bool *failed = nullptr);
    // Brings every attribute loaded on demand into the object, as before any change to it, so
    // the object can be written whole; false (and the object left as it was) when the file
    // cannot be read.
    bool loadOnDemand(StoreObject *object);
    std::vector<StoreObject *> selectRows(Table &table, const QString &where,
        const std::function<void(StoreDatabase::Statement &)> &bind, bool *failed = nullptr);
    // selectRows, or for a complete table only the matching identities, mapped to its objects.
    std::vector<StoreObject *> matchingRows(Table &table, const QString &where,
        const std::function<void(StoreDatabase::Statement &)> &bind, bool *failed);
    void registerUndo(std::function<void()> action);

    // The primitive changes; each registers its own inverse.
    void changeValue(StoreObject *object, int attribute, const Value &value);
    void changeLink(StoreObject *object, int relationship, qint64 targetID);
    void changeManyToMany(StoreObject *object, int relationship, StoreObject *target, bool link);
    void markInserted(StoreObject *object);
    void markDeleted(StoreObject *object);
    void unmarkDeleted(StoreObject *object);
    void markUpdated(StoreObject *object);
    void snapshot(StoreObject *object);

    std::vector<StoreObject *> related(const StoreObject *object, int relationship);
    // Keeps a parent's known children current when a child's link to it changes.
    void noteChild(StoreObject *child, int relationship, qint64 parentID, bool present);
    std::vector<qint64> &manyToManyIDs(StoreObject *object, int relationship);
    struct SaveAside;
    bool validForSave(StoreError *error) const;
    // Waits for the save running aside and takes its outcome; tells its done when `tell`.
    void takeSaveAside(bool tell);
    // What a save writes, gathered on this thread (values loaded on demand are read first, so
    // that a row is written whole) for any connection to write.
    bool planWrite(StoreWriter::Plan &plan, QStringList &details);
    // The lines of a failed save's error for a failed write.
    QStringList failureDetails(const StoreWriter::Failure &failure);
    // The written changes become the saved state (and lastSavedChanges()).
    void noteSaved();
    static QString describe(const StoreObject *object);

    std::shared_ptr<const StoreSchema> m_schema;
    FolderLock m_lock; // released after the connection closes
    StoreDatabase m_db;
    std::unique_ptr<UndoManager> m_undo;
    std::vector<std::unique_ptr<Table>> m_tables;
    // Objects by entity and identity, never by address: what is written from these sets (the
    // rows of changed many-to-many links) comes in the same order in every run.
    struct WriteOrder {
        bool operator()(const StoreObject *a, const StoreObject *b) const;
    };
    std::set<StoreObject *, WriteOrder> m_snapshotted;
    std::set<StoreObject *, WriteOrder> m_manyToManyChanged;
    std::vector<std::shared_ptr<StoreObject>> m_graveyard; // objects forgotten by rollback
    StoreChangeSet m_lastSaved;
    std::shared_ptr<SaveAside> m_saveAside; // the save running aside, shared with its worker
    int m_insertBatchDepth = 0;
    quint64 m_insertBatch = 0; // the open batch's number, 0 when none is open
    quint64 m_insertBatches = 0; // batches opened so far
};
