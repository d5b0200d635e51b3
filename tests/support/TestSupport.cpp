// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <functional>

namespace TestSupport {

QString homeFolder()
{
    return qEnvironmentVariable("HOME");
}

QString dataFile(const QString &relativePath)
{
    return QDir(qEnvironmentVariable("ZYMORA_SOURCE_DIR", QStringLiteral(ZYMORA_TEST_SOURCE_DIR)))
        .filePath(QStringLiteral("tests/data/") + relativePath);
}

bool waitFor(const std::function<bool()> &predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace TestSupport
