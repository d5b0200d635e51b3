// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkerThreads.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QTimer>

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
