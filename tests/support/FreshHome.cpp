// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FreshHome.h"

#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"

#include <QDir>

#include <gtest/gtest.h>

// Switches the process to a temporary home and back, with m_entered telling whether there is
// anything to undo. The destructor leaves only if the test has not, while the folder still exists.
FreshHome::~FreshHome()
{
    if (m_entered)
        leave();
}

void FreshHome::enter()
{
    ASSERT_TRUE(m_folder.isValid());
    // A second enter() would save the temporary paths over the real ones.
    ASSERT_FALSE(m_entered);
    m_savedHome = qgetenv("HOME");
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    QDir().mkpath(dataPath());
    QDir().mkpath(documentsPath());
    qputenv("HOME", path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataPath().toLocal8Bit());
    m_entered = true;
    UserDefaults::standard().resetForTesting();
    BRWCoreDataModel::sharedInstance().resetForTesting();
}

void FreshHome::leave()
{
    if (!m_entered)
        return;
    // Closed while the variables still point at the temporary home.
    BRWCoreDataModel::sharedInstance().resetForTesting();
    UserDefaults::standard().resetForTesting();
    qputenv("HOME", m_savedHome);
    qputenv("XDG_DATA_HOME", m_savedDataHome);
    m_entered = false;
}
