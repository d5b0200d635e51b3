// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkerThreads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{

QThreadPool &pool()
{
    // Never deleted: its idle threads end on their own, and the program may end during a scan.
    static QThreadPool *pool = [] {
        auto *workers = new QThreadPool;
        workers->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return workers;
    }();
    return *pool;
}

QThreadPool &writer()
{
    // One thread, so that writes are made in the order asked for; never deleted (the program may
    // end while it writes).
    static QThreadPool *one = [] {
        auto *thread = new QThreadPool;
        thread->setMaxThreadCount(1);
        return thread;
    }();
    return *one;
}

// Set while a thread runs a helper of shareWithHelpers(): the thread that started it, the main
// one perhaps, waits for it, so it must never wait for the main thread.
thread_local bool helping = false;

// Starts helper on a thread of the pool that is free now, releasing finished once it has ended;
// false, with nothing started, when no thread is free.
bool startHelper(const std::function<void()> &helper, QSemaphore &finished)
{
    return pool().tryStart([&helper, &finished] {
        helping = true;
        helper();
        helping = false;
        finished.release();
    });
}

} // namespace

void WorkerThreads::start(std::function<void()> job, QThread::Priority priority)
{
    pool().start(std::move(job), int(priority));
}

void WorkerThreads::handBack(std::function<void()> deliver)
{
    // The application lives on the main thread to the end; what is posted to it runs there.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(deliver), Qt::QueuedConnection);
}

void WorkerThreads::handBack(const QPointer<QObject> &receiver, std::function<void()> deliver)
{
    // Looked at on the main thread, where the receiver is deleted, never on the worker's.
    handBack([receiver, deliver = std::move(deliver)] {
        if (receiver)
            deliver();
    });
}

bool WorkerThreads::handBackAndWait(const std::function<void()> &deliver)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        deliver();
        return true;
    }
    Q_ASSERT_X(!helping, "WorkerThreads::handBackAndWait",
        "a helper, which the main thread may be waiting for, waits for the main thread");
    if (QCoreApplication::closingDown())
        return false;
    // A delivery dropped with the application's last events lets the wait go all the same.
    return QMetaObject::invokeMethod(application, deliver, Qt::BlockingQueuedConnection);
}

void WorkerThreads::startAndHandBack(std::function<std::function<void()>()> job)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        start([job = std::move(job)] { handBack(job()); });
        return;
    }
    // An object of the calling thread carries the result there; it goes (on that thread) once the
    // result was delivered, or with the thread's last events.
    const std::shared_ptr<QObject> relay(new QObject, [](QObject *object) { object->deleteLater(); });
    start([relay, job = std::move(job)] {
        std::function<void()> deliver = job();
        QMetaObject::invokeMethod(
            relay.get(), [relay, deliver = std::move(deliver)] { deliver(); }, Qt::QueuedConnection);
    });
}

bool WorkerThreads::runAnsweringEvents(std::function<void()> work, QEventLoop::ProcessEventsFlags answered)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        work();
        return true;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    QEventLoop loop;
    // A quit leaves every event loop of the thread, this one among them.
    start([ended, work = std::move(work), waiting = QPointer<QEventLoop>(&loop)] {
        work();
        *ended = true;
        handBack([waiting] {
            if (waiting)
                waiting->quit();
        });
    });
    loop.exec(answered);
    return *ended;
}

int WorkerThreads::shareWithHelpers(
    int helpers, const std::function<void()> &helper, const std::function<void()> &here)
{
    QSemaphore finished;
    int started = 0;
    for (const int wanted = std::min(helpers, pool().maxThreadCount()); started < wanted; ++started)
        if (!startHelper(helper, finished))
            break;
    here();
    finished.acquire(started);
    return started;
}

void WorkerThreads::forEachPart(int parts, const std::function<void(int part)> &work)
{
    std::atomic<int> next { 0 };
    const auto takeParts = [&] {
        for (int part = next++; part < parts; part = next++)
            work(part);
    };
    shareWithHelpers(parts - 1, takeParts, takeParts);
}

void WorkerThreads::runBeside(const std::function<void()> &aside, const std::function<void()> &here)
{
    QSemaphore finished;
    const bool started = startHelper(aside, finished);
    if (!started)
        aside();
    here();
    if (started)
        finished.acquire();
}

void WorkerThreads::writeInOrder(std::function<void()> write)
{
    writer().start(std::move(write));
}

void WorkerThreads::waitForWrites()
{
    writer().waitForDone();
}

void WorkerThreads::waitForStartedJobs()
{
    pool().waitForDone();
}
