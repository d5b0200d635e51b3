// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/Workspace.h"

#include "kit/ProgramStrings.h"
#include "platform/AlertService.h"
#include "platform/DesktopOpener.h"

namespace
{
Workspace::Opener &opener()
{
    static Workspace::Opener o;
    return o;
}
} // namespace

bool Workspace::openUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // Nothing else would tell the brewer why the help or the page did not appear.
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const auto nothingOpened = [address] {
        AlertService::report(ProgramStrings::text(QStringLiteral("Nothing Could Open It")),
            ProgramStrings::text(
                QStringLiteral("No program on this computer opened %1. Open it yourself in a web "
                               "browser, or choose a program for it in the desktop's settings."))
                .arg(address),
            { ProgramStrings::text(QStringLiteral("OK")) }, AlertService::Style::Warning);
    };
    const bool handed = opener() ? opener()(url) : DesktopOpener::open(url, [nothingOpened](bool opened) {
        if (!opened)
            nothingOpened();
    });
    if (!handed)
        nothingOpened();
    return handed;
}

void Workspace::setOpener(Opener o)
{
    opener() = std::move(o);
}
