// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/export/BRWExportFailureReport.h"

#include "calculations/LocalizedString.h"
#include "platform/AlertService.h"
#include "platform/OperationQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

namespace
{

QStringList &lines()
{
    static QStringList list;
    return list;
}

QStringList &notes()
{
    static QStringList list;
    return list;
}

void flushWhenQueueIsEmpty()
{
    if (OperationQueue::mainQueue().operationCount() == 0)
        BRWExportFailureReport::flush();
}

} // namespace

void BRWExportFailureReport::add(const QString &path, const QString &reason)
{
    lines() << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    flushWhenDone();
}

void BRWExportFailureReport::addNote(const QString &path, const QString &note)
{
    notes() << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), note);
    flushWhenDone();
}

void BRWExportFailureReport::flushWhenDone()
{
    static bool connected = false;
    if (!connected) {
        connected = true;
        QObject::connect(&OperationQueue::mainQueue(), &OperationQueue::operationCountChanged,
            &OperationQueue::mainQueue(), [](int count) {
                if (count == 0)
                    flush();
            });
    }
    // An export run outside the queue has no count to wait for.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, flushWhenQueueIsEmpty, Qt::QueuedConnection);
}

void BRWExportFailureReport::flush()
{
    if (lines().isEmpty() && notes().isEmpty())
        return;
    const QStringList failed = lines();
    const QStringList noted = notes();
    lines().clear();
    notes().clear();
    QStringList parts;
    if (!failed.isEmpty())
        parts << Localized_String(QStringLiteral("These files could not be written:\n\n%1"))
                     .arg(failed.join(QLatin1Char('\n')));
    if (!noted.isEmpty())
        parts << Localized_String(QStringLiteral("These files were written without what their format has no "
                                                 "place for:\n\n%1"))
                     .arg(noted.join(QLatin1Char('\n')));
    AlertService::report(Localized_String(failed.isEmpty() ? QStringLiteral("Export Finished")
                                                           : QStringLiteral("Export Failed")),
        parts.join(QStringLiteral("\n\n")), { Localized_String(QStringLiteral("OK")) },
        failed.isEmpty() ? AlertService::Style::Informational : AlertService::Style::Warning);
}

QStringList BRWExportFailureReport::pending()
{
    return lines() + notes();
}
