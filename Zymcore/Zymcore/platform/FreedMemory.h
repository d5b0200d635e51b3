// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPaintDevice>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// Large passing work (an import of many recipes, a report over every recipe or the search index's
// build on the pool's threads) leaves the C library's heap holding what it freed, each pool thread
// keeping its own share for later use: with tens of thousands of recipes that is a hundred
// megabytes and more. giveBack() hands it back to the system once such work is done, so the
// program's size after it is what it keeps, not what it once needed. It returns at once, and the
// trim runs on a thread of its own; but while it runs the main thread's heap is held, so it is
// done only when the heap holds more free than the next work would reuse, and only once the main
// thread's event loop has stood still a moment (FreedMemory.cpp). Once
// no passing work has asked for IdleAfter, what the heap still holds free beyond a little is handed
// back too: a report, a search or a few pages leave each pool thread a share that the next work
// would reuse, but a program left standing would otherwise keep it to the end (a hundred megabytes
// after a few minutes of use with tens of thousands of recipes).
//
// letGoOf() lets go of one large structure (a list of tens of thousands of recipes a page held):
// freeing its many small parts takes a thread a tenth of a second, which the window would otherwise
// stand still for as the brewer leaves the page. It is freed LetGoAfter later, not at once: the
// page the brewer goes to starts its own work at that moment (a report over every recipe, a list
// being read), and freeing beside it slows that work, each part of the heap handed back
// interrupting every thread of the program. The heap is then handed back as by giveBack(). Only
// plain data goes this way, which the compiler holds it to (safeToFreeElsewhere).
namespace FreedMemory
{

inline constexpr std::chrono::milliseconds LetGoAfter { 1500 };
inline constexpr std::chrono::milliseconds IdleAfter { 3000 };

void giveBack();
// giveBack() for passing work on a thread of the pool that has freed what it needed: what the heap
// holds free beyond a little is handed back at once, neither kept for the next work nor put off
// until the window stands still. Each thread allocates from a part of the heap of its own, and the
// next work (an import's next file) may be given another thread of the pool, which reuses nothing
// of this part: kept, that was a file's worth of memory for every thread a run of files went
// through. The part the main thread allocates from is not what such work leaves free, so handing
// back holds it only briefly.
void giveBackAfterWork();
// Waits until everything let go of is freed and no hand-back is due, the one after IdleAfter
// included (tests).
void waitUntilIdle();

// A hand-back holds the part of the heap the main thread allocates from for as long as it hands
// that part back, seconds on a busy machine: the main thread's next allocation waits for it, and
// with it whatever the main thread would answer (a logout's SIGTERM among it). Whoever must answer
// such a thing all the same is told: `starting` on the main thread as its event loop stands still,
// just before each hand-back starts, answering whether it may start; `ended` on the hand-back's
// own thread once it is over. Nothing set to stop telling. Only with an event loop on the main
// thread: a program without one is never held by its own loop.
void watchHandBacks(std::function<bool()> starting, std::function<void()> ended);
// From the quit on nothing more is freed or handed back: what waits is left to the system, which
// takes it all back at once as the process ends, where a hand-back would hold up the quit.
void programEnds();
// What hands the heap back in place of the C library's trim (tests: a stand-in that holds as long
// as it is told to); nothing to go back to the C library's.
void handBackWith(std::function<void()> handBack);

// Whether a T may be destroyed on another thread: not an object (it belongs to its thread, and a
// widget or a web page to the main one), nor a picture or icon the window system keeps (a pixmap,
// a bitmap, an icon, a cursor; an image is plain memory and may go). Containers, pairs, optionals
// and smart pointers are looked into (a container by its elements); a structure of the program's
// own is taken for plain data, which is the caller's to keep it.
template <typename T, typename = void> struct SafeToFreeElsewhere;
template <typename T>
inline constexpr bool safeToFreeElsewhere = SafeToFreeElsewhere<std::remove_cv_t<T>>::value;

// What only its own thread (for the window system's things, the main one) may destroy.
template <typename T> struct BoundToItsThread {
    static constexpr bool object = std::is_base_of_v<QObject, T>;
    static constexpr bool picture = std::is_base_of_v<QPaintDevice, T> && !std::is_base_of_v<QImage, T>;
    static constexpr bool value = object || picture || std::is_same_v<T, QIcon> || std::is_same_v<T, QCursor>;
};

template <typename T, typename> struct SafeToFreeElsewhere {
    static constexpr bool value = !BoundToItsThread<T>::value;
};
template <typename T> struct SafeToFreeElsewhere<T *> {
    static constexpr bool value = true; // a pointer's target is not freed with it
};
template <typename T>
struct SafeToFreeElsewhere<T,
    std::void_t<typename T::value_type, decltype(std::declval<const T &>().begin())>> {
    static constexpr bool value = safeToFreeElsewhere<typename T::value_type>;
};
template <typename A, typename B> struct SafeToFreeElsewhere<std::pair<A, B>> {
    static constexpr bool value = safeToFreeElsewhere<A> && safeToFreeElsewhere<B>;
};
template <typename... Ts> struct SafeToFreeElsewhere<std::tuple<Ts...>> {
    static constexpr bool value = (safeToFreeElsewhere<Ts> && ...);
};
template <typename T> struct SafeToFreeElsewhere<std::optional<T>> {
    static constexpr bool value = safeToFreeElsewhere<T>;
};
template <typename T> struct SafeToFreeElsewhere<std::shared_ptr<T>> {
    static constexpr bool value = safeToFreeElsewhere<T>;
};
template <typename T, typename D> struct SafeToFreeElsewhere<std::unique_ptr<T, D>> {
    static constexpr bool value = safeToFreeElsewhere<T>;
};
void letGoOfData(std::shared_ptr<const void> held);

// Lets go of plain data (see above): what holds an object or a window system's picture does not
// compile, as destroying it off the main thread would break it.
template <typename T> void letGoOf(std::shared_ptr<T> held)
{
    static_assert(safeToFreeElsewhere<T>, "only plain data may be freed on another thread");
    letGoOfData(std::move(held));
}
// Letting go of nothing does nothing.
inline void letGoOf(std::nullptr_t) { }

} // namespace FreedMemory
