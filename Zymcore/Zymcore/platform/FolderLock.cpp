// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderLock.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A holder that lets go removes the file; one that locked it in between holds a file no longer at
// the path, and takes the new one instead. Two rounds of that at once are already absurd.
constexpr int kAttempts = 5;

bool stillAtPath(int fd, const QByteArray &path)
{
    struct stat held {
    };
    struct stat named {
    };
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

} // namespace

FolderLock::Result FolderLock::lock(const QString &path, QString *error)
{
    unlock();
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The first refusal is the cause: the read-only open after it fails for a file that was
        // never made, which says nothing about the folder.
        const int cause = errno;
        if (fd < 0 && (cause == EACCES || cause == EROFS || cause == EPERM))
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC); // flock needs no write access
        if (fd < 0) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(cause));
            return Result::NotWritable;
        }
        int locked;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) { }
        if (locked != 0) {
            const bool inUse = errno == EWOULDBLOCK;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return inUse ? Result::InUse : Result::NotWritable;
        }
        if (stillAtPath(fd, name)) {
            m_fd = fd;
            return Result::Held;
        }
        ::close(fd);
    }
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(EBUSY));
    return Result::InUse;
}

void FolderLock::unlock()
{
    if (m_fd < 0)
        return;
    // The holder removes the file as it lets go, so a folder is left as it was found (a crash
    // still leaves it, empty and unlocked). It is removed while still held, and a taker checks
    // that the file it locked is still at the path, so no one takes a file being removed.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", m_fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        if (stillAtPath(m_fd, QByteArray(path, int(length))))
            ::unlink(path);
    }
    ::close(m_fd); // closing the only descriptor lets go of the lock
    m_fd = -1;
}
