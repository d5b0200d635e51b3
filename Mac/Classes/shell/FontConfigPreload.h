// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Reads the font configuration (fontconfig's files and its caches of the installed fonts) on a
// thread of its own while the program sets itself up, and then, once the application object
// exists, Qt's font database made from it and the fonts that stand in for the application font's
// missing characters. Qt reads both at the first text it measures, as the main window is made,
// where they were a fifth of the main thread's work before the window showed; read beside the
// application's start they are ready when Qt asks, and Qt takes the ones already made. Should Qt
// ask for the configuration before it is ready, each reads it (fontconfig keeps the first made),
// so nothing is lost but the time; Qt reads its database under a lock of its own, once.
class FontConfigPreload
{
public:
    FontConfigPreload();
    // Ends the thread (finish()).
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload &) = delete;
    FontConfigPreload &operator=(const FontConfigPreload &) = delete;

    // The application object is made: the thread goes on to Qt's font database.
    void readFontDatabase();
    // Returns once the configuration is read: called before the first window is made, so Qt
    // never reads it a second time beside this one.
    void wait();
    // Returns once the thread has ended, the font database read if it was asked for: before the
    // application object goes.
    void finish();

private:
    enum class Database { Undecided, Read, Left };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_configurationRead = false;
    Database m_database = Database::Undecided;
    std::thread m_thread;
};
