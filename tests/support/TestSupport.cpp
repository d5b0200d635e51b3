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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport
{

QString homeFolder()
{
    return qEnvironmentVariable("HOME");
}

QString dataFile(const QString &relativePath)
{
    // The environment variable wins when it is set, so a built test can run against another source
    // tree; otherwise the path compiled in by the build is used.
    return QDir(qEnvironmentVariable("ZYMORA_SOURCE_DIR", QStringLiteral(ZYMORA_TEST_SOURCE_DIR)))
        .filePath(QStringLiteral("tests/data/") + relativePath);
}

void makeNativeEntries(const QByteArray &folder, const QList<QByteArray> &entries)
{
    // Taken in list order, so a folder exists before its contents: "a/" must precede "a/b", or the
    // open of "a/b" fails and the entry is skipped without a report.
    for (const QByteArray &entry : entries) {
        const QByteArray path = folder + '/' + entry;
        if (entry.endsWith('/')) {
            ::mkdir(path.constData(), 0700);
            continue;
        }
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0)
            continue;
        [[maybe_unused]] const ssize_t written = ::write(file, entry.constData(), size_t(entry.size()));
        ::close(file);
    }
}

void removeNativeEntries(const QByteArray &folder, const QList<QByteArray> &entries)
{
    // Taken in reverse, because rmdir removes only empty folders: "a/b" goes before "a/".
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        const QByteArray path = folder + '/' + *entry;
        if (entry->endsWith('/'))
            ::rmdir(path.constData());
        else
            ::unlink(path.constData());
    }
}

bool waitFor(const std::function<bool()> &predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The predicate is tested before the deadline, so a condition that already holds succeeds even
    // with a timeout of 0, and events handled in the last pass still count.
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short pause keeps the loop from using a full core while no events are pending.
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
