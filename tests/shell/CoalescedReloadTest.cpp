// SPDX-License-Identifier: GPL-3.0-or-later
// Views reload on the store's notifications: at once outside an import run, once at the end of
// a run however many notifications it causes.
#include "shell/CoalescedReload.h"
#include "platform/OperationQueue.h"

#include <gtest/gtest.h>

#include <QObject>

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

} // namespace
