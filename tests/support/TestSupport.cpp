// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <functional>

namespace TestSupport
{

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

bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

} // namespace TestSupport
