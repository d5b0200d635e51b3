// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Updates of Zymora come from the system's package manager, so the updater fetches nothing. It
// keeps the automatic-check setting that the preferences window shows, and a check started by the
// user tells the installed version and offers the release notes.
class BRWSoftwareUpdater
{
public:
    static BRWSoftwareUpdater &sharedUpdater();

    static const QString AutomaticChecksKey;
    // True unless the user switched the checks off.
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);

    // The "Check for Updates" menu item.
    void checkForUpdates();
    // The text that the check shows.
    static QString installedVersionMessage();

private:
    BRWSoftwareUpdater();
};
