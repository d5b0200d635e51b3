// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

// The reload of a view that follows the store's notifications. Outside an import run a request
// reloads at once, so an action that saves finds its list current when the save returns. While
// the main operation queue runs imports (files, recipe stores, examples) every save and reload
// notification would re-list the whole store; the requests of such a run are gathered into one
// reload when the queue has emptied, after the run's own save.
class CoalescedReload : public QObject
{
public:
    CoalescedReload(QObject *owner, std::function<void()> reload);

    void request();
    bool isPending() const { return m_pending; }

private:
    std::function<void()> m_reload;
    bool m_pending = false;
};
