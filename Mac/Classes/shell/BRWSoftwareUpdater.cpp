// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWSoftwareUpdater.h"

#include "kit/BRWAppSettings.h"
#include "kit/ProgramStrings.h"
#include "kit/Workspace.h"
#include "platform/AlertService.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QLoggingCategory>

namespace
{
// What the automatic check found, quiet unless asked for with
// QT_LOGGING_RULES=zymora.updates.info=true.
Q_LOGGING_CATEGORY(lcUpdates, "zymora.updates", QtWarningMsg)
} // namespace

const QString BRWSoftwareUpdater::AutomaticChecksKey = QStringLiteral("BRWAutomaticallyChecksForUpdates");

BRWSoftwareUpdater &BRWSoftwareUpdater::sharedUpdater()
{
    static BRWSoftwareUpdater updater;
    return updater;
}

BRWSoftwareUpdater::BRWSoftwareUpdater()
{
    // The automatic check: there is no feed to ask, the package manager brings new versions.
    if (automaticallyChecksForUpdates())
        qCInfo(lcUpdates).noquote() << "updates: Zymora" << BRWAppSettings::installedVersion()
                                    << "- new versions come from the system's package manager";
}

bool BRWSoftwareUpdater::automaticallyChecksForUpdates() const
{
    const Value stored = UserDefaults::standard().object(AutomaticChecksKey);
    return stored.isNull() || stored.boolValue();
}

void BRWSoftwareUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    UserDefaults::standard().set(AutomaticChecksKey, Value(on));
    UserDefaults::standard().synchronize();
}

QString BRWSoftwareUpdater::installedVersionMessage()
{
    return ProgramStrings::text(QStringLiteral("Zymora %1 is installed. New versions come from your system's "
                                               "package manager."))
        .arg(BRWAppSettings::installedVersion());
}

void BRWSoftwareUpdater::checkForUpdates()
{
    const int choice = AlertService::show(ProgramStrings::text(QStringLiteral("Check for Updates")),
        installedVersionMessage(),
        { ProgramStrings::text(QStringLiteral("Release Notes")),
            ProgramStrings::text(QStringLiteral("Close")) },
        AlertService::Style::Informational);
    if (choice == 0)
        Workspace::openUrl(BRWAppSettings::releaseNotesAddress());
}
