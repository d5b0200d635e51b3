// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/BRWSyncRoleHost.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The end of one finished exchange, on either side: the store relinked by the merged recipe index
// (only when it differs from the one the store already holds), then kept when its data passes the
// consistency test and rolled back otherwise, then the record of what each item now is made for
// the coordinator. Thousands of recipes are relinked and recorded a portion at a time and the save
// is written aside, each step() a turn of the event loop of its own, so the window draws between
// them; after finishAtOnce() every step does all that is left of its part, for an abort or a quit
// that comes between two turns (the partner already holds the exchange, so it is kept here too).
//
// The engine (BRWSyncServer) drives it, hands the record to the coordinator and tells the role how
// the end went: the work itself calls nothing but the store. A step may open an event loop of the
// store's (a failed save's alert, the wait for a save written aside), and what comes in that loop
// may ask for another step (the next turn's timer, an abort) or even end the engine: stepping()
// says a step runs, and whoever drives leaves the work to it; the object is held by a shared_ptr,
// which the driver copies for the length of a step, so the step never loses the state it works on.
class BRWSyncSettling : public std::enable_shared_from_this<BRWSyncSettling>
{
public:
    using Settlement = BRWSyncRoleHost::Settlement;
    // What one step left: more to do (in the next turn, or at once), the save still written aside
    // (its outcome resumes the turns), the record made (the coordinator is to keep it; more to do),
    // or the end settled (settlement()).
    enum class Step { More, Waiting, Record, Settled };

    // recipeIndex: the merged index both sides adopt. ownIndex: this side's index as read during
    // the exchange while the store's recipes are still those, else null. portion: how many recipes
    // a turn relinks or records, at least one. sender: for the store's notifications of the save.
    // resume: told when the save written aside has its outcome and no step runs.
    BRWSyncSettling(BRWSyncDataStore &store, const void *sender, const Value &recipeIndex,
        const Value &ownIndex, qsizetype portion, std::function<void()> resume);
    ~BRWSyncSettling();
    BRWSyncSettling(const BRWSyncSettling &) = delete;
    BRWSyncSettling &operator=(const BRWSyncSettling &) = delete;

    // One turn of the work.
    Step step();
    // A step runs (and may have opened an event loop of its own).
    bool stepping() const { return m_stepping; }
    // From here on each step does all that is left of its part.
    void finishAtOnce() { m_atOnce = true; }
    // The record of the exchange, once step() said Record.
    const Value &record() const { return m_record; }
    // How the end went, once step() said Settled.
    Settlement settlement() const { return *m_settlement; }
    // Nobody waits for the end any more (the engine goes): the relinking and the save are done at
    // once, or the store rolled back when its data fails the test or the save fails; no record.
    void drop();

private:
    Step work();
    Step settled(Settlement settlement);
    // A recipe index in portions of `portion` recipes, at least one portion.
    static std::deque<Value> inPortions(const Value &recipeIndex, qsizetype portion);

    BRWSyncDataStore &m_store;
    const void *m_sender;
    const Value m_ownIndex;
    const qsizetype m_portion;
    std::function<void()> m_resume;
    // The portions of the index left to relink.
    std::deque<Value> m_portions;
    bool m_relinked = false; // the store's links were changed by the merged index
    // The save: not begun, written aside (the turns wait for its outcome), done, failed.
    enum class Save { NotYet, Aside, Saved, Failed } m_save = Save::NotYet;
    // Then the record of the exchange, its recipes added a portion at a turn as the store's index
    // is read, or from the index read during the exchange.
    Value m_record;
    std::unique_ptr<BRWSyncDataStore::RecipeIndexReading> m_reading;
    std::deque<Value> m_recorded;
    bool m_kept = false; // the record was handed over
    bool m_atOnce = false;
    bool m_stepping = false;
    std::optional<Settlement> m_settlement;
};
