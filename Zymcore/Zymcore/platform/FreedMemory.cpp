// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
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

// The trim holds each part of the heap for as long as it hands that part back, and the part the
// main thread allocates from holds most of what large work leaves free: after an exchange of
// 10,000 recipes some 240 MB in 40,000 free runs, over half a second of the processor's time in
// which the window cannot paint. So it is started only once the main thread's event loop has
// handled nothing for QuietFor, looked at again just before it starts: the brewer is not using the
// window then, and a window that is painting or answering input puts it off until it stands still.
constexpr std::chrono::milliseconds QuietFor { 250 };

// When the main thread's event loop last woke to handle something; a program without one (a tool,
// a test) is always quiet.
class MainThreadQuiet
{
public:
    // When the main thread will have been quiet for QuietFor, or nothing if it already has.
    std::optional<Clock::time_point> quietAt()
    {
        watch();
        const Clock::time_point quiet = Clock::time_point(Clock::duration(m_lastWoke.load())) + QuietFor;
        if (Clock::now() >= quiet)
            return std::nullopt;
        return quiet;
    }

private:
    void watch()
    {
        if (m_watching)
            return;
        QCoreApplication *const app = QCoreApplication::instance();
        QAbstractEventDispatcher *const dispatcher
            = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
        if (!dispatcher)
            return;
        m_watching = true;
        m_lastWoke = Clock::now().time_since_epoch().count(); // what it did before is not known
        // Told on the main thread as it wakes; a store is all it costs there.
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::awake, dispatcher,
            [this] { m_lastWoke.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); },
            Qt::DirectConnection);
    }

    bool m_watching = false; // only the keeper's thread looks
    std::atomic<Clock::rep> m_lastWoke { 0 };
};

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

    void trimNow()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_trimNow = true;
        }
        m_wake.notify_one();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock,
            [this] { return m_ending || (m_held.empty() && !m_trimWanted && !m_trimNow && !m_idleTrimAt); });
    }

    void watch(std::function<bool()> starting, std::function<void()> ended)
    {
        {
            const std::lock_guard watchLock(m_watchMutex);
            m_starting = std::move(starting);
            m_ended = std::move(ended);
            const std::lock_guard lock(m_mutex);
            m_watched = bool(m_starting);
        }
        m_wake.notify_all();
    }

    void handBackWith(std::function<void()> handBack)
    {
        const std::lock_guard watchLock(m_watchMutex);
        m_standIn = std::move(handBack);
    }

    void programEnds()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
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
            if (m_ending) {
                m_idle.notify_all();
                m_wake.wait(lock);
            } else if (!m_held.empty() && Clock::now() >= m_held.front().first) {
                std::shared_ptr<const void> held = std::move(m_held.front().second);
                m_held.pop_front();
                lock.unlock();
                held.reset();
                lock.lock();
                m_trimWanted = true; // once all that is due is freed
            } else if (m_trimNow) {
                // A trim asked for meanwhile is met by this one; another follows a quiet while.
                m_trimNow = false;
                m_trimWanted = false;
                m_idleTrimAt = Clock::now() + FreedMemory::IdleAfter;
                handBack(lock, kIdleKeptFreeBytes);
            } else if (const bool wanted = m_trimWanted;
                       wanted || (m_idleTrimAt && Clock::now() >= *m_idleTrimAt)) {
                if (const std::optional<Clock::time_point> quiet = m_mainThread.quietAt()) {
                    // The window is in use: the trim waits for it to stand still, and what was
                    // let go of and falls due meanwhile is still freed.
                    waitUntil(lock, quiet);
                    continue;
                }
                if (wanted) {
                    // A trim asked for meanwhile is met by this one; another follows a quiet while.
                    m_trimWanted = false;
                    m_idleTrimAt = Clock::now() + FreedMemory::IdleAfter;
                } else {
                    m_idleTrimAt.reset();
                }
                handBack(lock, wanted ? kKeptFreeBytes : kIdleKeptFreeBytes);
            } else {
                m_idle.notify_all();
                waitUntil(lock, m_idleTrimAt);
            }
        }
    }

    // Waits until `due`, until what was let go of first falls due, or until told.
    void waitUntil(std::unique_lock<std::mutex> &lock, std::optional<Clock::time_point> due)
    {
        if (!m_held.empty() && (!due || m_held.front().first < *due))
            due = m_held.front().first;
        if (due)
            m_wake.wait_until(lock, *due);
        else
            m_wake.wait(lock);
    }

    // Hands back what the heap holds free beyond keptFree, once the watcher has let it start.
    void handBack(std::unique_lock<std::mutex> &lock, [[maybe_unused]] size_t keptFree)
    {
        lock.unlock();
        std::function<void()> standIn;
        {
            const std::lock_guard watchLock(m_watchMutex);
            standIn = m_standIn;
        }
#ifdef __GLIBC__
        const bool worth = standIn || worthTrimming(keptFree);
#else
        const bool worth = bool(standIn);
#endif
        lock.lock();
        if (!worth || !mayStart(lock))
            return;
        lock.unlock();
        if (standIn)
            standIn();
#ifdef __GLIBC__
        else
            malloc_trim(0);
#endif
        {
            const std::lock_guard watchLock(m_watchMutex);
            if (m_ended)
                m_ended();
        }
        lock.lock();
    }

    // Asks the main thread, as its loop next turns, whether a hand-back may start. Without a
    // watcher or an application it always may.
    bool mayStart(std::unique_lock<std::mutex> &lock)
    {
        QCoreApplication *const app = QCoreApplication::instance();
        if (!m_watched || !app)
            return true;
        const unsigned asked = ++m_asked;
        QMetaObject::invokeMethod(
            app, [this, asked] { answer(asked); }, Qt::QueuedConnection);
        m_wake.wait(lock, [&] { return m_answered == asked || !m_watched || m_ending; });
        return m_answered == asked && m_mayStart && !m_ending;
    }

    // On the main thread.
    void answer(unsigned asked)
    {
        bool may = true;
        {
            const std::lock_guard watchLock(m_watchMutex);
            if (m_starting)
                may = m_starting();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_answered = asked;
            m_mayStart = may;
        }
        m_wake.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Clock::time_point, std::shared_ptr<const void>>> m_held; // in order due
    bool m_trimWanted = false;
    bool m_trimNow = false; // asked for by giveBackAfterWork(): not put off until the window stands still
    std::optional<Clock::time_point> m_idleTrimAt; // the hand-back once the program stood idle
    std::condition_variable m_idle; // told whenever nothing is due
    MainThreadQuiet m_mainThread;
    bool m_ending = false; // nothing more is freed or handed back
    // The main thread's last answer to whether a hand-back may start.
    bool m_watched = false;
    unsigned m_asked = 0;
    unsigned m_answered = 0;
    bool m_mayStart = false;
    // Who is told of hand-backs and what stands in for the C library's trim. Taken before
    // m_mutex where both are: the keeper tells `ended` under it, so a watcher that stops
    // watching is never told after.
    std::mutex m_watchMutex;
    std::function<bool()> m_starting;
    std::function<void()> m_ended;
    std::function<void()> m_standIn;
};

} // namespace

void FreedMemory::giveBack()
{
    Keeper::shared().trim();
}

void FreedMemory::giveBackAfterWork()
{
    Keeper::shared().trimNow();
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

void FreedMemory::watchHandBacks(std::function<bool()> starting, std::function<void()> ended)
{
    Keeper::shared().watch(std::move(starting), std::move(ended));
}

void FreedMemory::programEnds()
{
    Keeper::shared().programEnds();
}

void FreedMemory::handBackWith(std::function<void()> handBack)
{
    Keeper::shared().handBackWith(std::move(handBack));
}
