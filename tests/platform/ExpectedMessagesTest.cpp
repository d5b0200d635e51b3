// SPDX-License-Identifier: GPL-3.0-or-later
// The lines the program expects from Qt and the web engine are left out; every other line, the
// program's own among them, still reaches the handler behind the filter.
#include "platform/ExpectedMessages.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

namespace
{

QStringList &seen()
{
    static QStringList lines;
    return lines;
}

TEST(ExpectedMessages, OnlyTheExpectedLinesAreLeftOut)
{
    const QtMessageHandler original = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &line) { seen() << line; });
    ExpectedMessages::expect(QStringLiteral("No suitable graphics backend found"));
    ExpectedMessages::install();

    qWarning("No suitable graphics backend found\n");
    qWarning("No suitable graphics backend found here");
    qInfo("startup: main window shown");
    const QLoggingCategory other("zymora.test");
    qCWarning(other, "No suitable graphics backend found");
    const QLoggingCategory engine("qt.webenginecontext");
    qCInfo(engine, "GL Type: disabled");
    qCWarning(engine, "the engine's own fault");
    qInstallMessageHandler(original);

    EXPECT_EQ(seen(),
        QStringList({ QStringLiteral("No suitable graphics backend found here"),
            QStringLiteral("startup: main window shown"),
            QStringLiteral("No suitable graphics backend found"),
            QStringLiteral("the engine's own fault") }));
}

} // namespace
