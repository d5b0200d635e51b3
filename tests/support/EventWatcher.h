// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <utility>

class QEvent;

// Calls back on every event the application delivers while it lives, and lets each go on.
class EventWatcher : public QObject
{
public:
    explicit EventWatcher(std::function<void(QObject *, QEvent *)> seen)
        : m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_seen;
};
