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

QThreadPool &WorkerThreads::pool()
{
    // Never deleted: its idle threads end on their own, and the program may end during a scan.
    static QThreadPool *pool = [] {
        auto *workers = new QThreadPool;
        workers->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return workers;
    }();
    return *pool;
}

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

bool WorkerThreads::runAnsweringEvents(std::function<void()> work)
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
    loop.exec();
    return *ended;
}

void WorkerThreads::forEachPart(int parts, const std::function<void(int part)> &work)
{
    std::atomic<int> next { 0 };
    const auto takeParts = [&] {
        for (int part = next++; part < parts; part = next++)
            work(part);
    };
    QSemaphore finished;
    int helpers = 0;
    for (const int wanted = std::min(parts - 1, pool().maxThreadCount()); helpers < wanted; ++helpers)
        if (!pool().tryStart([&] {
                takeParts();
                finished.release();
            }))
            break;
    takeParts();
    finished.acquire(helpers);
}

void WorkerThreads::runBeside(const std::function<void()> &aside, const std::function<void()> &here)
{
    QSemaphore finished;
    const bool started = pool().tryStart([&] {
        aside();
        finished.release();
    });
    if (!started)
        aside();
    here();
    if (started)
        finished.acquire();
}
