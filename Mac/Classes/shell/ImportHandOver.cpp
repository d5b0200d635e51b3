// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ImportHandOver.h"

#include "platform/NotificationCenter.h"
#include "shell/BRWNotificationNames.h"

#include <QDebug>
#include <QTimer>

using namespace BRWNotificationNames;

ImportHandOver &ImportHandOver::shared()
{
    static ImportHandOver *handOver = new ImportHandOver;
    return *handOver;
}

void ImportHandOver::importFilesAtURLs(const QList<QUrl> &urls)
{
    m_queued.append(urls);
    if (m_handler) {
        m_handler(urls);
        return;
    }
    standInImport(urls);
}

// SEAM(import): replaced by BRWFileImportExportManager::importFilesAtURLS once the file formats are
// part of the build.
void ImportHandOver::standInImport(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls)
        qInfo().noquote() << "import: queued" << url.toLocalFile();
    const bool idle = m_pending.isEmpty();
    m_pending.append(urls);
    NotificationCenter::defaultCenter().post(BRWImportQueueStatusChangedNotification, this,
        Value::dictionary({ { BRWQueueStatusCountKey, Value(int(m_pending.size())) } }));
    if (idle)
        QTimer::singleShot(0, this, &ImportHandOver::processNext);
}

void ImportHandOver::processNext()
{
    if (m_pending.isEmpty())
        return;
    const QUrl url = m_pending.takeFirst();
    qInfo().noquote() << "import: no reader available for" << url.toLocalFile();
    NotificationCenter::defaultCenter().post(BRWImportOperationFailedNotification, this,
        Value::dictionary({ { BRWImportOperationURLKey, Value(url.toString()) } }));
    NotificationCenter::defaultCenter().post(BRWImportQueueStatusChangedNotification, this,
        Value::dictionary({ { BRWQueueStatusCountKey, Value(int(m_pending.size())) } }));
    if (!m_pending.isEmpty())
        QTimer::singleShot(0, this, &ImportHandOver::processNext);
}
