// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncOwnItems.h"

#include "calculations/BRWRecordKeys.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/BRWSyncRoleHost.h"

#include <algorithm>
#include <memory>

BRWSyncOwnItems::BRWSyncOwnItems(BRWSyncRoleHost &host, BRWSyncDataStore &store, Engine engine)
    : m_host(host)
    , m_store(store)
    , m_engine(std::move(engine))
    , m_items(store)
    , m_identities(store, [this] {
        // As last read, unless an item was stored or deleted since.
        const Value index = currentIndex();
        return index.isDictionary() ? index : m_store.recipeIndex();
    })
{
}

qsizetype BRWSyncOwnItems::portion() const
{
    return std::max<qsizetype>(1, m_engine.portion());
}

void BRWSyncOwnItems::readRecipeIndex(std::function<void(const Value &index)> then)
{
    // The identities are checked against this side's once it is read: they are learnt first.
    then = [this, then = std::move(then)](
               const Value &index) { learnIdentities(index, [then, index] { then(index); }); };
    if (m_index.isDictionary() && !m_changed) {
        then(m_index);
        return;
    }
    std::shared_ptr<BRWSyncDataStore::RecipeIndexReading> reading = m_store.readRecipeIndex();
    Value index = Value::dictionary();
    if (!reading->readSome(index, portion())) {
        keepIndex(index);
        then(index);
        return;
    }
    m_engine.inTurns([this, reading = std::move(reading), index, then = std::move(then)]() mutable {
        if (reading->readSome(index, portion()))
            return true;
        keepIndex(index);
        then(index); // the last thing here: the engine, and this with it, may go
        return false;
    });
}

void BRWSyncOwnItems::learnIdentities(const Value &index, std::function<void()> then)
{
    if (m_identities.hasLearnt()) {
        then();
        return;
    }
    // This side's records are read here, and the identities of thousands learnt beside.
    BRWSyncIdentities::ThisSide side = m_identities.thisSide(index);
    qsizetype entries = index.size();
    for (const auto &[kind, byUUID] : side.byKind)
        entries += byUUID.size();
    m_host.runAside(entries, [side = std::move(side), then = std::move(then), this] {
        BRWSyncIdentities::Names names = BRWSyncIdentities::learn(side);
        return [names = std::move(names), then, this]() mutable {
            m_identities.learnt(std::move(names));
            then();
        };
    });
}

void BRWSyncOwnItems::keepIndex(const Value &index)
{
    m_index = index;
    m_changed = false;
}

bool BRWSyncOwnItems::storeItem(const Value &payload)
{
    m_changed = true;
    static const QString kKinds[]
        = { BRWSyncBaseline::Recipes, BRWSyncBaseline::Batches, BRWSyncBaseline::Pictures };
    const long long type
        = payload[BRWRecordKeys::Type].isInteger() ? payload[BRWRecordKeys::Type].longLongValue() : -1;
    if (type >= 0 && type <= 2 && payload[BRWRecordKeys::UUID].isString()
        && !m_host.admitted(
            m_identities.admitItem(kKinds[type], payload[BRWRecordKeys::UUID].toString(), payload)))
        return false;
    const QString refused = m_items.storeItem(payload);
    if (refused.isEmpty())
        return true;
    m_host.protocolViolation(refused);
    return false;
}

void BRWSyncOwnItems::deleteItems(const Value &filesToDelete)
{
    m_changed = m_changed || !filesToDelete.isEmpty();
    m_items.deleteItems(filesToDelete);
}
