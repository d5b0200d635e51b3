// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>

// Hands a web address or a file to the program the desktop opens it with. On a Linux desktop
// that is xdg-open's choice, run here rather than through Qt, which starts it and answers at once
// as though the page had opened: xdg-open says by its exit status whether any program took the
// address, and with none (no browser installed) it ends with an error status after writing a line
// for every browser it tried. Its output is left out, the program's standard error stays the
// program's own, and the caller hears that nothing opened. Inside a Flatpak or Snap sandbox, or
// with no xdg-open, Qt's own way (the desktop portal) is taken.
class DesktopOpener
{
public:
    DesktopOpener() = delete;

    // Called on the main thread once it is known whether a program took the address. A program
    // kept running in the foreground by xdg-open (a terminal browser on a bare desktop) answers
    // when it ends.
    using Done = std::function<void(bool opened)>;

    // False, and done not called, when the address could not be handed over at all; then
    // nothing opened. Needs the application object.
    static bool open(const QUrl &url, Done done);
};
