// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>

// One unit of work for the main operation queue (imports, exports, recipe-store imports): the
// queue runs it once, on the main thread, unless it was cancelled before its turn, in which case
// it leaves the queue without running. Subclasses put the work in main().
class Operation
{
public:
    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Marks the operation cancelled; one that has not started yet will not run. An operation
    // already running may look at isCancelled() and stop early.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    bool isExecuting() const { return m_executing; }
    bool isFinished() const { return m_finished; }

protected:
    virtual void main() = 0;

private:
    friend class OperationQueue;
    // Runs main() unless cancelled, and marks the operation finished either way.
    void start();

    QString m_name;
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_executing { false };
    std::atomic<bool> m_finished { false };
    std::atomic<bool> m_enqueued { false };
};
