// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Hands work that one thread reads in order to the global thread pool in portions: the reading
// thread calls add() for each item as it reads it, the pool's threads do the work of a whole
// portion at a time, and finish() returns once every item is done. Reading never runs more than
// a few portions ahead of the work (the reader does a portion itself when they pile up, and all
// of them when the pool has no thread free), so what is read and not yet worked on stays small.
// Progress counts the items done, reported on the reading thread, 1, 2, ... in order.
template <class Item> class PortionedWork
{
public:
    static constexpr size_t PortionSize = 64;

    PortionedWork(size_t expected, std::function<void(Item &)> work, std::function<void(size_t)> progress)
        : m_work(std::move(work))
        , m_progress(std::move(progress))
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        const size_t helpers
            = std::min(expected / PortionSize, size_t(std::max(0, pool->maxThreadCount() - 1)));
        for (size_t i = 0; i < helpers && pool->tryStart([this] { help(); }); ++i)
            ++m_helpers;
        m_backlog = 2 * (m_helpers + 1);
    }

    void add(Item item)
    {
        if (m_portions.empty() || m_portions.back()->size() == PortionSize) {
            handOut();
            m_portions.push_back(std::make_unique<std::vector<Item>>());
            m_portions.back()->reserve(PortionSize);
        }
        m_portions.back()->push_back(std::move(item));
    }

    void finish()
    {
        handOut();
        {
            QMutexLocker lock(&m_mutex);
            m_reading = false;
        }
        m_ready.wakeAll();
        while (workOnePortion())
            report();
        m_finished.acquire(int(m_helpers));
        report();
    }

    // Every item in the order added, once finish() has returned.
    template <class Visit> void forEach(const Visit &visit)
    {
        for (const auto &portion : m_portions)
            for (Item &item : *portion)
                visit(item);
    }

private:
    // Queues the last portion, if it is not yet, and works off what piles up.
    void handOut()
    {
        if (m_portions.size() == m_handedOut)
            return;
        {
            QMutexLocker lock(&m_mutex);
            m_queue.push_back(m_portions[m_handedOut++].get());
        }
        m_ready.wakeOne();
        for (;;) {
            QMutexLocker lock(&m_mutex);
            const bool full = m_queue.size() >= m_backlog;
            lock.unlock();
            if (!full)
                break;
            workOnePortion();
        }
        report();
    }

    bool workOnePortion()
    {
        std::vector<Item> *portion = nullptr;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.empty())
                return false;
            portion = m_queue.front();
            m_queue.pop_front();
        }
        run(*portion);
        return true;
    }

    void run(std::vector<Item> &portion)
    {
        for (Item &item : portion)
            m_work(item);
        m_done += portion.size();
    }

    void help()
    {
        for (;;) {
            std::vector<Item> *portion = nullptr;
            {
                QMutexLocker lock(&m_mutex);
                while (m_queue.empty() && m_reading)
                    m_ready.wait(&m_mutex);
                if (m_queue.empty())
                    break;
                portion = m_queue.front();
                m_queue.pop_front();
            }
            run(*portion);
        }
        m_finished.release();
    }

    void report()
    {
        const size_t done = m_done.load();
        while (m_reported < done)
            m_progress(++m_reported);
    }

    std::function<void(Item &)> m_work;
    std::function<void(size_t)> m_progress;
    // Each portion stays where it is while the list of them grows.
    std::vector<std::unique_ptr<std::vector<Item>>> m_portions;
    size_t m_handedOut = 0;
    size_t m_helpers = 0;
    size_t m_backlog = 2;
    size_t m_reported = 0;
    std::atomic<size_t> m_done { 0 };
    QMutex m_mutex;
    QWaitCondition m_ready;
    std::deque<std::vector<Item> *> m_queue;
    bool m_reading = true;
    QSemaphore m_finished;
};
