// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreDatabase.h"
#include "platform/StoreSchema.h"
#include "platform/Value.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

// Writes what a save gathered, statement by statement in the order given, in one transaction: all
// of it or nothing. What is written is a plan of rows (each one's identity, values and links) that
// names no object, so the same plan is written by the saving thread's connection (write()) or by a
// worker's own (start()) while that thread goes on. A row's values and links are viewed where the
// gathering found them, so whoever gathers keeps them unchanged until the write's outcome is known.
// A digest column is worked out as its row is written, from the value it is the digest of.
class StoreWriter
{
public:
    // One stored row as it is written: the attribute values in the entity's order (a digest
    // column's own slot is not read) and the link of each relationship (0: none; to-many ones are
    // not read). A deleted row is only its identity.
    struct Row {
        qint64 id = 0;
        std::span<const Value> values = {};
        std::span<const qint64> links = {};
    };
    // The rows of one table that one statement writes, in identity order.
    struct Rows {
        enum class Kind { Insert, Update, Delete } kind;
        const StoreEntity *entity;
        QString sql;
        std::vector<Row> rows = {};
    };
    // A join table's rows of one owner, written again whole.
    struct Links {
        const StoreEntity *owner;
        qint64 ownerID;
        QString clear;
        QString add;
        std::vector<qint64> targets = {};
    };
    // Written in this order: the rows (a save gives every table's inserts, then updates, then
    // deletes), then the links.
    struct Plan {
        std::vector<Rows> rows;
        std::vector<Links> links;
    };
    // Why a write failed: the connection's message, and the row or owner it was writing when the
    // transaction was open (no entity when the transaction could not begin or commit).
    struct Failure {
        QString message;
        bool begun = false; // the transaction began (the failure is then the write's or the commit's)
        QString what = {}; // "Inserting", "Updating", "Deleting", "Linking"
        const StoreEntity *entity = nullptr;
        qint64 id = 0;
    };

    // Writes the plan through db in one transaction; false (failure told, db rolled back) when
    // any of it cannot be written.
    static bool write(StoreDatabase &db, const Plan &plan, Failure *failure);

    // Writes the plan on a worker thread, through a connection of its own to the store file at
    // path that waits busyTimeout ms for another's lock, as the saving connection does. `ended`
    // is told on the calling thread, in its event loop, once the outcome is known.
    static std::shared_ptr<StoreWriter> start(
        Plan plan, const QString &path, qint64 busyTimeout, std::function<void()> ended);
    // Waits for the outcome of a write started aside; the failure is told when it failed.
    bool outcome(Failure *failure);

private:
    Plan m_plan;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_ended = false;
    bool m_written = false;
    Failure m_failure;
};
