// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// When and where a structure let go of was freed.
struct Freeing {
    Clock::time_point at;
    std::thread::id thread;
};

// A structure whose freeing is told through `freed`.
std::shared_ptr<const void> watched(std::promise<Freeing> &freed)
{
    return std::shared_ptr<const int>(new int(7), [&freed](const int *held) {
        delete held;
        freed.set_value({ Clock::now(), std::this_thread::get_id() });
    });
}

// Only plain data is let go of on another thread; an object or a picture of the window system
// inside is refused when the call is compiled.
struct Row {
    QString name;
    std::vector<QString> batches;
};
using FreedMemory::safeToFreeElsewhere;
static_assert(safeToFreeElsewhere<int> && safeToFreeElsewhere<QString> && safeToFreeElsewhere<QImage>);
static_assert(safeToFreeElsewhere<const std::pair<std::vector<Row>, std::map<QString, int>>>);
static_assert(safeToFreeElsewhere<std::vector<QTimer *>>); // pointers: their targets stay
static_assert(!safeToFreeElsewhere<QTimer> && !safeToFreeElsewhere<QPixmap> && !safeToFreeElsewhere<QIcon>);
static_assert(!safeToFreeElsewhere<QCursor> && !safeToFreeElsewhere<std::vector<QPixmap>>);
static_assert(
    !safeToFreeElsewhere<std::pair<QString, QIcon>> && !safeToFreeElsewhere<std::optional<QPixmap>>);
static_assert(!safeToFreeElsewhere<std::map<QString, QPixmap>>);
static_assert(!safeToFreeElsewhere<std::shared_ptr<QTimer>> && !safeToFreeElsewhere<std::unique_ptr<QTimer>>);

} // namespace

// Leaving a page lets go of its list as the next page starts its work: the list is freed on
// another thread, and only once that work has had the machine for a while, in the order let go.
TEST(FreedMemory, WhatIsLetGoOfIsFreedLaterOnAnotherThreadInOrder)
{
    std::promise<Freeing> firstFreed;
    std::promise<Freeing> secondFreed;
    std::future<Freeing> first = firstFreed.get_future();
    std::future<Freeing> second = secondFreed.get_future();
    const Clock::time_point letGo = Clock::now();
    FreedMemory::letGoOf(watched(firstFreed));
    FreedMemory::letGoOf(watched(secondFreed));
    FreedMemory::giveBack(); // a trim asked for meanwhile does not free them sooner
    FreedMemory::letGoOf(nullptr); // nothing to let go of

    ASSERT_EQ(first.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const Freeing a = first.get();
    const Freeing b = second.get();
    EXPECT_GE(a.at - letGo, FreedMemory::LetGoAfter);
    EXPECT_LE(a.at, b.at);
    EXPECT_NE(a.thread, std::this_thread::get_id());
}

#ifdef __GLIBC__
namespace
{

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Passing work on another thread: tens of megabytes of small parts, every sixteenth kept (so the
// free runs lie between parts in use and the C library keeps them of itself), resident after
// they are freed. Returns the parts kept, for the caller to free.
std::vector<void *> leaveTheHeapHoldingFree()
{
    constexpr int Parts = 12 * 1024; // of 4 KiB: 48 MiB
    std::vector<void *> kept;
    std::thread([&kept] {
        std::vector<char *> parts;
        for (int n = 0; n < Parts; ++n) {
            parts.push_back(static_cast<char *>(std::malloc(4096)));
            std::memset(parts.back(), n, 4096);
        }
        for (int n = 0; n < Parts; ++n) {
            if (n % 16 == 0)
                kept.push_back(parts[size_t(n)]);
            else
                std::free(parts[size_t(n)]);
        }
    }).join();
    return kept;
}

} // namespace

// What passing work leaves the heap holding free is handed back once the program stands idle:
// of the 45 MiB freed, at least 30. Handing it back holds the heap the main thread allocates
// from, so while the window keeps painting (a timer every 5 ms, each time taking a page's worth
// of memory) it waits, and comes once the window stands still.
TEST(FreedMemory, WhatTheHeapHoldsFreeIsHandedBackOnceTheProgramStandsIdle)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator keeps what is freed in a quarantine of its own";
#endif
    for (const bool painting : { false, true }) {
        SCOPED_TRACE(painting ? "while the window paints" : "with the window standing still");
        FreedMemory::waitUntilIdle();
        std::vector<void *> kept = leaveTheHeapHoldingFree();
        const qint64 freed = residentKiB();
        FreedMemory::giveBack();
        if (painting) {
            QEventLoop loop;
            QTimer paint;
            QObject::connect(&paint, &QTimer::timeout, [] { std::free(std::malloc(4096)); });
            paint.start(5);
            // past the hand-back after a quiet while
            QTimer::singleShot(
                FreedMemory::IdleAfter + std::chrono::milliseconds(500), &loop, &QEventLoop::quit);
            loop.exec();
            const qint64 painted = residentKiB();
            EXPECT_LT(freed - painted, 30 * 1024)
                << freed << " KiB before, " << painted << " KiB while painting";
        }
        FreedMemory::waitUntilIdle();
        const qint64 idle = residentKiB();
        for (void *part : kept)
            std::free(part);
        ASSERT_GT(freed, 0);
        EXPECT_GT(freed - idle, 30 * 1024) << freed << " KiB before, " << idle << " KiB after";
    }
}

// Work on the pool that has freed what it needed (an import's file) asks for it to be handed back at
// once: while the window keeps painting, which puts off every other hand-back, the hand-back starts
// as the main thread answers, and gives back at least 30 of the 45 MiB freed.
TEST(FreedMemory, WhatWorkFreedIsHandedBackAtOnceWhileTheWindowPaints)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator keeps what is freed in a quarantine of its own";
#endif
    FreedMemory::waitUntilIdle();
    std::vector<void *> kept = leaveTheHeapHoldingFree();
    const qint64 freed = residentKiB();
    QEventLoop loop;
    FreedMemory::watchHandBacks([] { return true; },
        [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    FreedMemory::giveBackAfterWork();
    QTimer paint;
    QObject::connect(&paint, &QTimer::timeout, [] { std::free(std::malloc(4096)); });
    paint.start(5);
    QTimer::singleShot(std::chrono::seconds(60), &loop, &QEventLoop::quit); // should it never come
    loop.exec();
    const qint64 painted = residentKiB();
    FreedMemory::watchHandBacks({}, {});
    for (void *part : kept)
        std::free(part);
    ASSERT_GT(freed, 0);
    EXPECT_GT(freed - painted, 30 * 1024) << freed << " KiB before, " << painted << " KiB while painting";
}
#endif
