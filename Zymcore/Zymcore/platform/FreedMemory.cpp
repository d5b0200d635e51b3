// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Any C library header says which C library this is (it defines __GLIBC__ for glibc).
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{

using Clock = std::chrono::steady_clock;

#ifdef __GLIBC__
// The C library hands freed memory back one free run of pages at a time, each with a flush of
// every processor's address cache, and holds the main thread's heap meanwhile: the main thread's
// next allocation waits for the whole trim. After the largest BeerXML file the caps admit that is
// 180 MB in some 3,000 runs, two seconds on a busy machine, in which the window, Quit and SIGTERM
// wait, and the flushes cost more processor time than the import. Up to this much held free (more
// than any one file the caps admit needs) is kept for the next work, which reuses it; a trim is
// worth its stall only above it, after a run of thousands of recipes.
constexpr size_t kKeptFreeBytes = 256 * 1024 * 1024;
// Once the program has stood idle, what the next work might reuse no longer outweighs what the
// brewer's machine could use: only a little is kept, the trim's stall falling where nothing waits.
constexpr size_t kIdleKeptFreeBytes = 16 * 1024 * 1024;

bool worthTrimming(size_t keptFree)
{
    return mallinfo2().fordblks > keptFree;
}
#endif

// The one thread that frees what was let go of and hands the heap back, one thing at a time. It
// is never stopped: at exit what still waits is left to the system, which takes it back at once,
// where freeing it part by part would hold up the quit.
class Keeper
{
public:
    static Keeper &shared()
    {
        static Keeper *const keeper = new Keeper;
        return *keeper;
    }

    void letGoOf(std::shared_ptr<const void> held)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held.push_back({ Clock::now() + FreedMemory::LetGoAfter, std::move(held) });
        }
        m_wake.notify_one();
    }

    void trim()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_trimWanted = true;
        }
        m_wake.notify_one();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_held.empty() && !m_trimWanted && !m_idleTrimAt; });
    }

private:
    Keeper()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_held.empty() && Clock::now() >= m_held.front().first) {
                std::shared_ptr<const void> held = std::move(m_held.front().second);
                m_held.pop_front();
                lock.unlock();
                held.reset();
                lock.lock();
                m_trimWanted = true; // once all that is due is freed
            } else if (m_trimWanted) {
                // A trim asked for meanwhile is met by this one; another follows a quiet while.
                m_trimWanted = false;
                m_idleTrimAt = Clock::now() + FreedMemory::IdleAfter;
                lock.unlock();
                trimAbove(kKeptFreeBytes);
                lock.lock();
            } else if (m_idleTrimAt && Clock::now() >= *m_idleTrimAt) {
                m_idleTrimAt.reset();
                lock.unlock();
                trimAbove(kIdleKeptFreeBytes);
                lock.lock();
            } else {
                m_idle.notify_all();
                std::optional<Clock::time_point> due = m_idleTrimAt;
                if (!m_held.empty() && (!due || m_held.front().first < *due))
                    due = m_held.front().first;
                if (due)
                    m_wake.wait_until(lock, *due);
                else
                    m_wake.wait(lock);
            }
        }
    }

    static void trimAbove([[maybe_unused]] size_t keptFree)
    {
#ifdef __GLIBC__
        if (worthTrimming(keptFree))
            malloc_trim(0);
#endif
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Clock::time_point, std::shared_ptr<const void>>> m_held; // in order due
    bool m_trimWanted = false;
    std::optional<Clock::time_point> m_idleTrimAt; // the hand-back once the program stood idle
    std::condition_variable m_idle; // told whenever nothing is due
};

} // namespace

void FreedMemory::giveBack()
{
    Keeper::shared().trim();
}

void FreedMemory::letGoOfData(std::shared_ptr<const void> held)
{
    if (held)
        Keeper::shared().letGoOf(std::move(held));
}

void FreedMemory::waitUntilIdle()
{
    Keeper::shared().waitUntilIdle();
}
