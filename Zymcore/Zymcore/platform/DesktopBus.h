// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop's session bus. The toolkit asks it, on the main thread, whether the desktop shows
// the programs' menus in a bar of its own as the main window's menu bar is made; connecting to it
// there holds the window for as long as connecting takes, which on a desktop without a bus (the
// bus library then tries to start one) is tens of milliseconds. connectAside() connects on a
// worker thread as the program starts, so the menu bar finds the connection made (or known to be
// impossible).
class DesktopBus
{
public:
    DesktopBus() = delete;

    // With the application object made; returns at once.
    static void connectAside();
};
