// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Start-up of the program: the Qt application object, one instance per user, the main window.
class ZymoraApplication {
public:
    static int run(int argc, char *argv[]);
};
