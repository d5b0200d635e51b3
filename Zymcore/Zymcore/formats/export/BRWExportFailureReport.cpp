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

void flushWhenQueueIsEmpty()
{
    if (OperationQueue::mainQueue().operationCount() == 0)
        BRWExportFailureReport::flush();
}

} // namespace

void BRWExportFailureReport::add(const QString &path, const QString &reason)
{
    lines() << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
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
    if (lines().isEmpty())
        return;
    const QStringList failed = lines();
    lines().clear();
    AlertService::show(Localized_String(QStringLiteral("Export Failed")),
        Localized_String(QStringLiteral("These files could not be written:\n\n%1"))
            .arg(failed.join(QLatin1Char('\n'))),
        { Localized_String(QStringLiteral("OK")) }, AlertService::Style::Warning);
}

QStringList BRWExportFailureReport::pending()
{
    return lines();
}
