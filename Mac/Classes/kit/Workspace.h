// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>

// Opens addresses (web pages, mail links, local files) with the desktop's handlers. Everything the
// program hands to the desktop goes through here, so a headless run (tests, measurements) can
// catch the requests instead of starting a browser. When nothing opens an address the brewer is
// told so, with the address: also when the desktop's opener (DesktopOpener) finds no program for
// it, which it says only once it has run.
class Workspace
{
public:
    using Opener = std::function<bool(const QUrl &)>;

    // Whether the address was handed over; nothing opened when it was not.
    static bool openUrl(const QUrl &url);
    // Replaces the desktop's handler; an empty opener restores it.
    static void setOpener(Opener opener);
};
