// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QThreadPool;

// The threads that work through a whole store or a large file beside the thread that asks (a
// scan of every stored recipe, reading a derived file, writing a report's page). A pool of their
// own: Qt's painting hands parts of its work to the global pool and waits for them, so work that
// filled the global pool would stop the window painting until it ended.
class WorkerThreads
{
public:
    WorkerThreads() = delete;

    static QThreadPool &pool();
    // Runs work(part) for each part from 0 to parts - 1, on the pool's free threads and the calling
    // thread, and returns once every part is done. A part runs once, on one thread.
    static void forEachPart(int parts, const std::function<void(int part)> &work);
};
