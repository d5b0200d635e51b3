// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreContext.h"

#include "platform/FreedMemory.h"
#include "platform/InternalInconsistencyException.h"
#include "platform/NameOrder.h"
#include "platform/StoreContextTable.h"
#include "platform/StoreMigrator.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <unordered_set>

// Keeps a store's objects in memory, one table per entity in the schema's order, and moves them
// between the database file and the callers. Reads take rows from the file, put the objects'
// unsaved state over them and hand out plain pointers to objects the tables own. Changes mark
// objects as inserted, updated or deleted and register their own reversal with the undo manager. A
// save gathers the marks into a plan that StoreWriter writes at once or aside; noteSaved() clears
// them on success, while rollback() goes back to the snapshots. The changing methods first take
// the outcome of a save running aside.
StoreContext::StoreContext(std::shared_ptr<const StoreSchema> schema)
    : m_schema(std::move(schema))
{
    for (size_t i = 0; i < m_schema->entities.size(); ++i)
        m_tables.push_back(std::make_unique<Table>(m_schema->entities[i], int(i)));
}

StoreContext::~StoreContext()
{
    // Taking the outcome reads the tables (noteSaved, failureDetails), so it has to come while
    // they still hold the objects. The waiting callback is called from here.
    finishSaveAside();
    // The undo history refers to the objects; it goes first.
    m_undo.reset();
    // The objects of a whole store (tens of thousands after a large import) are freed aside
    // rather than one by one here, which the program's end would wait for.
    FreedMemory::letGoOf(std::make_shared<std::pair<decltype(m_tables), decltype(m_graveyard)>>(
        std::move(m_tables), std::move(m_graveyard)));
}

FolderLock::Result StoreContext::lock(const QString &path, QString *error)
{
    return m_lock.lock(lockPath(path), error);
}

// A store opened for writing needs the folder lock first, then the database, then the schema's
// preparation; one opened for reading takes no lock and is only checked. On failure the reason
// goes to error, when given, and the context is left closed.
bool StoreContext::open(const QString &path, StoreDatabase::Mode mode, StoreError *error,
    StoreDatabase::Check check, StoreDatabase::Durability durability)
{
    QString message;
    // The lock may be held already through an earlier call of lock(), and is then not asked for
    // again.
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
    bool ok = m_db.open(path, mode, &message, check, durability);
    if (ok && mode == StoreDatabase::Mode::ReadWrite) {
        // Everything that would refuse the file is read before the first write.
        message = StoreMigrator::refusal(m_db, *m_schema);
        // The order of these operands matters: a refusal ends the chain before the write-ahead log
        // or the migration touches the file.
        ok = message.isEmpty() && m_db.useWriteAheadLog(&message)
            && StoreMigrator::prepare(m_db, *m_schema, &message);
    } else if (ok) {
        ok = StoreMigrator::check(m_db, *m_schema, &message);
    }
    if (!ok) {
        // The lock is released even if the caller took it with lock() before opening, so another
        // attempt has to take it again.
        m_db.close();
        m_lock.unlock();
        if (error)
            *error = StoreError { message, {} };
        return false;
    }
    // Only a writing context gets an undo manager; without one registerUndo() drops what it is
    // given.
    if (mode == StoreDatabase::Mode::ReadWrite)
        m_undo = std::make_unique<UndoManager>();
    return true;
}

StoreContext::Table &StoreContext::table(const StoreEntity &entity)
{
    return table(m_schema->entityIndex(entity.name));
}

static const StoreEntity &entityNamed(const StoreSchema &schema, const QString &name)
{
    const StoreEntity *entity = schema.entity(name);
    if (!entity)
        throw InternalInconsistencyException(QStringLiteral("The store has no entity %1").arg(name));
    return *entity;
}

// The actions hold plain pointers to objects, so an object has to live as long as the history that
// names it.
void StoreContext::registerUndo(std::function<void()> action)
{
    if (m_undo)
        m_undo->registerUndo(std::move(action));
}

// Each row becomes an object through the table's adopt(). After a failed read the list may hold
// only part of the rows, so a caller that cannot use a partial list has to pass failed.
std::vector<StoreObject *> StoreContext::selectRows(
    Table &t, const QString &where, const std::function<void(StoreDatabase::Statement &)> &bind, bool *failed)
{
    std::vector<StoreObject *> rows;
    const bool read = t.stored.select(
        m_db, where, bind, [&](StoreDatabase::Statement &row) { rows.push_back(t.adopt(this, row)); });
    if (failed)
        *failed = !read;
    return rows;
}

// Once a writing context has read a table whole, the file is asked for identities only, and the
// objects are looked up in memory. Either way the file decides by its stored values, which unsaved
// changes may have overtaken, so fetch() and related() test the objects again and add the pending
// ones.
std::vector<StoreObject *> StoreContext::matchingRows(
    Table &t, const QString &where, const std::function<void(StoreDatabase::Statement &)> &bind, bool *failed)
{
    if (isReadOnly() || !t.complete)
        return selectRows(t, where, bind, failed);
    const std::vector<qint64> ids = t.stored.identities(m_db, where, bind, failed);
    std::vector<StoreObject *> rows;
    rows.reserve(ids.size());
    for (qint64 id : ids)
        if (StoreObject *o = objectAt(t.index, id))
            rows.push_back(o);
    return rows;
}

Value StoreContext::storedValue(const StoreObject *object, int attribute, bool *failed)
{
    return table(*object->m_entity).stored.storedValue(m_db, object->m_id, attribute, failed);
}

// Reads the attributes whose bits are set in m_unloaded. The values are collected first and put in
// place only when all have been read: with attributes 2 and 5 unloaded and a failure at 5, neither
// is stored, both bits stay set and a later call starts again.
bool StoreContext::loadOnDemand(StoreObject *object)
{
    if (!object->m_unloaded)
        return true;
    std::vector<std::pair<int, Value>> read;
    for (int i = 0; i < 64; ++i) {
        if (!(object->m_unloaded & StoreObject::attributeBit(i)))
            continue;
        bool failed = false;
        Value value = storedValue(object, i, &failed);
        if (failed)
            return false;
        read.emplace_back(i, std::move(value));
    }
    for (auto &[i, value] : read)
        object->m_values[size_t(i)] = std::move(value);
    object->m_unloaded = 0;
    return true;
}

// Identity 0 stands for no object, as in an empty link. An object in memory is returned even when
// it is marked deleted, so callers check m_deleted themselves. Null also comes back when the file
// has no such row or cannot be read.
StoreObject *StoreContext::objectAt(int entityIndex, qint64 id)
{
    if (entityIndex < 0 || id == 0)
        return nullptr;
    Table &t = table(entityIndex);
    auto found = t.objects.find(id);
    if (found != t.objects.end())
        return found->second.get();
    const auto rows = selectRows(
        t, QStringLiteral("WHERE \"_id\" = ?"), [id](StoreDatabase::Statement &s) { s.bind(1, id); });
    return rows.empty() ? nullptr : rows.front();
}

StoreContext::InsertBatch::InsertBatch(StoreContext *context)
    : m_context(context)
{
    // Only the outermost batch draws a new number, which insertObject() passes on when it asks for
    // an identity. If the last batch was 3, the next outer one is 4, a batch opened inside it
    // stays 4, and when both have ended the number is 0 until another outer batch draws 5.
    if (m_context && m_context->m_insertBatchDepth++ == 0)
        m_context->m_insertBatch = ++m_context->m_insertBatches;
}

StoreContext::InsertBatch::~InsertBatch()
{
    if (m_context && --m_context->m_insertBatchDepth == 0)
        m_context->m_insertBatch = 0;
}

// Makes an empty object with its own identity, sized to the entity's attributes and relationships,
// and marks it for insertion. No row is written before the next save. An unknown entity name
// throws.
StoreObject *StoreContext::insertObject(const QString &entityName)
{
    takeSaveAside(false); // the rows written aside are the objects as they stood
    Table &t = table(entityNamed(*m_schema, entityName));
    std::shared_ptr<StoreObject> object = t.make(this, t.nextIdentity(m_db, m_insertBatch));
    object->m_values.resize(t.entity->attributes.size());
    object->m_links.assign(t.entity->relationships.size(), 0);
    object->m_manyToMany.resize(t.entity->relationships.size());
    for (size_t r = 0; r < t.entity->relationships.size(); ++r)
        if (t.entity->relationships[r].toMany)
            object->m_manyToMany[r] = std::vector<qint64>(); // no stored row names a new object
    object->m_deleted = true; // markInserted brings it to life and registers the undo
    // changeValue() compares this with the group then open to decide whether a change needs an
    // undo of its own. It is 0 without an undo manager.
    object->m_insertedInGroup = m_undo ? m_undo->openGroup() : 0;
    object->stamp();
    // Taken before the move into t.objects, which owns the object; the inserted, updated and
    // deleted maps refer to it by plain pointers.
    StoreObject *raw = object.get();
    const qint64 id = raw->m_id;
    if (!t.objects.emplace(id, std::move(object)).second) // a refused object is gone already
        throw InternalInconsistencyException(
            QStringLiteral("The store handed out identity %1 of %2 twice").arg(id).arg(t.entity->name));
    markInserted(raw);
    return raw;
}

// Collects candidates from memory or from the file, filters them by their current state, adds
// unsaved matches and sorts. A failed read gives no value, which differs from an empty list for no
// match. A predicate or sort key that is no fetched attribute of the entity throws.
std::optional<std::vector<StoreObject *>> StoreContext::fetch(
    const QString &entityName, const StorePredicate *predicate, const StoreSort *sort, QString *error)
{
    const StoreEntity &entity = entityNamed(*m_schema, entityName);
    Table &t = table(entity);
    int key = -1;
    if (predicate) {
        key = entity.attributeIndex(predicate->key);
        if (key < 0 || !entity.attributes[size_t(key)].isFetched())
            throw InternalInconsistencyException(QStringLiteral("The entity %1 has no attribute %2 to match")
                                                     .arg(entity.name, predicate->key));
    }
    int sortKey = -1;
    if (sort) {
        sortKey = entity.attributeIndex(sort->key);
        if (sortKey < 0 || !entity.attributes[size_t(sortKey)].isFetched())
            throw InternalInconsistencyException(
                QStringLiteral("The entity %1 has no attribute %2 to sort on").arg(entity.name, sort->key));
    }

    // The file narrows an equality down through its indexes; the objects' current values decide.
    QString where;
    std::function<void(StoreDatabase::Statement &)> bind;
    // Only an equality with a plain value is put to the file; other operators and container values
    // go through the whole table and are tested in memory. Null needs its own form because in SQL
    // a comparison with = NULL is true for no row.
    if (predicate && predicate->op == StorePredicate::Operator::Equal && !predicate->value.isContainer()) {
        const StoreAttribute &attribute = entity.attributes[size_t(key)];
        if (predicate->value.isNull()) {
            where = QStringLiteral("WHERE %1 IS NULL").arg(StoreSchema::quoted(attribute.name));
        } else {
            where = QStringLiteral("WHERE %1 = ?").arg(StoreSchema::quoted(attribute.name));
            bind = [&](StoreDatabase::Statement &s) { s.bind(1, predicate->value, attribute.type); };
        }
    }
    bool failed = false;
    std::vector<StoreObject *> rows;
    const bool inMemory = !isReadOnly() && t.complete && where.isEmpty();
    if (inMemory) {
        // Every stored and inserted object is at hand; deleted ones are filtered below.
        rows.reserve(t.objects.size());
        for (const auto &[id, o] : t.objects)
            rows.push_back(o.get());
    } else {
        rows = matchingRows(t, where, bind, &failed);
        // A read without a condition and without failure has brought in the whole table, so later
        // unfiltered fetches need no file. A reading context does not set this and goes to the
        // file again at each fetch.
        if (!failed && where.isEmpty() && !isReadOnly())
            t.complete = true;
    }
    if (failed) {
        if (error)
            *error = m_db.lastError();
        return std::nullopt;
    }

    // Tests the values as they stand now. If an object stored as "Ale" is renamed "Stout" and not
    // yet saved, an equality on "Ale" still gets its row from the file and drops it here, while
    // one on "Stout" gets nothing from the file and relies on addUnsaved() below.
    auto matches = [&](const StoreObject *o) {
        return !o->m_deleted && (!predicate || predicate->matches(o->m_values[size_t(key)]));
    };
    std::vector<StoreObject *> result;
    result.reserve(rows.size());
    for (StoreObject *o : rows)
        if (matches(o))
            result.push_back(o);
    if (!inMemory) {
        // An equality on text the file narrowed down is looked up among the unsaved objects too.
        const bool byText = bind && predicate->value.isString();
        t.addUnsaved(
            result, rows, matches, byText ? key : -1, byText ? predicate->value.toString() : QString());
    }
    // Identity order first, so equal sort values keep one stable order whatever the source.
    std::sort(result.begin(), result.end(),
        [](const StoreObject *a, const StoreObject *b) { return a->m_id < b->m_id; });
    if (sortKey >= 0 && entity.attributes[size_t(sortKey)].type == StoreAttributeType::String) {
        // Text is sorted as names are read (an unset value first); descending is the reverse.
        std::vector<StoreObject *> unset;
        std::vector<StoreObject *> set;
        for (StoreObject *o : result)
            (o->m_values[size_t(sortKey)].isNull() ? unset : set).push_back(o);
        NameOrder::sort(set.begin(), set.end(),
            [&](const StoreObject *o) { return o->m_values[size_t(sortKey)].toString(); });
        result = std::move(unset);
        result.insert(result.end(), set.begin(), set.end());
        // Reversing the whole list puts the unset objects last, in falling identity order. The
        // stable sort in the other branch keeps equal values in rising identity order for both
        // directions.
        if (!sort->ascending)
            std::reverse(result.begin(), result.end());
    } else if (sortKey >= 0) {
        const bool ascending = sort->ascending;
        std::stable_sort(result.begin(), result.end(), [&](const StoreObject *a, const StoreObject *b) {
            const int order
                = StorePredicate::compare(a->m_values[size_t(sortKey)], b->m_values[size_t(sortKey)]);
            return ascending ? order < 0 : order > 0;
        });
    }
    return result;
}

// Fetches the matching objects to count them, unsaved changes included. A failed read counts as 0,
// so a caller that must tell it from no match uses fetch().
int StoreContext::count(const QString &entityName, const StorePredicate *predicate)
{
    const auto found = fetch(entityName, predicate);
    return found ? int(found->size()) : 0;
}

// An unset list means that it has not been read; it is then read once and kept. The reference is
// to the object's own list, so changeManyToMany() edits through it what planWrite() later gathers.
// An object with no row starts with an empty list.
std::vector<qint64> &StoreContext::manyToManyIDs(StoreObject *object, int relationship)
{
    auto &ids = object->m_manyToMany[size_t(relationship)];
    if (!ids) {
        ids = std::vector<qint64>();
        if (object->m_inStore)
            table(*object->m_entity).stored.readJoined(m_db, relationship, object->m_id, *ids);
    }
    return *ids;
}

// Many-to-many relationships follow the identity lists kept on the object. For the others the
// children hold the link, so they are found by their inverse link pointing back here. Deleted
// objects are left out in both cases.
std::vector<StoreObject *> StoreContext::related(const StoreObject *constObject, int relationship)
{
    // Reading fills the lists cached on the object, though its values and links stay as they are.
    auto *object = const_cast<StoreObject *>(constObject);
    const StoreRelationship &r = object->m_entity->relationships[size_t(relationship)];
    const int targetIndex = m_schema->entityIndex(r.target);
    std::vector<StoreObject *> result;
    if (m_schema->isManyToMany(r)) {
        const std::vector<qint64> ids = manyToManyIDs(object, relationship);
        for (qint64 id : ids)
            if (StoreObject *o = objectAt(targetIndex, id); o && !o->m_deleted)
                result.push_back(o);
        return result;
    }
    Table &t = table(targetIndex);
    const int inverse = t.entity->relationshipIndex(r.inverse);
    const qint64 id = object->m_id;
    // A writing context keeps the children's identities once read (changeLink and unmarkDeleted
    // keep them current), so a list of parents does not read the file once per parent.
    auto &known = object->m_manyToMany[size_t(relationship)];
    if (!isReadOnly() && known) {
        // markDeleted() leaves a child in this list, so each identity is tested again for deletion
        // and for its current link.
        for (qint64 childID : *known)
            if (StoreObject *o = objectAt(targetIndex, childID);
                o && !o->m_deleted && o->m_links[size_t(inverse)] == id)
                result.push_back(o);
        return result;
    }
    bool failed = false;
    // The file knows the links as last saved. If child 7 is moved from parent 1 to parent 2
    // without a save, the query for parent 1 still finds it and the link test drops it; for parent
    // 2 it comes from pendingWithLink(). A child found both ways is listed once, through seen.
    const std::vector<StoreObject *> rows = matchingRows(
        t, QStringLiteral("WHERE %1 = ?").arg(StoreSchema::quoted(r.inverse)),
        [id](StoreDatabase::Statement &s) { s.bind(1, id); }, &failed);
    std::unordered_set<qint64> seen;
    for (StoreObject *o : rows)
        if (seen.insert(o->m_id).second && !o->m_deleted && o->m_links[size_t(inverse)] == id)
            result.push_back(o);
    for (StoreObject *o : t.pendingWithLink(inverse, id))
        if (!seen.count(o->m_id) && !o->m_deleted && o->m_links[size_t(inverse)] == id) {
            seen.insert(o->m_id);
            result.push_back(o);
        }
    // The rising order is needed beyond showing: noteChild() searches the list kept below with
    // lower_bound.
    std::sort(result.begin(), result.end(),
        [](const StoreObject *a, const StoreObject *b) { return a->m_id < b->m_id; });
    // After a failed read nothing is kept, so the next call asks the file again instead of
    // trusting a partial list.
    if (!isReadOnly() && !failed) {
        known = std::vector<qint64>();
        for (const StoreObject *o : result)
            known->push_back(o->m_id);
    }
    return result;
}

// A deleted object does not count as unsaved here, even if its row still has to be removed.
bool StoreContext::isUnsaved(const StoreObject *o)
{
    return !o->m_deleted && (o->m_updated || !o->m_inStore);
}

// Keeps a parent's cached list of children in step when a child's link changes. A parent that is
// not in memory, or whose list has not been read, needs nothing: related() will build the list
// from the current links.
void StoreContext::noteChild(StoreObject *child, int relationship, qint64 parentID, bool present)
{
    if (parentID == 0)
        return;
    const StoreRelationship &r = child->m_entity->relationships[size_t(relationship)];
    Table &parents = table(m_schema->entityIndex(r.target));
    const auto found = parents.objects.find(parentID);
    if (found == parents.objects.end())
        return;
    auto &known = found->second->m_manyToMany[size_t(parents.entity->relationshipIndex(r.inverse))];
    if (!known)
        return;
    // With children 3 and 8 known, adding 5 finds the place of 8 and gives 3, 5, 8; adding 5 again
    // finds it there and changes nothing.
    const auto at = std::lower_bound(known->begin(), known->end(), child->m_id);
    const bool there = at != known->end() && *at == child->m_id;
    if (present && !there)
        known->insert(at, child->m_id);
    else if (!present && there)
        known->erase(at);
}

// Compares entity names and identities rather than addresses, so the order does not depend on
// where the objects lie in memory.
bool StoreContext::WriteOrder::operator()(const StoreObject *a, const StoreObject *b) const
{
    if (a->m_entity != b->m_entity)
        return a->m_entity->name < b->m_entity->name;
    return a->m_id < b->m_id;
}

// Keeps the values and links as last saved, for rollback(). It has to run before a change is made;
// later changes find m_saved set and leave the first copy alone. An object without a row has no
// saved state to return to.
void StoreContext::snapshot(StoreObject *object)
{
    if (object->m_inStore && !object->m_saved) {
        loadOnDemand(object);
        object->m_saved.emplace(object->m_values, object->m_links);
        object->m_savedUnloaded = object->m_unloaded;
        m_snapshotted.insert(object);
    }
}

// A new object is written whole as an insertion and a deleted one is not updated, so neither
// enters the updated map. Further changes to an object marked already do nothing here.
void StoreContext::markUpdated(StoreObject *object)
{
    if (object->m_inStore && !object->m_deleted && !object->m_updated) {
        loadOnDemand(object); // written whole at the next save
        object->m_updated = true;
        Table &t = table(*object->m_entity);
        t.updated[object->m_id] = object;
        t.notePending(object);
    }
}

// Setting an equal value leaves no mark and no undo. Undoing comes back through this method, so it
// marks the object and registers the opposite change like any other call.
void StoreContext::changeValue(StoreObject *object, int attribute, const Value &value)
{
    takeSaveAside(false);
    const quint64 bit = StoreObject::attributeBit(attribute);
    // A value not loaded yet is read from the file, since both the comparison and the undo need
    // it.
    Value old
        = object->m_unloaded & bit ? storedValue(object, attribute) : object->m_values[size_t(attribute)];
    // The type is compared as well, so a value that only changes its type still counts as a
    // change.
    if (old.type() == value.type() && old == value)
        return;
    snapshot(object);
    object->m_values[size_t(attribute)] = value;
    // With the bit left set, a later loadOnDemand() would put the stored value over the new one.
    object->m_unloaded &= ~bit;
    object->stamp();
    markUpdated(object);
    // markUpdated() acts only on the first change since a save, so the changed attribute is noted
    // here each time.
    table(*object->m_entity).notePending(object, attribute);
    // The values of an object inserted within the undo group still open need no undo of their
    // own: undoing the group deletes the object, and redoing it brings the object back as it
    // stood. Registered, they were most of an import's history: some fifty megabytes after
    // fifty thousand recipes.
    if (object->m_insertedInGroup != 0 && m_undo && object->m_insertedInGroup == m_undo->openGroup())
        return;
    registerUndo([this, object, attribute, old] { changeValue(object, attribute, old); });
}

// Points a to-one link at another object, or at none with 0. The old parent's list loses the child
// and the new one's gains it; the old identity is copied first because current refers to the slot
// being overwritten.
void StoreContext::changeLink(StoreObject *object, int relationship, qint64 targetID)
{
    takeSaveAside(false);
    qint64 &current = object->m_links[size_t(relationship)];
    if (current == targetID)
        return;
    snapshot(object);
    const qint64 old = current;
    current = targetID;
    object->stamp();
    noteChild(object, relationship, old, false);
    noteChild(object, relationship, targetID, true);
    markUpdated(object);
    table(*object->m_entity).notePending(object, -1, relationship);
    registerUndo([this, object, relationship, old] { changeLink(object, relationship, old); });
}

// Links or unlinks two objects in both of their lists, so that either side reads the change before
// a save. When they already stand as asked, nothing is marked and no undo is registered.
void StoreContext::changeManyToMany(StoreObject *object, int relationship, StoreObject *target, bool link)
{
    takeSaveAside(false);
    const StoreRelationship &r = object->m_entity->relationships[size_t(relationship)];
    const int inverse = target->m_entity->relationshipIndex(r.inverse);
    std::vector<qint64> &ids = manyToManyIDs(object, relationship);
    std::vector<qint64> &back = manyToManyIDs(target, inverse);
    const auto there = std::find(ids.begin(), ids.end(), target->m_id);
    if ((there != ids.end()) == link)
        return;
    if (link) {
        ids.push_back(target->m_id);
        if (std::find(back.begin(), back.end(), object->m_id) == back.end())
            back.push_back(object->m_id);
    } else {
        ids.erase(there);
        back.erase(std::remove(back.begin(), back.end(), object->m_id), back.end());
    }
    // Only one side owns the rows of a join. Marking that side, whichever end the call came from,
    // lets planWrite() find the changed links from the owner alone.
    StoreObject *owner = StoreSchema::ownsJoin(*object->m_entity, r) ? object : target;
    m_manyToManyChanged.insert(owner);
    markUpdated(owner);
    registerUndo([this, object, relationship, target, link] {
        changeManyToMany(object, relationship, target, !link);
    });
}

void StoreContext::markInserted(StoreObject *object)
{
    unmarkDeleted(object);
}

// A stored object moves from the updated map to the deleted one, so a save does not plan both for
// its row. An object that was never stored only leaves the inserted map, and a save then writes
// nothing for it. Both stay in the table's objects, where undo can bring them back.
void StoreContext::markDeleted(StoreObject *object)
{
    takeSaveAside(false);
    if (object->m_deleted)
        return;
    if (object->m_inStore)
        loadOnDemand(object); // an undo after the save inserts it whole again
    object->m_deleted = true;
    Table &t = table(*object->m_entity);
    if (object->m_inStore) {
        t.updated.erase(object->m_id);
        object->m_updated = false;
        t.deleted[object->m_id] = object;
    } else {
        t.inserted.erase(object->m_id);
    }
    registerUndo([this, object] { unmarkDeleted(object); });
}

// Serves new objects, through markInserted(), as well as undone deletions. An object without a row
// goes to the inserted map; one whose row is still in the file only leaves the deleted map.
void StoreContext::unmarkDeleted(StoreObject *object)
{
    takeSaveAside(false);
    if (!object->m_deleted)
        return;
    object->m_deleted = false;
    Table &t = table(*object->m_entity);
    if (object->m_inStore) {
        t.deleted.erase(object->m_id);
        // A snapshot shows that the object was changed since the last save, and markDeleted() took
        // away its mark. m_deleted has to be false by now, or markUpdated() would do nothing.
        if (object->m_saved)
            markUpdated(object);
    } else {
        t.inserted[object->m_id] = object;
        t.notePending(object);
    }
    // Back among its parents' children, which may have been read while it was gone.
    for (size_t r = 0; r < object->m_links.size(); ++r)
        if (!object->m_entity->relationships[r].toMany)
            noteChild(object, int(r), object->m_links[r], true);
    registerUndo([this, object] { markDeleted(object); });
}

// Deals with the relationships first and marks the object last. Null and objects already deleted
// are ignored; an object of another context throws.
void StoreContext::deleteObject(StoreObject *object)
{
    takeSaveAside(false);
    if (!object || object->m_deleted)
        return;
    if (object->m_context != this)
        throw InternalInconsistencyException(
            QStringLiteral("An object can only be deleted by its own context"));
    const auto &relationships = object->m_entity->relationships;
    for (size_t i = 0; i < relationships.size(); ++i) {
        const StoreRelationship &r = relationships[i];
        if (!r.toMany)
            continue;
        // related() returns a list of its own, so the loops below can change links and delete
        // children while walking it.
        const std::vector<StoreObject *> children = related(object, int(i));
        // Many-to-many links are removed whatever the delete rule says. Otherwise Cascade deletes
        // the children with their own relationships in turn, and any other rule leaves them in the
        // store with their link set to 0.
        if (m_schema->isManyToMany(r)) {
            for (StoreObject *child : children)
                changeManyToMany(object, int(i), child, false);
        } else if (r.deleteRule == StoreDeleteRule::Cascade) {
            for (StoreObject *child : children)
                deleteObject(child);
        } else {
            for (StoreObject *child : children)
                changeLink(child, child->m_entity->relationshipIndex(r.inverse), 0);
        }
    }
    markDeleted(object);
}

bool StoreContext::hasChanges() const
{
    if (!m_manyToManyChanged.empty())
        return true;
    for (const auto &t : m_tables)
        if (t->hasChanges())
            return true;
    return false;
}

// Gathers insertions for all tables, then updates, then deletions, then join links. It stops at
// the first object that cannot be read whole, with details naming it, and changes no marks, so the
// same changes can be planned again.
bool StoreContext::planWrite(StoreWriter::Plan &plan, QStringList &details)
{
    // A row is written whole (loadOnDemand): a value that cannot be read now fails the save rather
    // than being written as nothing or, for a deleted object, lost to a later undo.
    using Kind = StoreWriter::Rows::Kind;
    const auto take
        = [&](Kind kind, const Table &t, const QString &sql, const auto &objects, const QString &what) {
              StoreWriter::Rows rows { kind, t.entity, sql };
              rows.rows.reserve(objects.size());
              for (const auto &[id, o] : objects) {
                  if (!loadOnDemand(o)) {
                      details << QStringLiteral("%1 %2: %3").arg(what, describe(o), m_db.lastError());
                      return false;
                  }
                  if (kind == Kind::Delete)
                      rows.rows.push_back({ o->m_id });
                  else
                      rows.rows.push_back({ o->m_id, o->m_values, o->m_links });
              }
              plan.rows.push_back(std::move(rows));
              return true;
          };
    for (auto &t : m_tables)
        if (!t->inserted.empty()
            && !take(Kind::Insert, *t, t->stored.insertStatement(), t->inserted, QStringLiteral("Inserting")))
            return false;
    for (auto &t : m_tables)
        if (!t->updated.empty()
            && !take(Kind::Update, *t, t->stored.updateStatement(), t->updated, QStringLiteral("Updating")))
            return false;
    for (auto &t : m_tables)
        if (!t->deleted.empty()
            && !take(Kind::Delete, *t, t->stored.deleteStatement(), t->deleted, QStringLiteral("Deleting")))
            return false;
    for (StoreObject *owner : m_manyToManyChanged) {
        if (owner->m_deleted)
            continue; // its links went with its row
        const auto &relationships = owner->m_entity->relationships;
        for (size_t r = 0; r < relationships.size(); ++r) {
            // A list that was not read has not been changed either, so its rows in the file stay
            // as they are.
            if (!owner->m_manyToMany[r] || !m_schema->isManyToMany(relationships[r])
                || !StoreSchema::ownsJoin(*owner->m_entity, relationships[r]))
                continue;
            const StoreTable &stored = table(*owner->m_entity).stored;
            // An owner's links are planned as a clearing statement and the full list of targets
            // rather than as differences. With targets 4 and 9, of which 9 is deleted, only 4 is
            // listed. An empty list is planned too, as removing the last link also has to reach
            // the file.
            StoreWriter::Links links { owner->m_entity, owner->m_id, stored.clearJoinStatement(int(r)),
                stored.addJoinStatement(int(r)) };
            const int targetIndex = m_schema->entityIndex(relationships[r].target);
            for (qint64 target : *owner->m_manyToMany[r]) {
                const StoreObject *other = objectAt(targetIndex, target);
                if (other && !other->m_deleted)
                    links.targets.push_back(target);
            }
            plan.links.push_back(std::move(links));
        }
    }
    return true;
}

// A failure without an entity belongs to no single row and is told by its message alone. Otherwise
// the identity comes from the plan, whose rows were gathered from these tables, so at() is
// expected to find it.
QStringList StoreContext::failureDetails(const StoreWriter::Failure &failure)
{
    if (!failure.entity)
        return { failure.message };
    const StoreObject *object = table(*failure.entity).objects.at(failure.id).get();
    return { QStringLiteral("%1 %2: %3").arg(failure.what, describe(object), failure.message) };
}

// An entity without changes gives a shared empty set, so callers can walk the result without a
// test. Looking up a name does not add it to the change set.
const StoreChangeSet::Objects &StoreChangeSet::of(const QString &entityName) const
{
    static const Objects none;
    const auto found = entities.find(entityName);
    return found == entities.end() ? none : found->second;
}

// Collects the reasons of all invalid objects rather than stopping at the first, so they can be
// reported together. Only inserted and updated objects are validated; deleted ones are not.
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

// Writes the pending changes before returning. The outcome of a save aside is taken first, so rows
// it has written are not planned a second time. On failure the marks, snapshots and undo history
// stay, and the save can be tried again.
bool StoreContext::save(StoreError *error)
{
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
    StoreWriter::Plan plan;
    QStringList details;
    if (!planWrite(plan, details))
        return fail(cannotBeSaved, details);
    StoreWriter::Failure failure;
    if (!StoreWriter::write(m_db, plan, &failure))
        return failure.begun ? fail(cannotBeSaved, failureDetails(failure))
                             : fail(QStringLiteral("The data store cannot be written."), { failure.message });
    noteSaved();
    return true;
}

// Shared by the context and the callback given to the writer, so it lives until both have let go
// of it. That callback touches the context only while the pointer is set.
struct StoreContext::SaveAside {
    StoreContext *context; // null once the outcome is taken
    std::shared_ptr<StoreWriter> writer;
    std::function<void(bool, const StoreError &)> done;
    bool taken = false; // the context took the outcome; done is told from the event loop
    bool saved = false;
    StoreError error;
};

// Plans the save here and leaves the writing to a StoreWriter. With nothing to save, or when
// validation or planning fails, done is called before this method returns; otherwise it is called
// after the outcome is known. An earlier save aside is finished, and its callback called, first.
void StoreContext::saveAside(std::function<void(bool saved, const StoreError &error)> done)
{
    finishSaveAside(); // one at a time
    StoreError error;
    if (!hasChanges()) {
        done(true, error);
        return;
    }
    QStringList details;
    StoreWriter::Plan plan;
    if (!validForSave(&error) || !planWrite(plan, details)) {
        if (error.isNull())
            error = StoreError { cannotBeSaved, details };
        done(false, error);
        return;
    }
    qint64 busyTimeout = 0; // ms, as this context's own connection waits for a lock
    if (StoreDatabase::Statement *timeout = m_db.statement(QStringLiteral("PRAGMA busy_timeout"))) {
        busyTimeout = timeout->next() ? timeout->integer(0) : 0;
        // Reset so that the statement, kept open after its first row, does not hold on to its
        // read.
        timeout->reset();
    }
    auto job = std::make_shared<SaveAside>();
    job->context = this;
    job->done = std::move(done);
    m_saveAside = job;
    // The objects the plan was gathered from stay as they are until the outcome is taken (every
    // change waits for it first).
    job->writer = StoreWriter::start(std::move(plan), m_db.path(), busyTimeout, [job] {
        if (job->context)
            job->context->finishSaveAside();
    });
}

// Takes the outcome once and, with tell, also calls done. A change made during a save takes the
// outcome first: noteSaved() clears the old marks, then the change sets its own. The other way
// round, the new mark would be cleared and the change missed by the next save. The waiting
// callback is told later, when finishSaveAside() finds taken set.
void StoreContext::takeSaveAside(bool tell)
{
    if (!m_saveAside)
        return;
    if (!m_saveAside->taken) {
        SaveAside &job = *m_saveAside;
        StoreWriter::Failure failure;
        job.saved = job.writer->outcome(&failure);
        job.taken = true;
        if (job.saved)
            noteSaved();
        else
            job.error = StoreError { cannotBeSaved, failureDetails(failure) };
    }
    if (!tell)
        return;
    // The context lets go of the job before done runs, so done can start another save aside. With
    // its context null, a writer's callback that comes later does nothing.
    const std::shared_ptr<SaveAside> job = std::move(m_saveAside);
    m_saveAside.reset();
    job->context = nullptr;
    job->done(job->saved, job->error);
}

// False as soon as the outcome is taken, even if the callback has not been told yet.
bool StoreContext::savingAside() const
{
    return m_saveAside && !m_saveAside->taken;
}

void StoreContext::finishSaveAside()
{
    takeSaveAside(true);
}

// The change set is built while the tables still hold their marks, and only then are these
// cleared. Dropping the snapshots makes the state just saved the one that the next change copies
// and rollback() returns to.
void StoreContext::noteSaved()
{
    m_lastSaved = StoreChangeSet();
    for (auto &t : m_tables)
        t->addSaved(m_lastSaved);
    // An object whose many-to-many links changed (a group's recipes) was written too.
    for (StoreObject *owner : m_manyToManyChanged) {
        // Owners that are deleted, updated or new are in the tables' own maps and would be listed
        // twice.
        if (owner->m_deleted || owner->m_updated || !owner->m_inStore)
            continue;
        m_lastSaved.entities[owner->m_entity->name].updated.push_back(owner);
    }
    for (auto &t : m_tables)
        t->noteSaved();
    for (StoreObject *o : m_snapshotted)
        o->m_saved.reset();
    m_snapshotted.clear();
    m_manyToManyChanged.clear();
}

// Goes back to the last saved state, which includes a save aside that succeeded, since its outcome
// is taken first. The undo history is emptied before the tables roll back, because its actions
// refer to the objects and to changes that no longer stand.
void StoreContext::rollback()
{
    takeSaveAside(false);
    m_lastSaved = StoreChangeSet();
    if (m_undo)
        m_undo->removeAllActions();
    for (auto &t : m_tables)
        t->rollback(m_graveyard);
    // Values, links and the mask of unloaded attributes go back together, as the mask tells which
    // of the values were really read. awakeFromFetch() comes last so that it finds the object
    // fully restored.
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

// Names an object for an error report by its uuid, or by its identity when that is null: object 12
// of an entity Recipe then reads "Recipe #12".
QString StoreContext::describe(const StoreObject *object)
{
    const Value uuid = object->value(QStringLiteral("uuid"));
    return uuid.isNull() ? QStringLiteral("%1 #%2").arg(object->entityName()).arg(object->m_id)
                         : QStringLiteral("%1 %2").arg(object->entityName(), uuid.toString());
}
