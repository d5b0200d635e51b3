// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotificationCenter.h"
#include "platform/WorkerThreads.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

// Keeps a mutex-guarded list of observers and runs the matching handlers for each posted
// notification. post() picks the thread and leads to deliver(), which collects the matches under
// the lock and calls them with it released, so a handler can call back into the centre.
NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter *center = [] {
        auto *c = new NotificationCenter;
        // Decided once, at first use: a centre made before the application exists stays on the
        // thread that made it.
        if (QCoreApplication::instance())
            c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    }();
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(
    const void *owner, const QString &name, const void *sender, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    // The counter only goes up, so deliver() cannot take a later observer for a removed one.
    const Token token = m_nextToken++;
    m_observers.push_back(Observer { token, owner, name, sender, std::move(handler) });
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [token](const Observer &o) { return o.token == token; });
}

void NotificationCenter::removeObserver(const void *owner)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [owner](const Observer &o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void *owner, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    // The name must match exactly: an observer registered with an empty name stays when a specific
    // name is removed.
    std::erase_if(m_observers, [&](const Observer &o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::post(const QString &name, const void *sender, const Value &userInfo)
{
    post(Notification { name, sender, userInfo });
}

void NotificationCenter::post(const Notification &notification)
{
    // The centre's own thread must not reach the blocking call below, where it would wait for
    // itself.
    if (QCoreApplication::instance() || QThread::currentThread() == thread()) {
        WorkerThreads::handBackAndWait([this, &notification] { deliver(notification); });
        return;
    }
    // No application: the centre's own thread delivers.
    QMetaObject::invokeMethod(
        this, [this, notification] { deliver(notification); }, Qt::BlockingQueuedConnection);
}

void NotificationCenter::deliver(const Notification &notification)
{
    // Copy the matching handlers first: an observer may add or remove observers while it runs.
    std::vector<std::pair<Token, Handler>> matching;
    {
        QMutexLocker lock(&m_mutex);
        for (const Observer &o : m_observers) {
            // An empty name or a null sender in the observer matches anything.
            if ((o.name.isEmpty() || o.name == notification.name)
                && (!o.sender || o.sender == notification.sender))
                matching.emplace_back(o.token, o.handler);
        }
    }
    for (const auto &[token, handler] : matching) {
        // Looked up again before each call: if the first handler removes the second, the second is
        // skipped although it was copied. One added meanwhile waits for the next notification.
        bool stillObserving = false;
        {
            QMutexLocker lock(&m_mutex);
            stillObserving = std::any_of(m_observers.begin(), m_observers.end(),
                [t = token](const Observer &o) { return o.token == t; });
        }
        if (stillObserving)
            handler(notification);
    }
}
