// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, saving and rolling back a store context.
#include "platform/StoreContext.h"

#include "platform/StoreContextTable.h"
#include "platform/StoreDigest.h"
#include "platform/StoreMigrator.h"
#include "platform/UndoManager.h"

FolderLock::Result StoreContext::lock(const QString &path, QString *error)
{
    return m_lock.lock(lockPath(path), error);
}

bool StoreContext::open(
    const QString &path, StoreDatabase::Mode mode, StoreError *error, StoreDatabase::Check check)
{
    QString message;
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
        ok = message.isEmpty() && m_db.useWriteAheadLog(&message)
            && StoreMigrator::prepare(m_db, *m_schema, &message);
    } else if (ok) {
        ok = StoreMigrator::check(m_db, *m_schema, &message);
    }
    if (!ok) {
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

bool StoreContext::writeChanges(QStringList &details)
{
    auto bindRow = [](StoreDatabase::Statement &s, const StoreObject *o, int first) {
        int column = first;
        const auto &attributes = o->m_entity->attributes;
        for (size_t i = 0; i < attributes.size(); ++i) {
            if (attributes[i].digestOf.isEmpty()) {
                s.bind(column++, o->m_values[i], attributes[i].type);
                continue;
            }
            const Value &of = o->m_values[size_t(o->m_entity->attributeIndex(attributes[i].digestOf))];
            if (of.isNull())
                s.bindNull(column++);
            else
                s.bind(column++, Value(StoreDigest::of(of.toData())), StoreAttributeType::Data);
        }
        for (size_t r = 0; r < o->m_entity->relationships.size(); ++r) {
            if (o->m_entity->relationships[r].toMany)
                continue;
            if (o->m_links[r] == 0)
                s.bindNull(column++);
            else
                s.bind(column++, o->m_links[r]);
        }
        return column;
    };
    auto failed = [&](const QString &what, const StoreObject *o) {
        details << QStringLiteral("%1 %2: %3").arg(what, describe(o), m_db.lastError());
        return false;
    };
    // A row is written whole (loadOnDemand): a value that cannot be read now fails the save rather
    // than being written as nothing or, for a deleted object, lost to a later undo.

    for (auto &t : m_tables) {
        if (t->inserted.empty())
            continue;
        QStringList marks;
        for (int i = 0, n = int(t->entity->attributes.size() + t->links.size()) + 1; i < n; ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(t->quotedName, t->columns, marks.join(QStringLiteral(", ")));
        for (const auto &[id, o] : t->inserted) {
            if (!loadOnDemand(o))
                return failed(QStringLiteral("Inserting"), o);
            StoreDatabase::Statement *s = m_db.statement(sql);
            if (!s)
                return failed(QStringLiteral("Inserting"), o);
            s->bind(1, id);
            bindRow(*s, o, 2);
            if (!s->run())
                return failed(QStringLiteral("Inserting"), o);
        }
    }
    for (auto &t : m_tables) {
        if (t->updated.empty())
            continue;
        QStringList sets;
        for (const StoreAttribute &a : t->entity->attributes)
            sets << StoreSchema::quoted(a.name) + QStringLiteral(" = ?");
        for (int r : t->links)
            sets << StoreSchema::quoted(t->entity->relationships[size_t(r)].name) + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"_id\" = ?")
                                .arg(t->quotedName, sets.join(QStringLiteral(", ")));
        for (const auto &[id, o] : t->updated) {
            if (!loadOnDemand(o))
                return failed(QStringLiteral("Updating"), o);
            StoreDatabase::Statement *s = m_db.statement(sql);
            if (!s)
                return failed(QStringLiteral("Updating"), o);
            s->bind(bindRow(*s, o, 1), id);
            if (!s->run())
                return failed(QStringLiteral("Updating"), o);
        }
    }
    for (auto &t : m_tables) {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE \"_id\" = ?").arg(t->quotedName);
        for (const auto &[id, o] : t->deleted) {
            if (!loadOnDemand(o))
                return failed(QStringLiteral("Deleting"), o);
            StoreDatabase::Statement *s = m_db.statement(sql);
            if (!s)
                return failed(QStringLiteral("Deleting"), o);
            s->bind(1, id);
            if (!s->run())
                return failed(QStringLiteral("Deleting"), o);
        }
    }
    for (StoreObject *owner : m_manyToManyChanged) {
        if (owner->m_deleted)
            continue; // its links went with its row
        const auto &relationships = owner->m_entity->relationships;
        for (size_t r = 0; r < relationships.size(); ++r) {
            if (!owner->m_manyToMany[r] || !m_schema->isManyToMany(relationships[r])
                || !StoreSchema::ownsJoin(*owner->m_entity, relationships[r]))
                continue;
            const QString join
                = StoreSchema::quoted(StoreSchema::joinTable(*owner->m_entity, relationships[r]));
            StoreDatabase::Statement *clear
                = m_db.statement(QStringLiteral("DELETE FROM %1 WHERE \"owner\" = ?").arg(join));
            if (!clear)
                return failed(QStringLiteral("Linking"), owner);
            clear->bind(1, owner->m_id);
            if (!clear->run())
                return failed(QStringLiteral("Linking"), owner);
            const int targetIndex = m_schema->entityIndex(relationships[r].target);
            for (qint64 target : *owner->m_manyToMany[r]) {
                const StoreObject *other = objectAt(targetIndex, target);
                if (!other || other->m_deleted)
                    continue;
                StoreDatabase::Statement *add = m_db.statement(
                    QStringLiteral("INSERT INTO %1 (\"owner\", \"target\") VALUES (?, ?)").arg(join));
                if (!add)
                    return failed(QStringLiteral("Linking"), owner);
                add->bind(1, owner->m_id);
                add->bind(2, target);
                if (!add->run())
                    return failed(QStringLiteral("Linking"), owner);
            }
        }
    }
    return true;
}

const StoreChangeSet::Objects &StoreChangeSet::of(const QString &entityName) const
{
    static const Objects none;
    const auto found = entities.find(entityName);
    return found == entities.end() ? none : found->second;
}

bool StoreContext::save(StoreError *error)
{
    if (!hasChanges())
        return true;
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

    QString message;
    if (!m_db.begin(&message))
        return fail(QStringLiteral("The data store cannot be written."), { message });
    QStringList details;
    if (!writeChanges(details) || !m_db.commit(&message)) {
        if (details.isEmpty())
            details << message;
        m_db.rollback();
        return fail(QStringLiteral("The changes could not be saved to the data store."), details);
    }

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
    for (StoreObject *o : m_snapshotted)
        o->m_saved.reset();
    m_snapshotted.clear();
    m_manyToManyChanged.clear();
    return true;
}

void StoreContext::rollback()
{
    m_lastSaved = StoreChangeSet();
    if (m_undo)
        m_undo->removeAllActions();
    for (auto &t : m_tables) {
        for (const auto &[id, o] : t->inserted) {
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
        for (auto &[id, o] : t->objects)
            for (auto &ids : o->m_manyToMany)
                ids.reset();
    }
    for (StoreObject *o : m_snapshotted) {
        o->m_values = o->m_saved->first;
        o->m_links = o->m_saved->second;
        o->m_unloaded = o->m_savedUnloaded;
        o->stamp();
        o->m_saved.reset();
        o->awakeFromFetch();
    }
    m_snapshotted.clear();
    m_manyToManyChanged.clear();
}
