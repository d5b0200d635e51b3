// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
