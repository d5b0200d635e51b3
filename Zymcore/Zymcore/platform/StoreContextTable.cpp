// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreContextTable.h"

#include <unordered_set>

qint64 StoreContext::Table::nextIdentity(StoreDatabase &db, quint64 batch)
{
    // Asked of the file at every insert (one step down the primary key): a row that another writer
    // put there since this context last looked is never given a second time. A batch's inserts
    // follow one another with nothing in between, so its first answer holds for all of them.
    if (batch == 0 || askedInBatch != batch) {
        nextID = std::max<qint64>({ nextID, stored.nextFreeID(db), 1 });
        askedInBatch = batch;
    }
    // Deleted objects stay in the identity map after a save removes their rows (undo may bring
    // them back), so the file's highest identity can lie below one still held here.
    while (objects.count(nextID))
        ++nextID;
    return nextID++;
}

std::shared_ptr<StoreObject> StoreContext::Table::make(StoreContext *context, qint64 id) const
{
    std::shared_ptr<StoreObject> object
        = entity->factory ? entity->factory() : std::make_shared<StoreObject>();
    object->m_entity = entity;
    object->m_context = context;
    object->m_id = id;
    return object;
}

StoreObject *StoreContext::Table::adopt(StoreContext *context, StoreDatabase::Statement &row)
{
    const auto read = [&](StoreObject &object) {
        stored.read(row, object.m_values, object.m_links);
        object.m_unloaded = stored.onDemand();
        object.m_manyToMany.assign(entity->relationships.size(), std::nullopt);
        object.stamp();
        object.awakeFromFetch();
    };
    const qint64 id = row.integer(0);
    auto found = objects.find(id);
    if (found != objects.end()) {
        // The main context holds the newest values itself; a reader takes each fetch's rows,
        // since the writer may have saved since.
        if (context->isReadOnly())
            read(*found->second);
        return found->second.get();
    }
    std::shared_ptr<StoreObject> object = make(context, id);
    object->m_inStore = true;
    read(*object);
    StoreObject *raw = object.get();
    objects.emplace(id, std::move(object));
    return raw;
}

void StoreContext::Table::unload(StoreObject *object) const
{
    const quint64 onDemand = stored.onDemand();
    if (!onDemand || !object->m_inStore || object->m_deleted)
        return;
    for (int i = 0; i < 64; ++i)
        if (onDemand & StoreObject::attributeBit(i))
            object->m_values[size_t(i)] = Value();
    object->m_unloaded = onDemand;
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

std::vector<StoreObject *> StoreContext::Table::pendingWithText(int attribute, const QString &text)
{
    auto [index, made] = pendingByText.try_emplace(attribute);
    if (made)
        for (const auto *changes : { &inserted, &updated })
            for (const auto &[id, o] : *changes)
                if (const Value &value = o->m_values[size_t(attribute)]; value.isString())
                    index->second.emplace(value.toString(), o);
    return unsavedUnder(index->second, text);
}

std::vector<StoreObject *> StoreContext::Table::pendingWithLink(int relationship, qint64 parentID)
{
    auto [index, made] = pendingByLink.try_emplace(relationship);
    if (made)
        for (const auto *changes : { &inserted, &updated })
            for (const auto &[id, o] : *changes)
                index->second.emplace(o->m_links[size_t(relationship)], o);
    return unsavedUnder(index->second, parentID);
}

void StoreContext::Table::addUnsaved(std::vector<StoreObject *> &result,
    const std::vector<StoreObject *> &rows, const std::function<bool(const StoreObject *)> &matches,
    int attribute, const QString &text)
{
    if (inserted.empty() && updated.empty())
        return;
    std::unordered_set<qint64> seen;
    for (StoreObject *o : rows)
        seen.insert(o->m_id);
    const auto add = [&](StoreObject *o) {
        if (!seen.count(o->m_id) && matches(o)) {
            seen.insert(o->m_id);
            result.push_back(o);
        }
    };
    if (attribute < 0) {
        for (const auto *changes : { &inserted, &updated })
            for (const auto &[id, o] : *changes)
                add(o);
    } else {
        for (StoreObject *o : pendingWithText(attribute, text))
            add(o);
    }
}

void StoreContext::Table::notePending(StoreObject *object, int attribute, int link)
{
    if (!isUnsaved(object) || (pendingByText.empty() && pendingByLink.empty()))
        return;
    const bool all = attribute < 0 && link < 0;
    for (auto &[a, index] : pendingByText)
        if (const Value &value = object->m_values[size_t(a)]; (all || a == attribute) && value.isString())
            index.emplace(value.toString(), object);
    for (auto &[r, index] : pendingByLink)
        if (all || r == link)
            index.emplace(object->m_links[size_t(r)], object);
}

void StoreContext::Table::addSaved(StoreChangeSet &changes) const
{
    if (!hasChanges())
        return;
    StoreChangeSet::Objects &saved = changes.entities[entity->name];
    for (const auto &[id, o] : inserted)
        saved.inserted.push_back(o);
    for (const auto &[id, o] : updated)
        saved.updated.push_back(o);
    for (const auto &[id, o] : deleted)
        saved.deleted.push_back(o);
}

void StoreContext::Table::noteSaved()
{
    for (const auto &[id, o] : inserted) {
        o->m_inStore = true;
        unload(o);
    }
    for (const auto &[id, o] : updated) {
        o->m_updated = false;
        unload(o);
    }
    for (const auto &[id, o] : deleted) {
        o->m_inStore = false;
        // A deleted object reads as it was stored, also when its deletion is an undone insert
        // that first undid its values: the save's change set then still names it.
        if (o->m_saved) {
            o->m_values = o->m_saved->first;
            o->m_unloaded = 0;
            o->stamp();
        }
    }
    inserted.clear();
    updated.clear();
    deleted.clear();
    pendingByText.clear();
    pendingByLink.clear();
}

void StoreContext::Table::rollback(std::vector<std::shared_ptr<StoreObject>> &graveyard)
{
    for (const auto &[id, o] : inserted) {
        o->m_deleted = true;
        auto found = objects.find(id);
        if (found != objects.end()) {
            graveyard.push_back(found->second);
            objects.erase(found);
        }
    }
    for (const auto &[id, o] : deleted)
        o->m_deleted = false;
    for (const auto &[id, o] : updated)
        o->m_updated = false;
    inserted.clear();
    updated.clear();
    deleted.clear();
    pendingByText.clear();
    pendingByLink.clear();
    for (auto &[id, o] : objects)
        for (auto &ids : o->m_manyToMany)
            ids.reset();
}
