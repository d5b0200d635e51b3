// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncSettling.h"

#include "sync/BRWSyncBaseline.h"

#include <algorithm>
#include <limits>

BRWSyncSettling::BRWSyncSettling(BRWSyncDataStore &store, const void *sender, const Value &recipeIndex,
    const Value &ownIndex, qsizetype portion, std::function<void()> resume)
    : m_store(store)
    , m_sender(sender)
    , m_ownIndex(ownIndex)
    , m_portion(std::max<qsizetype>(1, portion))
    , m_resume(std::move(resume))
{
    // An exchange that moved nothing relinks nothing: with thousands of recipes that is a while.
    // Relinking one recipe touches no other's links, so the index is relinked in portions.
    if (!m_ownIndex.isDictionary() || m_ownIndex != recipeIndex) {
        m_relinked = true;
        m_portions = inPortions(recipeIndex, m_portion);
    }
}

BRWSyncSettling::~BRWSyncSettling() = default;

std::deque<Value> BRWSyncSettling::inPortions(const Value &recipeIndex, qsizetype portion)
{
    std::deque<Value> portions;
    Value part = Value::dictionary();
    for (const auto &[uuid, entry] : recipeIndex.map()) {
        part.set(uuid, entry);
        if (part.size() >= portion) {
            portions.push_back(part);
            part = Value::dictionary();
        }
    }
    if (!part.isEmpty() || portions.empty())
        portions.push_back(part);
    return portions;
}

BRWSyncSettling::Step BRWSyncSettling::step()
{
    struct Stepping {
        bool &flag;
        ~Stepping() { flag = false; }
    } stepping { m_stepping };
    m_stepping = true;
    return work();
}

BRWSyncSettling::Step BRWSyncSettling::settled(Settlement settlement)
{
    m_settlement = settlement;
    return Step::Settled;
}

BRWSyncSettling::Step BRWSyncSettling::work()
{
    if (m_settlement)
        return Step::Settled;
    if (!m_portions.empty()) {
        m_store.rebuildObjectGraph(m_portions.front());
        m_portions.pop_front();
        return Step::More;
    }
    if (m_save == Save::Aside)
        m_store.finishSaveAside(); // asked at once while the save is written aside: it is waited for
    if (m_save == Save::Failed)
        return settled(Settlement::SaveFailed);
    if (m_save == Save::NotYet) {
        if (!m_store.passesSanityTest()) {
            m_store.rollback();
            return settled(Settlement::RolledBack);
        }
        if (m_atOnce) {
            if (!m_store.save(m_sender))
                return settled(Settlement::SaveFailed);
            m_save = Save::Saved;
            return Step::More;
        }
        // Written aside while the window draws; the turns go on once the outcome is told, at once
        // (within this step) or later from the event loop.
        m_save = Save::Aside;
        const std::weak_ptr<BRWSyncSettling> weak = weak_from_this();
        m_store.saveAside(m_sender, [weak](bool saved) {
            const std::shared_ptr<BRWSyncSettling> self = weak.lock();
            if (!self)
                return;
            self->m_save = saved ? Save::Saved : Save::Failed;
            if (!self->m_stepping && self->m_resume)
                self->m_resume();
        });
        return m_save != Save::Aside ? Step::More : Step::Waiting;
    }
    if (m_save != Save::Saved)
        return Step::Waiting; // still written aside

    // Both sides now hold the same items: what each is, is what the next exchange measures
    // "changed since" against. Its recipes, batches and pictures are recorded a portion of the
    // recipe index at a turn, the index read from the store, unless the store's recipes and links
    // are still those read during the exchange.
    if (!m_record.isDictionary()) {
        m_record = BRWSyncBaseline::recordOf(m_store, Value::dictionary());
        if (!m_relinked && m_ownIndex.isDictionary())
            m_recorded = inPortions(m_ownIndex, m_portion);
        else
            m_reading = m_store.readRecipeIndex();
        if (!m_atOnce)
            return Step::More;
    }
    const qsizetype portion = m_atOnce ? std::numeric_limits<qsizetype>::max() : m_portion;
    while (m_reading) {
        Value part = Value::dictionary();
        const bool more = m_reading->readSome(part, portion);
        BRWSyncBaseline::addRecipes(m_record, part);
        if (!more)
            m_reading.reset();
        if (!m_atOnce)
            return Step::More;
    }
    while (!m_recorded.empty()) {
        BRWSyncBaseline::addRecipes(m_record, m_recorded.front());
        m_recorded.pop_front();
        if (!m_atOnce)
            return Step::More;
    }
    // The coordinator writes the record, and then the time of the exchange, each in a turn.
    if (!m_kept) {
        m_kept = true;
        return Step::Record;
    }
    return settled(Settlement::Saved);
}

void BRWSyncSettling::drop()
{
    if (m_settlement)
        return;
    m_resume = nullptr; // nobody is there to go on
    // The store keeps the exchange the partner holds.
    while (!m_portions.empty()) {
        m_store.rebuildObjectGraph(m_portions.front());
        m_portions.pop_front();
    }
    if (m_save == Save::Aside)
        m_store.finishSaveAside();
    if (m_save == Save::Failed
        || (m_save == Save::NotYet && (!m_store.passesSanityTest() || !m_store.save(m_sender))))
        m_store.rollback();
}
