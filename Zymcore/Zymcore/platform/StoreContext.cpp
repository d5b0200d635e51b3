// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreContext.h"

#include "platform/FreedMemory.h"
#include "platform/InternalInconsistencyException.h"
#include "platform/NameOrder.h"
#include "platform/StoreContextTable.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <unordered_set>

StoreContext::StoreContext(std::shared_ptr<const StoreSchema> schema)
    : m_schema(std::move(schema))
{
    for (size_t i = 0; i < m_schema->entities.size(); ++i) {
        auto t = std::make_unique<Table>();
        t->entity = &m_schema->entities[i];
        t->index = int(i);
        QStringList columns { QStringLiteral("\"_id\"") };
        QStringList fetched = columns;
        const auto &attributes = t->entity->attributes;
        for (size_t a = 0; a < attributes.size(); ++a) {
            columns << StoreSchema::quoted(attributes[a].name);
            if (attributes[a].isFetched())
                fetched << columns.last();
            else if (!attributes[a].loadedOnDemand)
                continue; // a digest, written from its value at each save
            else if (a < 64)
                t->onDemand |= StoreObject::attributeBit(int(a));
            else
                throw InternalInconsistencyException(QStringLiteral(
                    "The attribute %1 of %2 lies past the first 64 and cannot be loaded on demand")
                                                         .arg(attributes[a].name, t->entity->name));
        }
        QStringList links;
        for (size_t r = 0; r < t->entity->relationships.size(); ++r)
            if (!t->entity->relationships[r].toMany) {
                links << StoreSchema::quoted(t->entity->relationships[r].name);
                t->links.push_back(int(r));
            }
        t->columns = (columns + links).join(QStringLiteral(", "));
        t->fetchedColumns = (fetched + links).join(QStringLiteral(", "));
        t->quotedName = StoreSchema::quoted(t->entity->name);
        m_tables.push_back(std::move(t));
    }
}

StoreContext::~StoreContext()
{
    finishSaveAside();
    // The undo history refers to the objects; it goes first.
    m_undo.reset();
    // The objects of a whole store (tens of thousands after a large import) are freed aside
    // rather than one by one here, which the program's end would wait for.
    FreedMemory::letGoOf(std::make_shared<std::pair<decltype(m_tables), decltype(m_graveyard)>>(
        std::move(m_tables), std::move(m_graveyard)));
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

void StoreContext::registerUndo(std::function<void()> action)
{
    if (m_undo)
        m_undo->registerUndo(std::move(action));
}

qint64 StoreContext::nextID(Table &t)
{
    // Asked of the file at every insert (one step down the primary key): a row that another writer
    // put there since this context last looked is never given a second time.
    if (StoreDatabase::Statement *s
        = m_db.statement(QStringLiteral("SELECT coalesce(max(\"_id\"), 0) FROM %1").arg(t.quotedName))) {
        if (s->next())
            t.nextID = std::max(t.nextID, s->integer(0) + 1);
        s->reset();
    }
    t.nextID = std::max<qint64>(t.nextID, 1);
    // Deleted objects stay in the identity map after a save removes their rows (undo may bring
    // them back), so the file's highest identity can lie below one still held here.
    while (t.objects.count(t.nextID))
        ++t.nextID;
    return t.nextID++;
}

StoreObject *StoreContext::adoptRow(Table &t, StoreDatabase::Statement &row)
{
    const qint64 id = row.integer(0);
    auto found = t.objects.find(id);
    if (found != t.objects.end()) {
        // The main context holds the newest values itself; a reader takes each fetch's rows,
        // since the writer may have saved since.
        if (isReadOnly())
            readRow(t, *found->second, row);
        return found->second.get();
    }
    std::shared_ptr<StoreObject> object
        = t.entity->factory ? t.entity->factory() : std::make_shared<StoreObject>();
    object->m_entity = t.entity;
    object->m_context = this;
    object->m_id = id;
    object->m_inStore = true;
    readRow(t, *object, row);
    StoreObject *raw = object.get();
    t.objects.emplace(id, std::move(object));
    return raw;
}

void StoreContext::readRow(Table &t, StoreObject &object, StoreDatabase::Statement &row)
{
    const auto &attributes = t.entity->attributes;
    object.m_values.resize(attributes.size());
    object.m_unloaded = t.onDemand;
    int column = 1;
    for (size_t i = 0; i < attributes.size(); ++i)
        object.m_values[i] = attributes[i].isFetched() ? row.value(column++, attributes[i].type) : Value();
    object.m_links.assign(t.entity->relationships.size(), 0);
    for (int r : t.links) {
        object.m_links[size_t(r)] = row.isNull(column) ? 0 : row.integer(column);
        ++column;
    }
    object.m_manyToMany.assign(t.entity->relationships.size(), std::nullopt);
    object.stamp();
    object.awakeFromFetch();
}

std::vector<StoreObject *> StoreContext::selectRows(
    Table &t, const QString &where, const std::function<void(StoreDatabase::Statement &)> &bind, bool *failed)
{
    std::vector<StoreObject *> rows;
    StoreDatabase::Statement *s
        = m_db.statement(QStringLiteral("SELECT %1 FROM %2 %3").arg(t.fetchedColumns, t.quotedName, where));
    if (!s) {
        if (failed)
            *failed = true;
        return rows;
    }
    if (bind)
        bind(*s);
    while (s->next())
        rows.push_back(adoptRow(t, *s));
    if (failed)
        *failed = s->failed();
    s->reset();
    return rows;
}

std::vector<StoreObject *> StoreContext::matchingRows(
    Table &t, const QString &where, const std::function<void(StoreDatabase::Statement &)> &bind, bool *failed)
{
    if (isReadOnly() || !t.complete)
        return selectRows(t, where, bind, failed);
    std::vector<qint64> ids;
    StoreDatabase::Statement *s
        = m_db.statement(QStringLiteral("SELECT \"_id\" FROM %1 %2").arg(t.quotedName, where));
    if (!s) {
        *failed = true;
        return {};
    }
    if (bind)
        bind(*s);
    while (s->next())
        ids.push_back(s->integer(0));
    *failed = s->failed();
    s->reset();
    std::vector<StoreObject *> rows;
    rows.reserve(ids.size());
    for (qint64 id : ids)
        if (StoreObject *o = objectAt(t.index, id))
            rows.push_back(o);
    return rows;
}

Value StoreContext::storedValue(const StoreObject *object, int attribute, bool *failed)
{
    const StoreAttribute &a = object->m_entity->attributes[size_t(attribute)];
    StoreDatabase::Statement *s
        = m_db.statement(QStringLiteral("SELECT %1 FROM %2 WHERE \"_id\" = ?")
                             .arg(StoreSchema::quoted(a.name), table(*object->m_entity).quotedName));
    Value value;
    bool found = false;
    if (s) {
        s->bind(1, object->m_id);
        found = s->next();
        if (found)
            value = s->value(0, a.type);
        found = found && !s->failed();
        s->reset();
    }
    if (failed)
        *failed = !found;
    return value;
}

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

void StoreContext::unload(StoreObject *object)
{
    const quint64 onDemand = table(*object->m_entity).onDemand;
    if (!onDemand || !object->m_inStore || object->m_deleted)
        return;
    for (int i = 0; i < 64; ++i)
        if (onDemand & StoreObject::attributeBit(i))
            object->m_values[size_t(i)] = Value();
    object->m_unloaded = onDemand;
}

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

StoreObject *StoreContext::insertObject(const QString &entityName)
{
    takeSaveAside(false); // the rows written aside are the objects as they stood
    Table &t = table(entityNamed(*m_schema, entityName));
    std::shared_ptr<StoreObject> object
        = t.entity->factory ? t.entity->factory() : std::make_shared<StoreObject>();
    object->m_entity = t.entity;
    object->m_context = this;
    object->m_id = nextID(t);
    object->m_values.resize(t.entity->attributes.size());
    object->m_links.assign(t.entity->relationships.size(), 0);
    object->m_manyToMany.resize(t.entity->relationships.size());
    for (size_t r = 0; r < t.entity->relationships.size(); ++r)
        if (t.entity->relationships[r].toMany)
            object->m_manyToMany[r] = std::vector<qint64>(); // no stored row names a new object
    object->m_deleted = true; // markInserted brings it to life and registers the undo
    object->stamp();
    StoreObject *raw = object.get();
    const qint64 id = raw->m_id;
    if (!t.objects.emplace(id, std::move(object)).second) // a refused object is gone already
        throw InternalInconsistencyException(
            QStringLiteral("The store handed out identity %1 of %2 twice").arg(id).arg(t.entity->name));
    markInserted(raw);
    return raw;
}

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
        if (!failed && where.isEmpty() && !isReadOnly())
            t.complete = true;
    }
    if (failed) {
        if (error)
            *error = m_db.lastError();
        return std::nullopt;
    }

    auto matches = [&](const StoreObject *o) {
        return !o->m_deleted && (!predicate || predicate->matches(o->m_values[size_t(key)]));
    };
    std::vector<StoreObject *> result;
    result.reserve(rows.size());
    for (StoreObject *o : rows)
        if (matches(o))
            result.push_back(o);
    if (!inMemory && (!t.inserted.empty() || !t.updated.empty())) {
        std::unordered_set<qint64> seen;
        for (StoreObject *o : rows)
            seen.insert(o->m_id);
        const auto addUnsaved = [&](StoreObject *o) {
            if (!seen.count(o->m_id) && matches(o)) {
                seen.insert(o->m_id);
                result.push_back(o);
            }
        };
        if (!bind || !predicate->value.isString()) {
            for (const auto *changes : { &t.inserted, &t.updated })
                for (const auto &[id, o] : *changes)
                    addUnsaved(o);
        } else {
            for (StoreObject *o : pendingWithText(t, key, predicate->value.toString()))
                addUnsaved(o);
        }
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

int StoreContext::count(const QString &entityName, const StorePredicate *predicate)
{
    const auto found = fetch(entityName, predicate);
    return found ? int(found->size()) : 0;
}

std::vector<qint64> &StoreContext::manyToManyIDs(StoreObject *object, int relationship)
{
    auto &ids = object->m_manyToMany[size_t(relationship)];
    if (!ids) {
        ids = std::vector<qint64>();
        if (object->m_inStore) {
            const StoreRelationship &r = object->m_entity->relationships[size_t(relationship)];
            const bool owner = StoreSchema::ownsJoin(*object->m_entity, r);
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                                    .arg(owner ? QStringLiteral("\"target\"") : QStringLiteral("\"owner\""),
                                        StoreSchema::quoted(StoreSchema::joinTable(*object->m_entity, r)),
                                        owner ? QStringLiteral("\"owner\"") : QStringLiteral("\"target\""));
            if (StoreDatabase::Statement *s = m_db.statement(sql)) {
                s->bind(1, object->m_id);
                while (s->next())
                    ids->push_back(s->integer(0));
                s->reset();
            }
        }
    }
    return *ids;
}

std::vector<StoreObject *> StoreContext::related(const StoreObject *constObject, int relationship)
{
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
        for (qint64 childID : *known)
            if (StoreObject *o = objectAt(targetIndex, childID);
                o && !o->m_deleted && o->m_links[size_t(inverse)] == id)
                result.push_back(o);
        return result;
    }
    bool failed = false;
    const std::vector<StoreObject *> rows = matchingRows(
        t, QStringLiteral("WHERE %1 = ?").arg(StoreSchema::quoted(r.inverse)),
        [id](StoreDatabase::Statement &s) { s.bind(1, id); }, &failed);
    std::unordered_set<qint64> seen;
    for (StoreObject *o : rows)
        if (seen.insert(o->m_id).second && !o->m_deleted && o->m_links[size_t(inverse)] == id)
            result.push_back(o);
    for (StoreObject *o : pendingWithLink(t, inverse, id))
        if (!seen.count(o->m_id) && !o->m_deleted && o->m_links[size_t(inverse)] == id) {
            seen.insert(o->m_id);
            result.push_back(o);
        }
    std::sort(result.begin(), result.end(),
        [](const StoreObject *a, const StoreObject *b) { return a->m_id < b->m_id; });
    if (!isReadOnly() && !failed) {
        known = std::vector<qint64>();
        for (const StoreObject *o : result)
            known->push_back(o->m_id);
    }
    return result;
}

namespace
{
template <class Key>
std::vector<StoreObject *> unsavedUnder(
    const std::unordered_multimap<Key, StoreObject *> &index, const Key &key)
{
    std::vector<StoreObject *> found;
    const auto [begin, end] = index.equal_range(key);
    for (auto it = begin; it != end; ++it)
        if (StoreContext::isUnsaved(it->second))
            found.push_back(it->second);
    return found;
}
} // namespace

bool StoreContext::isUnsaved(const StoreObject *o)
{
    return !o->m_deleted && (o->m_updated || !o->m_inStore);
}

std::vector<StoreObject *> StoreContext::pendingWithText(Table &t, int attribute, const QString &text)
{
    auto [index, made] = t.pendingByText.try_emplace(attribute);
    if (made)
        for (const auto *changes : { &t.inserted, &t.updated })
            for (const auto &[id, o] : *changes)
                if (const Value &value = o->m_values[size_t(attribute)]; value.isString())
                    index->second.emplace(value.toString(), o);
    return unsavedUnder(index->second, text);
}

std::vector<StoreObject *> StoreContext::pendingWithLink(Table &t, int relationship, qint64 parentID)
{
    auto [index, made] = t.pendingByLink.try_emplace(relationship);
    if (made)
        for (const auto *changes : { &t.inserted, &t.updated })
            for (const auto &[id, o] : *changes)
                index->second.emplace(o->m_links[size_t(relationship)], o);
    return unsavedUnder(index->second, parentID);
}

void StoreContext::notePending(StoreObject *object, int attribute, int link)
{
    Table &t = table(*object->m_entity);
    if (!isUnsaved(object) || (t.pendingByText.empty() && t.pendingByLink.empty()))
        return;
    const bool all = attribute < 0 && link < 0;
    for (auto &[a, index] : t.pendingByText)
        if (const Value &value = object->m_values[size_t(a)]; (all || a == attribute) && value.isString())
            index.emplace(value.toString(), object);
    for (auto &[r, index] : t.pendingByLink)
        if (all || r == link)
            index.emplace(object->m_links[size_t(r)], object);
}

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
    const auto at = std::lower_bound(known->begin(), known->end(), child->m_id);
    const bool there = at != known->end() && *at == child->m_id;
    if (present && !there)
        known->insert(at, child->m_id);
    else if (!present && there)
        known->erase(at);
}

void StoreContext::snapshot(StoreObject *object)
{
    if (object->m_inStore && !object->m_saved) {
        loadOnDemand(object);
        object->m_saved.emplace(object->m_values, object->m_links);
        object->m_savedUnloaded = object->m_unloaded;
        m_snapshotted.insert(object);
    }
}

void StoreContext::markUpdated(StoreObject *object)
{
    if (object->m_inStore && !object->m_deleted && !object->m_updated) {
        loadOnDemand(object); // written whole at the next save
        object->m_updated = true;
        table(*object->m_entity).updated[object->m_id] = object;
        notePending(object);
    }
}

void StoreContext::changeValue(StoreObject *object, int attribute, const Value &value)
{
    takeSaveAside(false);
    const quint64 bit = StoreObject::attributeBit(attribute);
    Value old
        = object->m_unloaded & bit ? storedValue(object, attribute) : object->m_values[size_t(attribute)];
    if (old.type() == value.type() && old == value)
        return;
    snapshot(object);
    object->m_values[size_t(attribute)] = value;
    object->m_unloaded &= ~bit;
    object->stamp();
    markUpdated(object);
    notePending(object, attribute);
    registerUndo([this, object, attribute, old] { changeValue(object, attribute, old); });
}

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
    notePending(object, -1, relationship);
    registerUndo([this, object, relationship, old] { changeLink(object, relationship, old); });
}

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

void StoreContext::unmarkDeleted(StoreObject *object)
{
    takeSaveAside(false);
    if (!object->m_deleted)
        return;
    object->m_deleted = false;
    Table &t = table(*object->m_entity);
    if (object->m_inStore) {
        t.deleted.erase(object->m_id);
        if (object->m_saved)
            markUpdated(object);
    } else {
        t.inserted[object->m_id] = object;
        notePending(object);
    }
    // Back among its parents' children, which may have been read while it was gone.
    for (size_t r = 0; r < object->m_links.size(); ++r)
        if (!object->m_entity->relationships[r].toMany)
            noteChild(object, int(r), object->m_links[r], true);
    registerUndo([this, object] { markDeleted(object); });
}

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
        const std::vector<StoreObject *> children = related(object, int(i));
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
        if (!t->inserted.empty() || !t->updated.empty() || !t->deleted.empty())
            return true;
    return false;
}

QString StoreContext::describe(const StoreObject *object)
{
    const Value uuid = object->value(QStringLiteral("uuid"));
    return uuid.isNull() ? QStringLiteral("%1 #%2").arg(object->entityName()).arg(object->m_id)
                         : QStringLiteral("%1 %2").arg(object->entityName(), uuid.toString());
}
