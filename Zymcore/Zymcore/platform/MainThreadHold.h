// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Marks a call on the main thread that returns to no event loop for a long while and runs none of
// the program's own code meanwhile: the web engine's one-time start, which forks its helper
// programs from the whole process and sets up its browser, half a second on a quiet machine and
// seconds on a busy one. What the event loop would answer meanwhile (a logout's SIGTERM among it)
// waits for the call, so whoever must answer such a thing all the same (the quit signals) is told
// as the outermost marked call begins and ends, on the main thread. Marks made on other threads
// tell nothing.
class MainThreadHold
{
public:
    MainThreadHold();
    ~MainThreadHold();
    MainThreadHold(const MainThreadHold &) = delete;
    MainThreadHold &operator=(const MainThreadHold &) = delete;

    // Told true as a hold begins and false as it ends; none to stop telling.
    static void setObserver(std::function<void(bool held)> observer);

private:
    bool m_counted = false;
};
