// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <thread>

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

// A peer that hands over more than any command line holds is cut off as it passes the bound, and
// none of what it sent is opened; a start after it is answered as ever.
TEST(SingleInstance, AHandOverLargerThanAnyCommandLineIsRefused)
{
    const QString name = QStringLiteral("zymora-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QList<QStringList> received;
    QObject::connect(
        &running, &SingleInstance::filesReceived, [&](const QStringList &files) { received.append(files); });
    // One name of 9 million characters: 18 MB as the hand-over writes it.
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << QStringList { QString(9'000'000, u'a') };
    ASSERT_GT(payload.size(), SingleInstance::kMaximumHandOverBytes);
    std::atomic<bool> sent { false };
    std::thread peer([&] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(10000)) {
            socket.write(payload);
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(10000)) { }
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(10000);
        }
        sent = true;
    });
    const bool ended = TestSupport::waitFor([&] { return sent.load(); });
    peer.join();
    ASSERT_TRUE(ended);
    const QStringList files = { QStringLiteral("/data/One.zmr") };
    EXPECT_TRUE(SingleInstance(name).handOver(files));
    ASSERT_TRUE(TestSupport::waitFor([&] { return !received.isEmpty() && received.last() == files; }));
    EXPECT_EQ(received.size(), 1) << "the oversized hand-over was opened";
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
