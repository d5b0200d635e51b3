// SPDX-License-Identifier: GPL-3.0-or-later
// An address handed to the desktop's opener: its exit status says whether a program took it, and
// what it writes (a line for every browser it tried, when none is installed) stays out of the
// program's standard error.
#include "platform/DesktopOpener.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

TEST(DesktopOpener, AProgramTookTheAddressOnlyWhenTheOpenerSaysSoAndItsLinesAreNotOurs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + path);
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    const QString given = folder.filePath(QStringLiteral("given"));
    const QString errors = folder.filePath(QStringLiteral("errors"));
    const QUrl manual(QStringLiteral("https://example.org/manual.shtml"));
    // xdg-open's statuses: 0 opened, 3 no program for it (no browser), 4 the program failed.
    const struct {
        int status;
        bool opened;
    } cases[] = { { 3, false }, { 0, true }, { 4, false } };
    for (const auto &c : cases) {
        QFile opener(folder.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n"
                                    "echo 'xdg-open: no method available for opening' >&2\nexit %2\n")
                         .arg(given)
                         .arg(c.status)
                         .toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(given);

        // The program's standard error, into a file while the opener runs.
        fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        const int into = ::open(QFile::encodeName(errors).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(into, 0);
        dup2(into, STDERR_FILENO);
        ::close(into);
        QEventLoop loop;
        std::optional<bool> answer;
        const bool handed = DesktopOpener::open(manual, [&](bool opened) {
            answer = opened;
            loop.quit();
        });
        if (handed && !answer) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit); // an answer that never comes fails below
            loop.exec();
        }
        fflush(stderr);
        dup2(saved, STDERR_FILENO);
        ::close(saved);

        EXPECT_TRUE(handed) << c.status;
        EXPECT_EQ(answer, std::optional<bool>(c.opened)) << c.status;
        QFile address(given);
        EXPECT_TRUE(address.open(QIODevice::ReadOnly)) << c.status;
        EXPECT_EQ(address.readAll(), manual.toEncoded()) << c.status;
        QFile written(errors);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains("no method available")) << c.status;
    }
}
