// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's runtime folder (XDG_RUNTIME_DIR), where the program keeps the socket a later start
// hands its files to. A session that names none (a start from a plain su, a cron job or a remote
// shell without a login session) gets the folder Qt itself falls back to, <temp>/runtime-<user>,
// made private to the user and named in XDG_RUNTIME_DIR before Qt is asked: Qt would take the
// same folder, but say so on standard error each time it is asked. A folder of that name that is
// not the user's own, or not private, is left to Qt, which says what is wrong with it.
class RuntimeFolder
{
public:
    RuntimeFolder() = delete;

    // Before anything asks Qt for the runtime folder; changes nothing where the session names one.
    static void nameWhereUnset();
};
