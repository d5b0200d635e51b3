// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OperationQueue.h"

#include "platform/InternalInconsistencyException.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

namespace
{

class ClosureOperation : public Operation
{
public:
    explicit ClosureOperation(std::function<void()> work)
        : m_work(std::move(work))
    {
    }

protected:
    void main() override
    {
        if (m_work)
            m_work();
    }

private:
    std::function<void()> m_work;
};

// Level 0: no event loop running (tests and tools spin events themselves); level 1: the
// application's own loop. Anything deeper is a modal dialog or another nested loop.
constexpr int kOutermostLoopLevel = 1;
// How soon a start put off by a nested loop is tried again.
constexpr int kRetryDelayMs = 20;

} // namespace

OperationQueue::OperationQueue() = default;

OperationQueue &OperationQueue::mainQueue()
{
    // Made once and never destroyed: operations may still be queued while the program exits.
    static OperationQueue *queue = [] {
        auto *q = new OperationQueue;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            q->moveToThread(app->thread());
            app->installEventFilter(q);
        }
        return q;
    }();
    return *queue;
}

void OperationQueue::addOperation(const std::shared_ptr<Operation> &operation)
{
    if (!operation)
        return;
    if (operation->m_enqueued.exchange(true) || operation->isFinished())
        throw InternalInconsistencyException(
            QStringLiteral("An operation cannot be added to a queue twice or after it has finished."));
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, operation] { enqueue(operation); }, Qt::QueuedConnection);
        return;
    }
    enqueue(operation);
}

void OperationQueue::enqueue(const std::shared_ptr<Operation> &operation)
{
    // New work after a Quit: the program did not end (a window kept it).
    m_quitCame = false;
    m_waiting.push_back(operation);
    emit operationCountChanged(operationCount());
    scheduleNext();
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> work, const QString &name)
{
    auto operation = std::make_shared<ClosureOperation>(std::move(work));
    operation->setName(name);
    addOperation(operation);
    return operation;
}

int OperationQueue::operationCount() const
{
    return int(m_waiting.size()) + (m_running ? 1 : 0);
}

QList<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    QList<std::shared_ptr<Operation>> result;
    if (m_running)
        result.append(m_running);
    for (const auto &operation : m_waiting)
        result.append(operation);
    return result;
}

void OperationQueue::cancelAllOperations()
{
    for (const auto &operation : operations())
        operation->cancel();
}

bool OperationQueue::eventFilter(QObject *watched, QEvent *event)
{
    // Quit (the menu, the last window, SIGTERM) reaches a long operation that lets events in
    // between its portions: it stops there, and what waits never starts.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        m_quitCame = true;
        cancelAllOperations();
    }
    return QObject::eventFilter(watched, event);
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    if (m_running)
        throw InternalInconsistencyException(
            QStringLiteral("waitUntilAllOperationsAreFinished cannot be called from inside an operation."));
    const bool wasDraining = m_draining;
    m_draining = true;
    while (operationCount() > 0) {
        scheduleNext();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    m_draining = wasDraining;
}

void OperationQueue::scheduleNext(int delayMs)
{
    if (m_scheduled || m_waiting.empty())
        return;
    m_scheduled = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_scheduled = false;
        runNext();
    });
}

bool OperationQueue::mayStartHere() const
{
    return m_draining || QThread::currentThread()->loopLevel() <= kOutermostLoopLevel;
}

void OperationQueue::runNext()
{
    // While an operation runs (and perhaps spins a nested loop) nothing else starts; its end
    // schedules the next one.
    if (m_running || m_waiting.empty() || m_inBeforeEachStart)
        return;
    if (!mayStartHere()) {
        scheduleNext(kRetryDelayMs);
        return;
    }
    if (m_beforeEachStart) {
        m_inBeforeEachStart = true;
        m_beforeEachStart();
        m_inBeforeEachStart = false;
        if (m_running || m_waiting.empty())
            return;
    }
    m_running = m_waiting.front();
    m_waiting.pop_front();
    m_running->start();
    m_running.reset();
    emit operationCountChanged(operationCount());
    scheduleNext();
}
