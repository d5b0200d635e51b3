// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FontConfigPreload.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigPreload::FontConfigPreload()
{
    try {
        m_thread = std::thread([this] {
            FcInit();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_configurationRead = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_database != Database::Undecided; });
            if (m_database == Database::Left)
                return;
            lock.unlock();
            QFontDatabase::families();
            // The first text measured in the application font looks up the fonts that stand in
            // for its missing characters; Qt keeps them for every thread.
            QFontMetrics(QGuiApplication::font()).height();
        });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration and its database in its turn.
        m_configurationRead = true;
    }
}

FontConfigPreload::~FontConfigPreload()
{
    finish();
}

void FontConfigPreload::readFontDatabase()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_database == Database::Undecided)
        m_database = Database::Read;
    m_changed.notify_all();
}

void FontConfigPreload::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_configurationRead; });
}

void FontConfigPreload::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_database == Database::Undecided)
            m_database = Database::Left;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}
