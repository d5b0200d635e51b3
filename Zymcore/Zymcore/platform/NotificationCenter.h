// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

struct Notification {
    QString name;
    const void *sender = nullptr;
    Value userInfo;
};

// Named notifications with a sender and a user-info dictionary. Observers run synchronously on the
// main thread in the order they were added; a post from another thread waits until they have run.
// An observer may name a sender to hear only that sender's posts, and an owner so that everything
// one object observes can be removed in one call when it goes away.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &)>;
    using Token = quint64;

    static NotificationCenter &defaultCenter();

    // An empty name hears every notification (of the sender, when one is named).
    Token addObserver(const void *owner, const QString &name, const void *sender, Handler handler);
    void removeObserver(Token token);
    void removeObserver(const void *owner);
    void removeObserver(const void *owner, const QString &name);

    void post(const QString &name, const void *sender = nullptr, const Value &userInfo = Value());
    void post(const Notification &notification);

private:
    struct Observer {
        Token token;
        const void *owner;
        QString name;
        const void *sender;
        Handler handler;
    };

    void deliver(const Notification &notification);

    QMutex m_mutex;
    std::vector<Observer> m_observers;
    Token m_nextToken = 1;
};
