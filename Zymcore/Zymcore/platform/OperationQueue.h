// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Operation.h"

#include <QList>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>

// The main operation queue: imports, exports and recipe-store imports wait here and run one at
// a time, in the order they were added, on the main thread, each between two turns of the main
// event loop. The import manager observes the operation count (operationCountChanged) and tells
// the application how many are left.
//
// An operation never starts inside a nested event loop: not while another operation runs (its
// modal dialog spins the loop, and the next import must not start under it), and not while
// anything else holds the main thread in a loop deeper than the outermost one (level 0, as in
// tests and tools, or 1, the application's own loop). A start put off that way is tried again
// shortly after.
class OperationQueue : public QObject
{
    Q_OBJECT

public:
    static OperationQueue &mainQueue();

    // Takes part ownership; the queue keeps the operation until it has finished. Adding an
    // operation that is already queued or finished is a programming error
    // (InternalInconsistencyException). May be called from any thread: the addition then takes
    // effect on the main thread.
    void addOperation(const std::shared_ptr<Operation> &operation);
    // Wraps a closure in an operation.
    std::shared_ptr<Operation> addOperation(std::function<void()> work, const QString &name = QString());

    // Operations not yet finished, the running one included.
    int operationCount() const;
    QList<std::shared_ptr<Operation>> operations() const;
    // Cancels the running operation and every waiting one; the program's Quit does the same.
    void cancelAllOperations();
    // Whether the program's Quit came since the last operation was added: the program is ending,
    // and what follows the run's end (the lists' reload) need not hold up the quit.
    bool quitCame() const { return m_quitCame; }

    // Called on the main thread just before each operation starts, outside any operation: the
    // program lets what arrived while the last one ran (a Quit among it) be handled first, so an
    // operation cancelled by it never starts.
    void setBeforeEachStart(std::function<void()> hook) { m_beforeEachStart = std::move(hook); }

    // Spins the event loop until the queue is empty (tests, and the end of a tool's work). Not to
    // be called from inside an operation.
    void waitUntilAllOperationsAreFinished();

signals:
    // After every change of the count: an addition, an operation finished or dropped as cancelled.
    void operationCountChanged(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OperationQueue();
    void enqueue(const std::shared_ptr<Operation> &operation);
    void scheduleNext(int delayMs = 0);
    void runNext();
    bool mayStartHere() const;

    std::deque<std::shared_ptr<Operation>> m_waiting;
    std::shared_ptr<Operation> m_running;
    bool m_scheduled = false;
    bool m_draining = false;
    std::function<void()> m_beforeEachStart;
    bool m_inBeforeEachStart = false;
    bool m_quitCame = false;
};
