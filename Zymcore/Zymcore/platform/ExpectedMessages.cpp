// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExpectedMessages.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

namespace
{

// Messages arrive on any thread (the engine logs from its own).
QMutex &guard()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString> &expected()
{
    static QSet<QString> lines;
    return lines;
}

QtMessageHandler &previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool defaultCategory = !context.category || qstrcmp(context.category, "default") == 0;
    // Some of those lines end in a line break of their own.
    if (defaultCategory && ExpectedMessages::isExpected(message.trimmed()))
        return;
    previous()(type, context, message);
}

} // namespace

namespace ExpectedMessages
{

void expect(const QString &line)
{
    const QMutexLocker locker(&guard());
    expected().insert(line);
}

bool isExpected(const QString &line)
{
    const QMutexLocker locker(&guard());
    return expected().contains(line);
}

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previous() = qInstallMessageHandler(filter);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

} // namespace ExpectedMessages
