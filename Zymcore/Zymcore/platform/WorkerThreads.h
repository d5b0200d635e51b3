// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QThread>

#include <functional>

class QThreadPool;

// The threads that work through a whole store or a large file beside the thread that asks (a
// scan of every stored recipe, reading a derived file, writing a report's page). A pool of their
// own: Qt's painting hands parts of its work to the global pool and waits for them, so work that
// filled the global pool would stop the window painting until it ended.
//
// Background work has one entrance, start(), and one way back to the main thread, handBack().
// A job on the pool never waits for another job to start (it does the parts no free thread takes,
// as forEachPart() does), so jobs and their parts share the pool without waiting on each other.
class WorkerThreads
{
public:
    WorkerThreads() = delete;

    static QThreadPool &pool();
    // Runs a long job (a search, the search index's build, a report, what a save leaves to work
    // out, a look-up of the machine's addresses) on the pool, at the priority given.
    static void start(std::function<void()> job, QThread::Priority priority = QThread::InheritPriority);
    // Runs `deliver` on the main thread, after what is already queued there. With a receiver it
    // runs only while the receiver still lives when its turn comes (it is dropped otherwise), so a
    // result never reaches a window that has closed; nothing runs once the program is ending.
    static void handBack(std::function<void()> deliver);
    static void handBack(const QPointer<QObject> &receiver, std::function<void()> deliver);
    // Runs job on the pool and then what it returns on the calling thread, in that thread's event
    // loop: on the main thread as handBack() delivers; on another thread with an event loop of its
    // own (a stand-in for another device in a test or benchmark) there, and not at all once that
    // thread has ended.
    static void startAndHandBack(std::function<std::function<void()>()> job);
    // Runs work on the pool while the calling thread, the main one, answers events in a loop of
    // its own, so the window repaints and Quit is met at once, and returns whether work ended:
    // false when the program began quitting first. work then ends on its own, unwaited for, so it
    // must own whatever it touches (what it made is freed on its thread). Elsewhere than on the
    // main thread of a running program, work simply runs.
    static bool runAnsweringEvents(std::function<void()> work);
    // Runs work(part) for each part from 0 to parts - 1, on the pool's free threads and the calling
    // thread, and returns once every part is done. A part runs once, on one thread.
    static void forEachPart(int parts, const std::function<void(int part)> &work);
    // Runs `aside` on a free thread of the pool while `here` runs on the calling thread, and
    // returns once both are done. `here` may wait for what `aside` hands it: with no thread free,
    // `aside` runs first, here, and `here` finds it all done.
    static void runBeside(const std::function<void()> &aside, const std::function<void()> &here);
};
