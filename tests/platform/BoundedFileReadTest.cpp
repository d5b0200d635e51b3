// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file from outside within a bound: the read itself stops a byte past the bound, whatever
// size the file told before it was read.
#include "platform/BoundedFileRead.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{

using Outcome = BoundedFileRead::Outcome;

TEST(BoundedFileRead, TheReadStopsAtTheBoundWhateverTheFileToldBefore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("read"));
    const struct {
        const char *what;
        int bytes; // what the file holds as it is opened
        int grows; // what another program adds to it once its first portion is read
        int bound;
        Outcome outcome;
        int kept;
    } cases[] = {
        { "empty", 0, 0, 64, Outcome::Read, 0 },
        { "within the bound", 63, 0, 64, Outcome::Read, 63 },
        { "at the bound", 64, 0, 64, Outcome::Read, 64 },
        { "a byte past it", 65, 0, 64, Outcome::TooLarge, 0 },
        { "grows while read, to the bound", 40, 24, 64, Outcome::Read, 64 },
        { "grows while read, past the bound", 40, 25, 64, Outcome::TooLarge, 0 },
        { "grows far past the bound", 40, 100000, 64, Outcome::TooLarge, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile write(path);
        ASSERT_TRUE(write.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(write.write(QByteArray(c.bytes, 'a')), c.bytes);
        write.flush();
        QFile read(path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        int asked = 0;
        QByteArray bytes("left from before");
        // Portions of 16 bytes: the growth comes before the second.
        const Outcome outcome = BoundedFileRead::readAll(
            read, c.bound, &bytes,
            [&] {
                if (++asked == 2) {
                    write.write(QByteArray(c.grows, 'b'));
                    write.flush();
                }
                return true;
            },
            16);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(bytes.size(), c.kept);
        if (c.outcome == Outcome::Read) {
            EXPECT_EQ(bytes,
                QByteArray(std::min(c.bytes, c.kept), 'a')
                    + QByteArray(c.kept - std::min(c.bytes, c.kept), 'b'));
        }
    }
}

// A file of the system's tells no size at all and holds a kilobyte or more.
TEST(BoundedFileRead, AFileThatTellsNoSizeIsHeldToTheBound)
{
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    ASSERT_EQ(status.size(), 0);
    QByteArray bytes;
    EXPECT_EQ(BoundedFileRead::readAll(status, 100, &bytes), Outcome::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    ASSERT_TRUE(status.seek(0));
    EXPECT_EQ(BoundedFileRead::readAll(status, 1024 * 1024, &bytes), Outcome::Read);
    EXPECT_TRUE(bytes.startsWith("Name:")) << bytes.left(40).toStdString();
}

TEST(BoundedFileRead, AReadStoppedKeepsNothing)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("stopped")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(100, 'a'));
    file.seek(0);
    QByteArray bytes;
    int asked = 0;
    EXPECT_EQ(BoundedFileRead::readAll(
                  file, 1000, &bytes, [&asked] { return ++asked < 3; }, 16),
        Outcome::Stopped);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(bytes.isEmpty());
}

} // namespace
