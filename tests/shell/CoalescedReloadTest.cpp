// SPDX-License-Identifier: GPL-3.0-or-later
// Views reload on the store's notifications: at once outside an import run, once at the end of
// a run however many notifications it causes.
#include "shell/CoalescedReload.h"
#include "platform/OperationQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

namespace
{

TEST(CoalescedReload, ReloadsAtOnceOutsideARunAndOnceAfterARun)
{
    QObject owner;
    int reloads = 0;
    auto *reload = new CoalescedReload(&owner, [&reloads] { ++reloads; });

    // No run: each request is served before it returns.
    reload->request();
    reload->request();
    EXPECT_EQ(reloads, 2);

    // A run of two operations, each causing three notifications: nothing until the queue is
    // empty, then one reload.
    OperationQueue &queue = OperationQueue::mainQueue();
    int reloadsSeenInRun = -1;
    for (int op = 0; op < 2; ++op)
        queue.addOperation([&] {
            for (int i = 0; i < 3; ++i)
                reload->request();
            reloadsSeenInRun = reloads;
        });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(reloadsSeenInRun, 2);
    EXPECT_EQ(reloads, 3);
    EXPECT_FALSE(reload->isPending());

    // The next request outside a run reloads at once again.
    reload->request();
    EXPECT_EQ(reloads, 4);
}

TEST(CoalescedReload, PendingReloadGoesWithItsView)
{
    int reloads = 0;
    OperationQueue &queue = OperationQueue::mainQueue();
    {
        QObject owner;
        auto *reload = new CoalescedReload(&owner, [&reloads] { ++reloads; });
        queue.addOperation([] {});
        reload->request();
        EXPECT_TRUE(reload->isPending());
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(reloads, 0);
}

// A Quit during a run: the reload after it is left to the next turn of the event loop, which an
// ending program never takes, so it does not hold the quit up; a program that goes on gets it.
TEST(CoalescedReload, AQuitDuringARunLeavesTheReloadToTheNextTurn)
{
    QObject owner;
    int reloads = 0;
    auto *reload = new CoalescedReload(&owner, [&reloads] { ++reloads; });
    OperationQueue &queue = OperationQueue::mainQueue();
    QTimer::singleShot(0, qApp, [&] {
        queue.addOperation([&] {
            reload->request();
            QCoreApplication::quit();
        });
    });
    QCoreApplication::exec();
    EXPECT_EQ(queue.operationCount(), 0);
    EXPECT_EQ(reloads, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(reloads, 1);

    // The next run, with no Quit, reloads as it ends.
    queue.addOperation([&] { reload->request(); });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(reloads, 2);
}

} // namespace
