// SPDX-License-Identifier: GPL-3.0-or-later
// Values of the defaults kept in files of their own: an interrupted write leaves the old or the new
// value whole, a value set is read at once, and a damaged or foreign file reads as none.
#include "platform/DefaultsFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString kName
    = QStringLiteral("ItemsAtLastSync-E0000000-0000-4000-8000-00000000000E-com.example.pocket");

// A record of what each of `count` items was: identity -> date, each date `stamp` seconds on.
Value record(int count, double stamp)
{
    Value items = Value::dictionary();
    for (int n = 0; n < count; ++n)
        items.set(QStringLiteral("B000000C-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')),
            Value::date(800000000.0 + stamp + n));
    return Value::dictionary({ { "Recipes", items } });
}

// Which of the two the file holds: "old", "new", or "neither" for anything else.
QString heldOf(const QString &path, const Value &before, const Value &after)
{
    const Value held = DefaultsFiles::read(path, kName);
    return held == before ? QStringLiteral("old")
        : held == after   ? QStringLiteral("new")
                          : QStringLiteral("neither");
}

} // namespace

TEST(DefaultsFilesTest, AWriteStoppedAfterEachStepLeavesTheOldOrTheNewValueWhole)
{
    using Step = DefaultsFiles::Step;
    const struct {
        Step stop;
        const char *holds;
    } steps[] = {
        { Step::Opened, "old" },
        { Step::HalfWritten, "old" },
        { Step::Written, "old" },
        { Step::Flushed, "old" },
        { Step::Closed, "old" },
        { Step::Renamed, "new" },
        { Step::RenameFlushed, "new" },
    };
    const Value before = record(2000, 0);
    const Value after = record(2000, 0.5);
    for (const auto &s : steps) {
        QTemporaryDir folder;
        const DefaultsFiles files(folder.path());
        const QString path = files.pathFor(kName);
        ASSERT_TRUE(DefaultsFiles::writeWhole(path, DefaultsFiles::encode(kName, before)));
        DefaultsFiles::writeWhole(path, DefaultsFiles::encode(kName, after), s.stop);
        EXPECT_EQ(heldOf(path, before, after), s.holds) << int(s.stop);
        // What the stopped write left beside the file is no hindrance to the next one.
        ASSERT_TRUE(DefaultsFiles::writeWhole(path, DefaultsFiles::encode(kName, after)));
        EXPECT_EQ(heldOf(path, before, after), "new") << int(s.stop);
    }
}

TEST(DefaultsFilesTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewValueWhole)
{
    QTemporaryDir folder;
    const DefaultsFiles files(folder.path());
    const QString path = files.pathFor(kName);
    const Value values[2] = { record(5000, 0), record(5000, 0.5) };
    const QByteArray bytes[2]
        = { DefaultsFiles::encode(kName, values[0]), DefaultsFiles::encode(kName, values[1]) };
    ASSERT_TRUE(DefaultsFiles::writeWhole(path, bytes[0]));
    // A writer that writes the two in turn, killed after 0 to 38 ms: each kill falls in another
    // step of another write.
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 1;; ++n)
                DefaultsFiles::writeWhole(path, bytes[n % 2]);
        }
        ::usleep(useconds_t(kill * 1900));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_NE(heldOf(path, values[0], values[1]), "neither") << "killed after " << kill * 1.9 << " ms";
    }
}

TEST(DefaultsFilesTest, AValueSetIsReadAtOnceEverywhereAndReachesTheDisk)
{
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/Zymora"); // made by the first write
    DefaultsFiles files(folder);
    const Value first = record(3000, 0);
    const Value second = record(3000, 0.5);
    EXPECT_TRUE(files.value(kName).isNull());
    files.setValue(kName, first);
    files.setValue(kName, second);
    EXPECT_EQ(files.value(kName), second);
    Value onAnotherThread;
    std::unique_ptr<QThread> reader(QThread::create([&] { onAnotherThread = files.value(kName); }));
    reader->start();
    reader->wait();
    EXPECT_EQ(onAnotherThread, second);
    files.flush();
    EXPECT_EQ(DefaultsFiles(folder).value(kName), second);
    files.setValue(kName, Value());
    EXPECT_TRUE(files.value(kName).isNull());
    files.flush();
    EXPECT_FALSE(QFile::exists(files.pathFor(kName)));
}

TEST(DefaultsFilesTest, ADamagedOrForeignFileReadsAsNone)
{
    QTemporaryDir folder;
    const DefaultsFiles files(folder.path());
    const QString path = files.pathFor(kName);
    const QByteArray whole = DefaultsFiles::encode(kName, record(100, 0));
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        { "cut short", whole.left(whole.size() / 2) },
        { "another name's value", DefaultsFiles::encode(QStringLiteral("Other"), record(100, 0)) },
        { "not a property list", QByteArray("Recipes=1\n") },
        { "empty", QByteArray() },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(DefaultsFiles::writeWhole(path, c.bytes));
        EXPECT_TRUE(DefaultsFiles::read(path, kName).isNull()) << c.what;
    }
}
