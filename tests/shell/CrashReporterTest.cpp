// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWCrashReporter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

TEST(CrashReporter, AFatalSignalLeavesAReportInTheCrashReportsFolderAndStillEndsTheProcess)
{
    const QString folder = QDir(TestSupport::homeFolder()).filePath(QStringLiteral("Zymora2/Crash Reports"));
    // Reports of an earlier run must go first, as exactly one is expected below.
    QDir(folder).removeRecursively();
    BRWCrashReporter &reporter = BRWCrashReporter::sharedReporter();
    // Switching usage metrics on has no effect: the getter still answers false.
    reporter.setUsageMetricsEnabled(true);
    EXPECT_FALSE(reporter.usageMetricsEnabled());
    reporter.configure(QStringLiteral("0123456789abcdef0123456789abcdef"));
    reporter.setReportsFolder(folder);

    // The reporter is configured before the fork, so the child inherits its settings, and the
    // fatal signal ends the child and not the test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the reporter's own handler runs here; nothing else of the test.
        if (!reporter.start())
            _exit(3);
        // Status 3 means the reporter did not start, 4 that raise() returned. Either is a normal
        // exit and fails WIFSIGNALED in the parent. _exit also skips the exit handlers copied from
        // the test program.
        raise(SIGABRT);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    const QStringList reports = QDir(folder).entryList({ QStringLiteral("Zymora-*.crash") }, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile file(QDir(folder).filePath(reports.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Signal: 6 (SIGABRT)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Application: 0123456789abcdef0123456789abcdef")));
    EXPECT_TRUE(text.contains(QStringLiteral("Time: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Backtrace:\n")));
    EXPECT_GT(text.count(u'\n'), 8) << "the backtrace has frames";
}

TEST(CrashReporter, DoesNotStartWithoutAFolder)
{
    BRWCrashReporter &reporter = BRWCrashReporter::sharedReporter();
    // The reporter is shared by the whole process and may still hold the other test's folder, so
    // it is emptied explicitly.
    reporter.setReportsFolder(QString());
    EXPECT_FALSE(reporter.start());
}

} // namespace
