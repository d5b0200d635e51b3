// SPDX-License-Identifier: GPL-3.0-or-later
// A session without a runtime folder gets the one Qt would fall back to, private to the user, and
// Qt says nothing about it; one that names a folder, or a fallback folder others may enter, is left
// as it is.
#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QStringList g_warnings;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_warnings << message;
}

} // namespace

TEST(RuntimeFolder, ASessionWithoutOneGetsQtsOwnFallbackPrivateAndNamedWithoutAWord)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", runtime);
        if (hadTmpdir)
            qputenv("TMPDIR", tmpdir);
        else
            qunsetenv("TMPDIR");
    });
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString fallback = temp.filePath(
        QStringLiteral("runtime-%1").arg(QString::fromLocal8Bit(getpwuid(geteuid())->pw_name)));

    // A session that names a folder keeps it.
    qputenv("XDG_RUNTIME_DIR", runtime);
    RuntimeFolder::nameWhereUnset();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), runtime);

    // None named: the fallback, made private, and Qt takes it without a warning.
    qunsetenv("XDG_RUNTIME_DIR");
    RuntimeFolder::nameWhereUnset();
    EXPECT_EQ(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")), fallback);
    struct stat made {
    };
    ASSERT_EQ(stat(QFile::encodeName(fallback).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700U);
    g_warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(collect);
    const QString asked = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(before);
    EXPECT_EQ(asked, fallback);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();

    // A fallback folder others may enter is not named: Qt says what is wrong with it.
    ASSERT_EQ(chmod(QFile::encodeName(fallback).constData(), 0755), 0);
    qunsetenv("XDG_RUNTIME_DIR");
    RuntimeFolder::nameWhereUnset();
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
}
