// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#include <QMutex>
#include <QThreadPool>

// Any C library header says which C library this is (it defines __GLIBC__ for glibc).
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void FreedMemory::giveBack()
{
#ifdef __GLIBC__
    // One trim at a time: a request made while one runs is met by one more trim after it.
    static QMutex mutex;
    static bool running = false;
    static bool wanted = false;
    QMutexLocker lock(&mutex);
    if (running) {
        wanted = true;
        return;
    }
    running = true;
    lock.unlock();
    QThreadPool::globalInstance()->start([] {
        for (;;) {
            malloc_trim(0);
            QMutexLocker lock(&mutex);
            if (!wanted) {
                running = false;
                return;
            }
            wanted = false;
        }
    });
#endif
}

void FreedMemory::letGoOf(std::shared_ptr<const void> held)
{
    if (held)
        QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}
