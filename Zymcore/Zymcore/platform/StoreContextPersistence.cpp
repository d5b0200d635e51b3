// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, saving and rolling back a store context.
#include "platform/StoreContext.h"

#include "platform/StoreContextTable.h"
#include "platform/StoreDigest.h"
#include "platform/StoreMigrator.h"
#include "platform/UndoManager.h"
#include "platform/WorkerThreads.h"

#include <condition_variable>
#include <mutex>

// Opens a store file under its lock, and writes or forgets the unsaved changes that the tables'
// inserted, updated and deleted sets and the changed many-to-many owners hold. Both kinds of save
// check the objects, gather a plan on the context's thread, run it in one transaction, and let
// noteSaved() turn the pending state into the saved state. save() uses the context's own
// connection; saveAside() hands the plan to a worker with another connection, and takeSaveAside()
// collects the outcome. That outcome has to be taken before anything else touches the pending
// sets, since the worker reads the same objects.
FolderLock::Result StoreContext::lock(const QString &path, QString *error)
{
    return m_lock.lock(lockPath(path), error);
}

// Goes from lock to connection to schema, and a failure at a later step undoes the earlier ones.
// The undo manager is made last and only for a writer, so m_undo stays null in a read-only
// context.
bool StoreContext::open(
    const QString &path, StoreDatabase::Mode mode, StoreError *error, StoreDatabase::Check check)
{
    QString message;
    // A lock claimed earlier through lock() is kept as it is; a reader takes none.
    if (mode == StoreDatabase::Mode::ReadWrite && !m_lock.isHeld()) {
        QString reason;
        switch (lock(path, &reason)) {
        case FolderLock::Result::Held:
            break;
        case FolderLock::Result::InUse:
            if (error)
                *error = StoreError { QStringLiteral("Another program is using this data store."), {} };
            return false;
        case FolderLock::Result::NotWritable:
            if (error)
                *error = StoreError {
                    QStringLiteral("The folder that holds it cannot be written (%1).").arg(reason), {}
                };
            return false;
        }
    }
    bool ok = m_db.open(path, mode, &message, check);
    if (ok && mode == StoreDatabase::Mode::ReadWrite) {
        // Everything that would refuse the file is read before the first write.
        message = StoreMigrator::refusal(m_db, *m_schema);
        // The order of the && chain matters: a file with a refusal message is neither switched to
        // the write-ahead log nor migrated.
        ok = message.isEmpty() && m_db.useWriteAheadLog(&message)
            && StoreMigrator::prepare(m_db, *m_schema, &message);
    } else if (ok) {
        // A reader cannot migrate, so the file has to fit the schema already.
        ok = StoreMigrator::check(m_db, *m_schema, &message);
    }
    if (!ok) {
        // The connection closes before the lock goes, so the next holder of the lock does not meet
        // this one still open. A lock taken beforehand through lock() is given up here too.
        m_db.close();
        m_lock.unlock();
        if (error)
            *error = StoreError { message, {} };
        return false;
    }
    if (mode == StoreDatabase::Mode::ReadWrite)
        m_undo = std::make_unique<UndoManager>();
    return true;
}

// The SQL of one save with the objects it applies to. The objects are pointers, not copies:
// write() reads their values when it runs, so they must not change between planWrite() and the end
// of write().
struct StoreContext::WritePlan {
    struct Rows {
        // Decides where write() binds the identity: first for an insert, last for an update, alone
        // for a delete.
        enum class Kind { Insert, Update, Delete } kind;
        QString sql;
        std::vector<StoreObject *> objects;
    };
    std::vector<Rows> rows;
    // A join table's rows of one owner, written again whole.
    struct Links {
        const StoreObject *owner;
        QString clear;
        QString add;
        // Identities of the targets that still exist; it may be empty, and then only the clearing
        // statement runs.
        std::vector<qint64> targets;
    };
    std::vector<Links> links;
};

// Adds inserts of all tables first, then updates, then deletes, then join rows, and write() keeps
// that order. So a new object's row is there by the time an updated row or a join row names it.
// Nothing is written to the file here; on false the plan is only partly filled and must be
// dropped.
bool StoreContext::planWrite(WritePlan &plan, QStringList &details)
{
    // A row is written whole (loadOnDemand): a value that cannot be read now fails the save rather
    // than being written as nothing or, for a deleted object, lost to a later undo.
    const auto take
        = [&](WritePlan::Rows::Kind kind, const QString &sql, const auto &objects, const QString &what) {
              WritePlan::Rows rows { kind, sql, {} };
              rows.objects.reserve(objects.size());
              for (const auto &[id, o] : objects) {
                  if (!loadOnDemand(o)) {
                      details << QStringLiteral("%1 %2: %3").arg(what, describe(o), m_db.lastError());
                      return false;
                  }
                  rows.objects.push_back(o);
              }
              plan.rows.push_back(std::move(rows));
              return true;
          };
    for (auto &t : m_tables) {
        if (t->inserted.empty())
            continue;
        QStringList marks;
        // One mark for each attribute and to-one link, plus one for the identity: 3 attributes and
        // 2 links give 6. The count and order must agree with what bindRow binds in write().
        for (int i = 0, n = int(t->entity->attributes.size() + t->links.size()) + 1; i < n; ++i)
            marks << QStringLiteral("?");
        if (!take(WritePlan::Rows::Kind::Insert,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(t->quotedName, t->columns, marks.join(QStringLiteral(", "))),
                t->inserted, QStringLiteral("Inserting")))
            return false;
    }
    for (auto &t : m_tables) {
        if (t->updated.empty())
            continue;
        // Attributes come first and links second, the order in which bindRow fills them; the
        // identity in the WHERE clause takes the placeholder after them.
        QStringList sets;
        for (const StoreAttribute &a : t->entity->attributes)
            sets << StoreSchema::quoted(a.name) + QStringLiteral(" = ?");
        for (int r : t->links)
            sets << StoreSchema::quoted(t->entity->relationships[size_t(r)].name) + QStringLiteral(" = ?");
        if (!take(WritePlan::Rows::Kind::Update,
                QStringLiteral("UPDATE %1 SET %2 WHERE \"_id\" = ?")
                    .arg(t->quotedName, sets.join(QStringLiteral(", "))),
                t->updated, QStringLiteral("Updating")))
            return false;
    }
    for (auto &t : m_tables)
        if (!t->deleted.empty()
            && !take(WritePlan::Rows::Kind::Delete,
                QStringLiteral("DELETE FROM %1 WHERE \"_id\" = ?").arg(t->quotedName), t->deleted,
                QStringLiteral("Deleting")))
            return false;
    for (StoreObject *owner : m_manyToManyChanged) {
        if (owner->m_deleted)
            continue; // its links went with its row
        const auto &relationships = owner->m_entity->relationships;
        for (size_t r = 0; r < relationships.size(); ++r) {
            // A relationship whose identities are not held in memory is left alone in the file.
            // The end that does not own the join table is skipped, so a link is written from one
            // side only.
            if (!owner->m_manyToMany[r] || !m_schema->isManyToMany(relationships[r])
                || !StoreSchema::ownsJoin(*owner->m_entity, relationships[r]))
                continue;
            const QString join
                = StoreSchema::quoted(StoreSchema::joinTable(*owner->m_entity, relationships[r]));
            WritePlan::Links links { owner, QStringLiteral("DELETE FROM %1 WHERE \"owner\" = ?").arg(join),
                QStringLiteral("INSERT INTO %1 (\"owner\", \"target\") VALUES (?, ?)").arg(join), {} };
            const int targetIndex = m_schema->entityIndex(relationships[r].target);
            for (qint64 target : *owner->m_manyToMany[r]) {
                // A link to a deleted object gets no row: with targets 4, 7 and 9 and 7 deleted,
                // rows for 4 and 9 are written, while the object's own list keeps 7.
                const StoreObject *other = objectAt(targetIndex, target);
                if (other && !other->m_deleted)
                    links.targets.push_back(target);
            }
            // Added even without targets, because clearing the owner's old rows is then the whole
            // change.
            plan.links.push_back(std::move(links));
        }
    }
    return true;
}

// Runs a plan on whichever connection it is given, inside a transaction the caller has begun. It
// stops at the first failing statement, adds one line to the details and leaves the rollback to
// the caller. On a worker thread it may use only db, the plan and the plan's objects.
bool StoreContext::write(StoreDatabase &db, const WritePlan &plan, QStringList &details)
{
    // Binds attributes and then to-one links from column `first` on, and returns the next free
    // column.
    auto bindRow = [](StoreDatabase::Statement &s, const StoreObject *o, int first) {
        int column = first;
        const auto &attributes = o->m_entity->attributes;
        for (size_t i = 0; i < attributes.size(); ++i) {
            if (attributes[i].digestOf.isEmpty()) {
                s.bind(column++, o->m_values[i], attributes[i].type);
                continue;
            }
            // A digest column is computed from its source attribute at the moment of writing, so
            // the object's own value for it is not used. A null source gives a null digest.
            const Value &of = o->m_values[size_t(o->m_entity->attributeIndex(attributes[i].digestOf))];
            if (of.isNull())
                s.bindNull(column++);
            else
                s.bind(column++, Value(StoreDigest::of(of.toData())), StoreAttributeType::Data);
        }
        for (size_t r = 0; r < o->m_entity->relationships.size(); ++r) {
            if (o->m_entity->relationships[r].toMany)
                continue;
            // Identity 0 stands for no link and is stored as NULL.
            if (o->m_links[r] == 0)
                s.bindNull(column++);
            else
                s.bind(column++, o->m_links[r]);
        }
        return column;
    };
    auto failed = [&](const QString &what, const StoreObject *o) {
        details << QStringLiteral("%1 %2: %3").arg(what, describe(o), db.lastError());
        return false;
    };
    using Kind = WritePlan::Rows::Kind;
    for (const WritePlan::Rows &rows : plan.rows) {
        const QString what = rows.kind == Kind::Insert ? QStringLiteral("Inserting")
            : rows.kind == Kind::Update                ? QStringLiteral("Updating")
                                                       : QStringLiteral("Deleting");
        for (const StoreObject *o : rows.objects) {
            StoreDatabase::Statement *s = db.statement(rows.sql);
            if (!s)
                return failed(what, o);
            switch (rows.kind) {
            case Kind::Insert:
                s->bind(1, o->m_id);
                bindRow(*s, o, 2);
                break;
            case Kind::Update:
                // The inner call runs first and returns the identity's column: with 3 attributes
                // and 2 links it fills columns 1 to 5 and returns 6.
                s->bind(bindRow(*s, o, 1), o->m_id);
                break;
            case Kind::Delete:
                s->bind(1, o->m_id);
                break;
            }
            if (!s->run())
                return failed(what, o);
        }
    }
    // Each owner's join rows are cleared and then added again, so removed links vanish without
    // being tracked one by one.
    for (const WritePlan::Links &links : plan.links) {
        StoreDatabase::Statement *clear = db.statement(links.clear);
        if (!clear)
            return failed(QStringLiteral("Linking"), links.owner);
        clear->bind(1, links.owner->m_id);
        if (!clear->run())
            return failed(QStringLiteral("Linking"), links.owner);
        for (qint64 target : links.targets) {
            StoreDatabase::Statement *add = db.statement(links.add);
            if (!add)
                return failed(QStringLiteral("Linking"), links.owner);
            add->bind(1, links.owner->m_id);
            add->bind(2, target);
            if (!add->run())
                return failed(QStringLiteral("Linking"), links.owner);
        }
    }
    return true;
}

// The shared empty value makes the returned reference valid for an unknown entity too. A reference
// into the context's last changes holds only until the next save or rollback replaces them.
const StoreChangeSet::Objects &StoreChangeSet::of(const QString &entityName) const
{
    static const Objects none;
    const auto found = entities.find(entityName);
    return found == entities.end() ? none : found->second;
}

// Gathers the reason for each invalid object instead of stopping at the first, so one failed save
// can show them together. Deleted objects are not checked, as their values are not written.
bool StoreContext::validForSave(StoreError *error) const
{
    auto fail = [&](const QString &description, const QStringList &details) {
        if (error)
            *error = StoreError { description, details };
        return false;
    };
    if (isReadOnly() || !m_db.isOpen())
        return fail(QStringLiteral("The data store is open for reading only."), {});
    QStringList invalid;
    for (auto &t : m_tables)
        for (const auto *changes : { &t->inserted, &t->updated })
            for (const auto &[id, o] : *changes)
                if (const QString reason = o->validateForSave(); !reason.isEmpty())
                    invalid << QStringLiteral("%1: %2").arg(describe(o), reason);
    if (!invalid.isEmpty())
        return fail(QStringLiteral("Some items cannot be saved as they stand."), invalid);
    return true;
}

namespace
{
const QString cannotBeSaved = QStringLiteral("The changes could not be saved to the data store.");
}

bool StoreContext::save(StoreError *error)
{
    // Comes before hasChanges(), because a save aside that succeeded may leave nothing to write.
    // Its done is not told here but later, from the event loop.
    takeSaveAside(false);
    if (!hasChanges())
        return true;
    if (!validForSave(error))
        return false;
    auto fail = [&](const QString &description, const QStringList &details) {
        if (error)
            *error = StoreError { description, details };
        return false;
    };
    QString message;
    WritePlan plan;
    QStringList details;
    // Planning comes before begin(), so a value that cannot be read fails the save without a
    // transaction to undo.
    if (!planWrite(plan, details))
        return fail(cannotBeSaved, details);
    if (!m_db.begin(&message))
        return fail(QStringLiteral("The data store cannot be written."), { message });
    // A failed write has filled the details; a failed commit has filled only the message, which
    // then becomes the single detail line.
    if (!write(m_db, plan, details) || !m_db.commit(&message)) {
        if (details.isEmpty())
            details << message;
        // Only the file goes back. The pending sets are untouched, so the next save() plans the
        // same changes again.
        m_db.rollback();
        return fail(cannotBeSaved, details);
    }
    noteSaved();
    return true;
}

// Shared by the context and its worker, so it outlives whichever lets go first. Plan, path and
// timeout are set before the worker starts; saved, error and ended are written by the worker under
// the mutex; context, done and taken belong to the context's thread.
struct StoreContext::SaveAside {
    StoreContext *context; // null once the outcome is taken
    WritePlan plan;
    QString path;
    qint64 busyTimeout = 0; // ms, as the context's own connection waits for a lock
    std::function<void(bool, const StoreError &)> done;
    std::mutex mutex;
    std::condition_variable finished;
    // The condition that the waiting side tests, so a worker that finishes before the wait begins
    // is not missed.
    bool ended = false;
    bool saved = false;
    StoreError error;
    bool taken = false; // the context took the outcome; done is told from the event loop
};

void StoreContext::saveAside(std::function<void(bool saved, const StoreError &error)> done)
{
    finishSaveAside(); // one at a time
    StoreError error;
    if (!hasChanges()) {
        done(true, error);
        return;
    }
    QStringList details;
    auto job = std::make_shared<SaveAside>();
    // A validation failure has set the error already; if it is still null, planning failed and its
    // details are used.
    if (!validForSave(&error) || !planWrite(job->plan, details)) {
        if (error.isNull())
            error = StoreError { cannotBeSaved, details };
        done(false, error);
        return;
    }
    job->context = this;
    job->path = m_db.path();
    // Read from the context's connection so that the worker's waits equally long for a lock; it
    // stays 0, no waiting, if it cannot be read.
    if (StoreDatabase::Statement *timeout = m_db.statement(QStringLiteral("PRAGMA busy_timeout"))) {
        job->busyTimeout = timeout->next() ? timeout->integer(0) : 0;
        timeout->reset();
    }
    job->done = std::move(done);
    // Set before the worker starts, so that a change made from here on finds the job and waits for
    // it.
    m_saveAside = job;
    // The worker reads only the plan and the objects it names, which nothing changes until the
    // outcome is taken (every change waits for it first).
    WorkerThreads::startAndHandBack([job]() -> std::function<void()> {
        StoreDatabase db;
        QString message;
        QStringList details;
        // The first step to fail ends the chain with its reason in message and leaves details
        // empty. The file check is skipped because the context already has this file open.
        bool saved = db.open(job->path, StoreDatabase::Mode::ReadWrite, &message, StoreDatabase::Check::None)
            && db.useWriteAheadLog(&message)
            && db.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(job->busyTimeout), &message)
            && db.begin(&message);
        if (saved && (!write(db, job->plan, details) || !db.commit(&message))) {
            db.rollback();
            saved = false;
        }
        // Closed before `ended` is set, so the context's thread never resumes while this
        // connection is still open.
        db.close();
        {
            const std::lock_guard<std::mutex> lock(job->mutex);
            job->saved = saved;
            if (!saved)
                job->error
                    = StoreError { cannotBeSaved, details.isEmpty() ? QStringList { message } : details };
            job->ended = true;
        }
        job->finished.notify_all();
        // Does nothing if the outcome was told earlier, since context is null by then. The
        // captured job keeps that test valid even when the context itself is gone.
        return [job] {
            if (job->context)
                job->context->finishSaveAside();
        };
    });
}

// Works in two steps: taking the outcome, which blocks until the worker has ended, and telling
// done. With `tell` false the job stays in m_saveAside, marked as taken, for a later call to tell.
void StoreContext::takeSaveAside(bool tell)
{
    if (!m_saveAside)
        return;
    // The outcome is taken once only. A second noteSaved() would declare changes made since then
    // as saved, though they were never written.
    if (!m_saveAside->taken) {
        SaveAside &job = *m_saveAside;
        {
            std::unique_lock<std::mutex> lock(job.mutex);
            job.finished.wait(lock, [&] { return job.ended; });
        }
        job.taken = true;
        // After a failure the pending sets stay as they are, which keeps the changes unsaved for
        // the next try.
        if (job.saved)
            noteSaved();
    }
    if (!tell)
        return;
    // The member is emptied before done is called, so done may itself save or start another save
    // aside.
    const std::shared_ptr<SaveAside> job = std::move(m_saveAside);
    m_saveAside.reset();
    job->context = nullptr;
    job->done(job->saved, job->error);
}

// False as soon as the outcome is taken, even if done has yet to be told.
bool StoreContext::savingAside() const
{
    return m_saveAside && !m_saveAside->taken;
}

void StoreContext::finishSaveAside()
{
    takeSaveAside(true);
}

// Must run only after a commit. It builds the change set first and resets flags and sets
// afterwards, because the many-to-many step still reads m_updated and m_inStore as they were
// before the save.
void StoreContext::noteSaved()
{
    m_lastSaved = StoreChangeSet();
    for (auto &t : m_tables) {
        if (t->inserted.empty() && t->updated.empty() && t->deleted.empty())
            continue;
        StoreChangeSet::Objects &changes = m_lastSaved.entities[t->entity->name];
        for (const auto &[id, o] : t->inserted)
            changes.inserted.push_back(o);
        for (const auto &[id, o] : t->updated)
            changes.updated.push_back(o);
        for (const auto &[id, o] : t->deleted)
            changes.deleted.push_back(o);
    }
    // An object whose many-to-many links changed (a group's recipes) was written too.
    for (StoreObject *owner : m_manyToManyChanged) {
        // An updated owner is listed already, and one not yet in the store is listed as inserted;
        // this keeps either from appearing twice.
        if (owner->m_deleted || owner->m_updated || !owner->m_inStore)
            continue;
        m_lastSaved.entities[owner->m_entity->name].updated.push_back(owner);
    }
    for (auto &t : m_tables) {
        for (const auto &[id, o] : t->inserted) {
            o->m_inStore = true;
            unload(o);
        }
        for (const auto &[id, o] : t->updated) {
            o->m_updated = false;
            unload(o);
        }
        for (const auto &[id, o] : t->deleted) {
            o->m_inStore = false;
            // A deleted object reads as it was stored, also when its deletion is an undone
            // insert that first undid its values: the save's change set then still names it.
            if (o->m_saved) {
                // Only the values go back to the snapshot, not the links. The snapshot is whole in
                // this sense, so no attribute is left marked as unloaded.
                o->m_values = o->m_saved->first;
                o->m_unloaded = 0;
                o->stamp();
            }
        }
        t->inserted.clear();
        t->updated.clear();
        t->deleted.clear();
        t->pendingByText.clear();
        t->pendingByLink.clear();
    }
    // The state just written is the new baseline, so a later rollback must not return to the older
    // snapshots.
    for (StoreObject *o : m_snapshotted)
        o->m_saved.reset();
    m_snapshotted.clear();
    m_manyToManyChanged.clear();
}

// Takes the outcome of a save aside first: if that save was committed its changes stay, and if it
// failed they are forgotten with the rest.
void StoreContext::rollback()
{
    takeSaveAside(false);
    m_lastSaved = StoreChangeSet();
    if (m_undo)
        m_undo->removeAllActions();
    for (auto &t : m_tables) {
        for (const auto &[id, o] : t->inserted) {
            // A forgotten insert is marked deleted and moved to the graveyard rather than freed,
            // so pointers to it, including those in m_snapshotted below, stay valid.
            o->m_deleted = true;
            auto found = t->objects.find(id);
            if (found != t->objects.end()) {
                m_graveyard.push_back(found->second);
                t->objects.erase(found);
            }
        }
        for (const auto &[id, o] : t->deleted)
            o->m_deleted = false;
        for (const auto &[id, o] : t->updated)
            o->m_updated = false;
        t->inserted.clear();
        t->updated.clear();
        t->deleted.clear();
        t->pendingByText.clear();
        t->pendingByLink.clear();
        // Many-to-many lists are dropped for every object of the table, because the snapshots
        // restored below hold only values and to-one links.
        for (auto &[id, o] : t->objects)
            for (auto &ids : o->m_manyToMany)
                ids.reset();
    }
    for (StoreObject *o : m_snapshotted) {
        o->m_values = o->m_saved->first;
        o->m_links = o->m_saved->second;
        // Goes back together with the values: it tells which of them were not loaded when the
        // snapshot was taken.
        o->m_unloaded = o->m_savedUnloaded;
        o->stamp();
        o->m_saved.reset();
        // Called once values, links and load state are all back, so the object wakes to its
        // restored state.
        o->awakeFromFetch();
    }
    m_snapshotted.clear();
    m_manyToManyChanged.clear();
}
