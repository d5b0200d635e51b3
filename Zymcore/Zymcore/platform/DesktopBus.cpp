// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopBus.h"

#include "platform/WorkerThreads.h"

#include <QDBusConnection>

void DesktopBus::connectAside()
{
    // The connection is kept by the bus library's manager for the whole run, whoever asked first.
    WorkerThreads::start([] { QDBusConnection::sessionBus(); });
}
