// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CoalescedReload.h"

#include "platform/OperationQueue.h"

CoalescedReload::CoalescedReload(QObject *owner, std::function<void()> reload)
    : QObject(owner)
    , m_reload(std::move(reload))
{
}

void CoalescedReload::request()
{
    if (m_pending)
        return;
    OperationQueue &queue = OperationQueue::mainQueue();
    if (queue.operationCount() == 0) {
        m_reload();
        return;
    }
    m_pending = true;
    // Connected after the import manager, which saves the run at the same change of the count.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection
        = connect(&queue, &OperationQueue::operationCountChanged, this, [this, connection](int count) {
              if (count > 0)
                  return;
              disconnect(*connection);
              m_pending = false;
              // After a Quit the reload waits for the next turn of the event loop, which an
              // ending program never takes: the quit is not held up by it (the session's first
              // page may be made there, half a second). A program that goes on still gets it.
              if (OperationQueue::mainQueue().quitCame()) {
                  QMetaObject::invokeMethod(
                      this, [this] { m_reload(); }, Qt::QueuedConnection);
                  return;
              }
              m_reload();
          });
}
