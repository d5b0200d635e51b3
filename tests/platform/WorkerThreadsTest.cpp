// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkerThreads.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

// Work run while the main thread answers events ends the wait when it is done, and a Quit that
// comes first ends it at once, the work going on unwaited for. Each row's work holds until the
// row lets it go: after its wait when it is to be outwaited, before it otherwise.
TEST(WorkerThreads, AWaitForWorkAnswersQuitWithoutWaitingForIt)
{
    const struct {
        const char *what;
        bool quitFirst;
    } cases[] = {
        { "the work ends first", false },
        { "Quit comes first", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto mayEnd = std::make_shared<QSemaphore>();
        auto ended = std::make_shared<QSemaphore>();
        bool waitEnded = false;
        bool workEnded = false;
        QTimer::singleShot(0, qApp, [&] {
            if (c.quitFirst)
                QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
            else
                mayEnd->release();
            workEnded = WorkerThreads::runAnsweringEvents([mayEnd, ended] {
                mayEnd->acquire();
                ended->release();
            });
            waitEnded = true;
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        EXPECT_TRUE(waitEnded);
        EXPECT_EQ(workEnded, !c.quitFirst);
        if (c.quitFirst) {
            EXPECT_EQ(ended->available(), 0); // the wait ended while the work still held
            mayEnd->release();
        }
        ended->acquire();
    }
}

// The blocking way back: a job's delivery runs on the main thread, and the job goes on only once
// it has run there.
TEST(WorkerThreads, AWaitingHandBackRunsOnTheMainThreadBeforeTheJobGoesOn)
{
    QThread *ranOn = nullptr;
    bool answered = false;
    bool seenAfter = false;
    QTimer::singleShot(0, qApp, [&] {
        WorkerThreads::runAnsweringEvents([&] {
            bool delivered = false;
            answered = WorkerThreads::handBackAndWait([&] {
                ranOn = QThread::currentThread();
                delivered = true;
            });
            seenAfter = delivered;
        });
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(answered);
    EXPECT_EQ(ranOn, qApp->thread());
    EXPECT_TRUE(seenAfter);
}

// Helpers start only on threads free at once, never more than asked; the calling thread does its
// own share, and the call returns after every helper that started has ended.
TEST(WorkerThreads, HelpersShareTheWorkTheCallerWaitsFor)
{
    for (const int asked : { 0, 1, 3 }) {
        SCOPED_TRACE(asked);
        std::atomic<int> helped { 0 };
        QThread *here = nullptr;
        const int started = WorkerThreads::shareWithHelpers(
            asked, [&] { ++helped; }, [&] { here = QThread::currentThread(); });
        EXPECT_EQ(here, QThread::currentThread());
        EXPECT_LE(started, asked);
        EXPECT_EQ(helped.load(), started);
    }
}
