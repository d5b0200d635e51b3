// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OperationQueue.h"
#include "platform/InternalInconsistencyException.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace
{

// Spins a nested event loop, as a modal dialog does, until a few timer turns have passed.
void spinNestedLoop(int turns = 5)
{
    QEventLoop loop;
    int left = turns;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (--left == 0)
            loop.quit();
    });
    timer.start(5);
    loop.exec();
}

class RecordingOperation : public Operation
{
public:
    explicit RecordingOperation(QStringList *log)
        : m_log(log)
    {
    }
    bool wasExecutingInMain = false;

protected:
    void main() override
    {
        wasExecutingInMain = isExecuting();
        m_log->append(name());
    }

private:
    QStringList *m_log;
};

class OperationQueueTest : public testing::Test
{
protected:
    void TearDown() override { queue().waitUntilAllOperationsAreFinished(); }
    static OperationQueue &queue() { return OperationQueue::mainQueue(); }
};

TEST_F(OperationQueueTest, RunsOneAtATimeInOrderOnTheMainThreadAndReportsEveryCountChange)
{
    QList<int> counts;
    QObject context;
    QObject::connect(&queue(), &OperationQueue::operationCountChanged, &context, [&](int n) { counts << n; });

    QStringList log;
    int running = 0;
    bool overlapped = false;
    bool offMainThread = false;
    for (const QString name : { "first", "second", "third" }) {
        queue().addOperation(
            [&, name] {
                overlapped |= running++ > 0;
                offMainThread |= QThread::currentThread() != qApp->thread();
                if (name == "first") // an addition schedules a start; it must wait all the same
                    queue().addOperation([&] { log << "fourth"; }, "fourth");
                spinNestedLoop(2); // even an operation that spins the loop keeps the next one waiting
                log << name;
                --running;
            },
            name);
    }
    EXPECT_TRUE(log.isEmpty()) << "operations start from the event loop, not inside addOperation";
    EXPECT_EQ(queue().operationCount(), 3);

    queue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(log, (QStringList { "first", "second", "third", "fourth" }));
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(counts, (QList<int> { 1, 2, 3, 4, 3, 2, 1, 0 }));
}

TEST_F(OperationQueueTest, OperationObjectsRunOnceAndCancelledOnesLeaveWithoutRunning)
{
    QStringList log;
    auto kept = std::make_shared<RecordingOperation>(&log);
    kept->setName("kept");
    auto dropped = std::make_shared<RecordingOperation>(&log);
    dropped->setName("dropped");
    QList<int> counts;
    QObject context;
    QObject::connect(&queue(), &OperationQueue::operationCountChanged, &context, [&](int n) { counts << n; });

    queue().addOperation(kept);
    queue().addOperation(dropped);
    dropped->cancel();
    queue().waitUntilAllOperationsAreFinished();

    EXPECT_EQ(log, QStringList { "kept" });
    EXPECT_TRUE(kept->wasExecutingInMain);
    EXPECT_TRUE(kept->isFinished());
    EXPECT_FALSE(kept->isExecuting());
    EXPECT_TRUE(dropped->isFinished());
    EXPECT_EQ(counts, (QList<int> { 1, 2, 1, 0 }));

    EXPECT_THROW(queue().addOperation(kept), InternalInconsistencyException);
}

TEST_F(OperationQueueTest, NothingStartsInsideANestedLoopOutsideAnOperation)
{
    // The application's own loop (level 1) with a modal loop (level 2) opened inside it.
    QEventLoop applicationLoop;
    bool ranInsideNestedLoop = false;
    bool nestedLoopRunning = false;
    bool ran = false;
    QTimer::singleShot(0, &applicationLoop, [&] {
        queue().addOperation([&] {
            ranInsideNestedLoop = nestedLoopRunning;
            ran = true;
            applicationLoop.quit();
        });
        nestedLoopRunning = true;
        spinNestedLoop(10);
        nestedLoopRunning = false;
    });
    QTimer::singleShot(5000, &applicationLoop, &QEventLoop::quit); // never hang the test run
    applicationLoop.exec();

    EXPECT_TRUE(ran);
    EXPECT_FALSE(ranInsideNestedLoop);
}

TEST_F(OperationQueueTest, AdditionsFromOtherThreadsRunOnTheMainThread)
{
    bool onMainThread = false;
    std::thread worker(
        [&] { queue().addOperation([&] { onMainThread = QThread::currentThread() == qApp->thread(); }); });
    worker.join();
    ASSERT_TRUE(TestSupport::waitFor([&] { return queue().operationCount() > 0 || onMainThread; }));
    queue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(onMainThread);
}

TEST_F(OperationQueueTest, WaitingFromInsideAnOperationIsRefused)
{
    bool refused = false;
    queue().addOperation([&] {
        try {
            queue().waitUntilAllOperationsAreFinished();
        } catch (const InternalInconsistencyException &) {
            refused = true;
        }
    });
    queue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(refused);
}

} // namespace
