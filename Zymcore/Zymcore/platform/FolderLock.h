// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// An exclusive hold on a lock file, taken with flock(): while one holder has it, every other open
// of the same file asks in vain, whether in another program (on this machine or, over a shared
// home folder, another one) or in this one. The kernel lets go when the holder's process ends,
// however it ends, so a crash never leaves a stale lock behind; the file itself stays, empty.
class FolderLock
{
public:
    enum class Result { Held, InUse, NotWritable };

    FolderLock() = default;
    ~FolderLock() { unlock(); }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock at path without waiting. InUse when another holder has it; NotWritable (with
    // the system's reason) when the lock file can be neither made nor opened.
    Result lock(const QString &path, QString *error = nullptr);
    void unlock();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
