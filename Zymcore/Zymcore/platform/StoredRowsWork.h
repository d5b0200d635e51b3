// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreContext.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Works on every stored row of an entity with the pool's threads at once. The identities are cut
// into runs; each thread takes a run at a time, reads its rows over a read-only connection of its
// own and works on each row it read, so reading the table (hundreds of megabytes with tens of
// thousands of recipes) is shared out as the work is, and what is read and not yet worked on is
// one run per thread. The calling thread takes runs too, with the caller's read-only context, and
// it alone reports progress (rows done, rows expected). The items come back in the order of their
// identities.
//
// Each connection reads the file as it stands when it starts a run: a save landing meanwhile may
// be seen by some runs and not by others, as it would by a reader started a moment later.
template <class Item>
class StoredRowsWork
{
public:
    // Makes an item of a row read (the attributes' values in the order asked), on the thread that
    // read it; then the work is done on it there.
    using ItemOf = std::function<Item(qint64 id, std::vector<Value> &values)>;
    using Work = std::function<void(Item &)>;
    using Progress = std::function<void(size_t done, size_t expected)>;
    // Rows of one run: few enough that the threads share out the table evenly, many enough that a
    // run's statement costs little beside its rows.
    static constexpr qint64 RunIdentities = 256;
    // Identities left unused (deleted rows) make runs with fewer rows; however far apart the
    // lowest and highest identity lie, there are never more runs than this (longer ones instead).
    static constexpr qint64 MaxRuns = 4096;

    StoredRowsWork(QString entity, QStringList attributes, ItemOf itemOf, Work work)
        : m_entity(std::move(entity)), m_attributes(std::move(attributes)), m_itemOf(std::move(itemOf)),
          m_work(std::move(work))
    {
    }

    // Every row's item, worked on; none when the file could not be read or `cancelled` was set.
    std::optional<std::vector<Item>> run(StoreContext &context, const Progress &progress = {},
                                         const std::atomic<bool> *cancelled = nullptr)
    {
        m_cancelled = cancelled;
        const std::optional<StoreContext::Identities> identities = context.storedIdentities(m_entity);
        if (!identities)
            return context.storedRowCount(m_entity) == 0 ? std::optional(std::vector<Item>()) : std::nullopt;
        m_first = identities->first;
        m_last = identities->last;
        // Counted without sign, so even the widest range of identities cannot overflow.
        const quint64 spanLess1 = quint64(m_last) - quint64(m_first);
        m_runLength = std::max<quint64>(RunIdentities, spanLess1 / MaxRuns + 1);
        m_runs.resize(size_t(spanLess1 / m_runLength + 1));
        const qint64 expected = std::max<qint64>(context.storedRowCount(m_entity), 0);

        QThreadPool *pool = QThreadPool::globalInstance();
        const size_t helpers = std::min(m_runs.size() - 1, size_t(std::max(0, pool->maxThreadCount() - 1)));
        size_t started = 0;
        const QString path = context.database().path();
        const std::shared_ptr<const StoreSchema> schema = context.sharedSchema();
        for (; started < helpers; ++started)
            if (!pool->tryStart([this, path, schema] { help(path, schema); }))
                break;
        size_t reported = 0;
        while (const std::optional<size_t> run = nextRun()) {
            workOn(context, *run);
            if (progress && m_done.load() > reported)
                progress(reported = m_done.load(), size_t(expected));
        }
        m_finished.acquire(int(started));
        if (progress && m_done.load() > reported)
            progress(m_done.load(), size_t(expected));
        if (m_failed || (cancelled && *cancelled))
            return std::nullopt;
        std::vector<Item> items;
        items.reserve(m_done.load());
        for (std::vector<Item> &run : m_runs)
            for (Item &item : run)
                items.push_back(std::move(item));
        return items;
    }

private:
    std::optional<size_t> nextRun()
    {
        if (m_failed || (m_cancelled && *m_cancelled))
            return std::nullopt;
        const size_t run = m_next.fetch_add(1);
        return run < m_runs.size() ? std::optional(run) : std::nullopt;
    }

    void workOn(StoreContext &context, size_t run)
    {
        std::vector<Item> &items = m_runs[run];
        const quint64 offset = quint64(run) * m_runLength;
        const qint64 first = qint64(quint64(m_first) + offset);
        const qint64 last = run + 1 == m_runs.size() ? m_last : qint64(quint64(m_first) + offset + m_runLength - 1);
        const bool read = context.readStoredRows(
            m_entity, m_attributes,
            [this, &items](qint64 id, std::vector<Value> &values) {
                items.push_back(m_itemOf(id, values));
                m_work(items.back());
                return !(m_cancelled && *m_cancelled);
            },
            nullptr, StoreContext::Identities {first, last});
        if (!read)
            m_failed = true;
        m_done += items.size();
    }

    void help(const QString &path, const std::shared_ptr<const StoreSchema> &schema)
    {
        {
            // The main context checked the whole file when it opened it.
            StoreContext context(schema);
            if (context.open(path, StoreDatabase::Mode::ReadOnly, nullptr, StoreDatabase::Check::None)) {
                while (const std::optional<size_t> run = nextRun())
                    workOn(context, *run);
            }
        }
        m_finished.release();
    }

    const QString m_entity;
    const QStringList m_attributes;
    const ItemOf m_itemOf;
    const Work m_work;
    const std::atomic<bool> *m_cancelled = nullptr;
    qint64 m_first = 0;
    qint64 m_last = 0;
    quint64 m_runLength = RunIdentities;
    std::vector<std::vector<Item>> m_runs;
    std::atomic<size_t> m_next {0};
    std::atomic<size_t> m_done {0};
    std::atomic<bool> m_failed {false};
    QSemaphore m_finished;
};
