// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/BRWFileImportExportManager.h"

#include "formats/export/BRWFileExportOperation.h"
#include "formats/import/BRWFileImportOperation.h"
#include "platform/FreedMemory.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "store/BRWCoreDataModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

const QString BRWImportQueueStatusChangedNotification
    = QStringLiteral("BRWImportQueueStatusChangedNotification");
const QString BRWImportOperationFailedNotification = QStringLiteral("BRWImportOperationFailedNotification");
const QString BRWImportOperationSucceededNotification
    = QStringLiteral("BRWImportOperationSucceededNotification");
const QString BRWImportOperationProgressNotification
    = QStringLiteral("BRWImportOperationProgressNotification");
const QString BRWImportOperationURLKey = QStringLiteral("BRWImportOperationURLKey");
const QString BRWImportOperationReasonKey = QStringLiteral("BRWImportOperationReasonKey");
const QString BRWImportOperationRecipeCountKey = QStringLiteral("BRWImportOperationRecipeCountKey");
const QString BRWImportOperationRecipesInFileKey = QStringLiteral("BRWImportOperationRecipesInFileKey");
const QString BRWImportOperationPictureCountKey = QStringLiteral("BRWImportOperationPictureCountKey");
const QString BRWImportOperationPicturesInFileKey = QStringLiteral("BRWImportOperationPicturesInFileKey");
const QString BRWImportOperationProblemsKey = QStringLiteral("BRWImportOperationProblemsKey");

namespace
{
int g_saveAfterRecipes = 2000;
} // namespace

void BRWFileImportExportManager::setSaveAfterRecipes(int recipes)
{
    g_saveAfterRecipes = recipes;
}

BRWFileImportExportManager &BRWFileImportExportManager::sharedInstance()
{
    // Function-local statics are made once even when several threads arrive together.
    static BRWFileImportExportManager *manager = new BRWFileImportExportManager;
    return *manager;
}

BRWFileImportExportManager::BRWFileImportExportManager()
{
    OperationQueue &main = OperationQueue::mainQueue();
    m_importQueue = &main;
    m_exportQueue = &main;
    // The two queues are one, so the count is observed once and each change gives one callback.
    connect(
        &main, &OperationQueue::operationCountChanged, this,
        [this, queue = &main](int) {
            saveWhenImportRunEnded(queue);
            sendQueueNotificationForQueue(queue);
        },
        Qt::DirectConnection);
}

void BRWFileImportExportManager::saveWhenImportRunEnded(OperationQueue *queue)
{
    if (!m_importsAwaitingSave)
        return;
    for (const auto &operation : queue->operations())
        if (dynamic_cast<const BRWFileImportOperation *>(operation.get()))
            return; // the run goes on
    saveImports();
    // What the run's files needed while they were read and stored is handed back now, before the
    // window shows what came (the list of every recipe, the report, a page): within the run the
    // next file reuses it, after it nothing does.
    FreedMemory::giveBackAfterWork();
}

void BRWFileImportExportManager::importStoredWithoutSaving(int recipes)
{
    m_importsAwaitingSave = true;
    m_recipesAwaitingSave += recipes;
    if (m_recipesAwaitingSave >= g_saveAfterRecipes)
        saveImports();
}

void BRWFileImportExportManager::saveImports()
{
    m_importsAwaitingSave = false;
    m_recipesAwaitingSave = 0;
    BRWCoreDataModel::sharedInstance().save();
}

QStringList BRWFileImportExportManager::stopWaitingImports()
{
    QStringList files = std::exchange(m_stopped, {});
    if (!m_importQueue)
        return files;
    for (const auto &operation : m_importQueue->operations()) {
        auto *import = dynamic_cast<BRWFileImportOperation *>(operation.get());
        if (!import || import->isExecuting() || import->isFinished())
            continue;
        import->cancel();
        files << import->url().toLocalFile();
    }
    return files;
}

void BRWFileImportExportManager::importFilesAtURLS(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls)
        m_importQueue->addOperation(std::make_shared<BRWFileImportOperation>(url));
}

void BRWFileImportExportManager::exportItems(const Value &items, const QString &path, qint32 fileType)
{
    if (fileType == BRWExportFileTypeING) {
        m_exportQueue->addOperation(std::make_shared<BRWFileExportOperation>(items, path, fileType));
        return;
    }
    if (!items.isArray())
        return;
    for (const Value &item : items.items())
        m_exportQueue->addOperation(std::make_shared<BRWFileExportOperation>(item, path, fileType));
}

void BRWFileImportExportManager::sendQueueNotificationForQueue(OperationQueue *queue)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !queue)
        return;
    QPointer<OperationQueue> target(queue);
    // Queued even on the main thread: the count is read when the post happens, not at the change.
    QMetaObject::invokeMethod(
        app,
        [this, target] {
            if (!target)
                return;
            NotificationCenter::defaultCenter().post(BRWImportQueueStatusChangedNotification, this,
                Value::dictionary({ { QStringLiteral("count"), Value(target->operationCount()) } }));
        },
        Qt::QueuedConnection);
}
