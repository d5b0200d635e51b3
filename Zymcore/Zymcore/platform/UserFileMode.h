// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The mode a file the brewer asked for is left with: read and write for everyone the user's umask
// lets have them (0644 under the usual 022), as QFile and QSaveFile create their files. The web
// engine writes the PDFs it prints owner-only (0600); every PDF the program writes is given this
// mode afterwards, so it can be shared like the program's other exports.
class UserFileMode
{
public:
    UserFileMode() = delete;

    // 0666 less the process's umask.
    static unsigned mode();
    // Gives the file that mode; false when it could not be set (the file is left as it was).
    static bool apply(const QString &path);
};
