// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MainThreadHold.h"

#include <QCoreApplication>
#include <QThread>

namespace
{

// Counts nested marks on the main thread and calls one stored observer only at the outermost
// edges: two nested marks take g_depth through 1, 2, 1, 0 and give one true and one false.
std::function<void(bool)> &observer()
{
    static std::function<void(bool)> told;
    return told;
}

int g_depth = 0; // marks standing on the main thread

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

MainThreadHold::MainThreadHold()
    : m_counted(onMainThread())
{
    // m_counted is tested first, so marks from other threads leave the unlocked g_depth alone.
    if (m_counted && g_depth++ == 0 && observer())
        observer()(true);
}

MainThreadHold::~MainThreadHold()
{
    if (m_counted && --g_depth == 0 && observer())
        observer()(false);
}

void MainThreadHold::setObserver(std::function<void(bool held)> told)
{
    observer() = std::move(told);
}
