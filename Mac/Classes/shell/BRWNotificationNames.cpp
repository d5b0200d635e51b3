// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWNotificationNames.h"

namespace BRWNotificationNames
{

const QString BRWImportQueueStatusChangedNotification
    = QStringLiteral("BRWImportQueueStatusChangedNotification");
const QString BRWImportOperationFailedNotification = QStringLiteral("BRWImportOperationFailedNotification");
const QString BRWImportOperationSucceededNotification
    = QStringLiteral("BRWImportOperationSucceededNotification");
const QString BRWImportOperationURLKey = QStringLiteral("BRWImportOperationURLKey");
const QString BRWQueueStatusCountKey = QStringLiteral("count");

const QString BRWDoOpenCalculatorsNotification = QStringLiteral("BRWDoOpenCalculatorsNotification");
const QString BRWDoOpenSyncNotification = QStringLiteral("BRWDoOpenSyncNotification");
const QString BRWOpenOrderNotification = QStringLiteral("BRWOpenOrderNotification");
const QString BRWRecipeOrBatchSelectedNotification = QStringLiteral("BRWRecipeOrBatchSelectedNotification");
const QString BRWRecipeInspectorStateChangedNotification
    = QStringLiteral("BRWRecipeInspectorStateChangedNotification");
const QString BRWItemSelectedNotification = QStringLiteral("ItemSelected");
const QString BRWImageTileDidDoubleClick = QStringLiteral("BRWImageTileDidDoubleClick");
const QString BRWSyncDetailViewControllerLockForSyncing
    = QStringLiteral("BRWSyncDetailViewControllerLockForSyncing");
const QString BRWSyncDetailViewControllerUnlockForSyncing
    = QStringLiteral("BRWSyncDetailViewControllerUnlockForSyncing");

} // namespace BRWNotificationNames
