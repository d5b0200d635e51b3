// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

namespace
{

TEST(SingleInstance, ALaterStartHandsItsFilesToTheRunningOne)
{
    const QString name = QStringLiteral("zymora-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance alone(name);
    EXPECT_FALSE(alone.handOver({ QStringLiteral("/tmp/a.zmr") })) << "nobody runs yet";

    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QList<QStringList> received;
    QObject::connect(
        &running, &SingleInstance::filesReceived, [&](const QStringList &files) { received.append(files); });

    SingleInstance later(name);
    const QStringList files = { QStringLiteral("/data/One.zmr"), QStringLiteral("/data/Two.xml") };
    EXPECT_TRUE(later.handOver(files));
    ASSERT_TRUE(TestSupport::waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), files);

    EXPECT_TRUE(later.handOver({})) << "a start without files also goes to the running program";
    ASSERT_TRUE(TestSupport::waitFor([&] { return received.size() == 2; }));
    EXPECT_TRUE(received.last().isEmpty());
}

TEST(SingleInstance, TheSocketIsPrivateAndNamedFromTheWholeDataFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty());
    QTemporaryDir profiles;
    // Two profiles whose home folders share their last name.
    const QString first = profiles.path() + QStringLiteral("/alice/brewer/.local/share");
    const QString second = profiles.path() + QStringLiteral("/bob/brewer/.local/share");
    const QString firstName = SingleInstance::socketPathForDataFolder(first);
    const QString secondName = SingleInstance::socketPathForDataFolder(second);
    EXPECT_NE(firstName, secondName);
    EXPECT_EQ(SingleInstance::socketPathForDataFolder(first + QStringLiteral("/")), firstName);
    EXPECT_EQ(QFileInfo(firstName).absolutePath(), QFileInfo(runtime).absoluteFilePath());
    EXPECT_LT(firstName.toUtf8().size(), 108) << "fits a local socket address";

    // A start of the second profile does not reach the first profile's program.
    SingleInstance running(firstName);
    ASSERT_TRUE(running.listen());
    EXPECT_TRUE(QFileInfo::exists(firstName));
    EXPECT_FALSE(SingleInstance(secondName).handOver({ QStringLiteral("/data/One.zmr") }));
    EXPECT_TRUE(SingleInstance(firstName).handOver({}));

    // A runtime folder that others may enter is not used as it is: the socket goes to a private
    // folder, or there is none.
    const auto privateOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QFile::setPermissions(runtime, privateOnly | QFile::ReadOther | QFile::ExeOther);
    const QString opened = SingleInstance::socketPathForDataFolder(first);
    EXPECT_TRUE(opened.isEmpty() || (QFileInfo(QFileInfo(opened).absolutePath()).permissions() & 0x00FF) == 0)
        << opened.toStdString();
    QFile::setPermissions(runtime, privateOnly);
}

} // namespace
