// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A home of its own for one test: enter() points HOME and XDG_DATA_HOME at a new temporary folder
// (with "data" and "Documents" in it), with empty defaults and the store closed, so the test's
// store is made there; leave() closes the store, empties the defaults and points both back. A
// fixture enters in its SetUp and leaves in its TearDown, after whatever still holds the store.
class FreshHome
{
public:
    FreshHome() = default;
    ~FreshHome();
    FreshHome(const FreshHome &) = delete;
    FreshHome &operator=(const FreshHome &) = delete;

    void enter();
    void leave();

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }
    QString dataPath() const { return m_folder.path() + QStringLiteral("/data"); }
    QString documentsPath() const { return m_folder.path() + QStringLiteral("/Documents"); }

private:
    QTemporaryDir m_folder;
    QByteArray m_savedHome;
    QByteArray m_savedDataHome;
    bool m_entered = false;
};
