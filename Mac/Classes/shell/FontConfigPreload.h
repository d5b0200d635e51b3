// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

// Reads the font configuration (fontconfig's files and its caches of the installed fonts) on a
// thread of its own while the program sets itself up. Qt reads it at the first text it measures,
// as the main window is made, where it was a fifth of the main thread's work before the window
// showed; read beside the application's start it is ready when Qt asks, and Qt takes the one
// already made. Should Qt ask before it is ready, each reads it (fontconfig keeps the first
// made), so nothing is lost but the time.
class FontConfigPreload
{
public:
    FontConfigPreload();
    // Waits for the reading, which never outlives the program's start.
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload &) = delete;
    FontConfigPreload &operator=(const FontConfigPreload &) = delete;

    // Returns once the configuration is read: called before the first window is made, so Qt
    // never reads it a second time beside this one.
    void wait();

private:
    std::thread m_thread;
};
