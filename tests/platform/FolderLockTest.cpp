// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder's lock, where the folder cannot be written: the cause given is why the lock file
// could not be made, not why a file that never existed could not be opened afterwards.
#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(FolderLock, AFolderThatCannotBeWrittenIsNamedForItsFirstRefusal)
{
    // Nobody, root included, may make a file at the top of /sys.
    FolderLock lock;
    QString error;
    EXPECT_EQ(lock.lock(QStringLiteral("/sys/zymora-lock-test"), &error), FolderLock::Result::NotWritable);
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EACCES)));
}
