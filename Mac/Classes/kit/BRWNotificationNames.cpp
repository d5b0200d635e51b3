// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWNotificationNames.h"

#include "formats/BRWFileImportExportManager.h"

namespace BRWNotificationNames
{

// The import and export manager's own names.
const QString BRWImportQueueStatusChangedNotification = ::BRWImportQueueStatusChangedNotification;
const QString BRWImportOperationFailedNotification = ::BRWImportOperationFailedNotification;
const QString BRWImportOperationSucceededNotification = ::BRWImportOperationSucceededNotification;
const QString BRWImportOperationProgressNotification = ::BRWImportOperationProgressNotification;
const QString BRWImportOperationURLKey = ::BRWImportOperationURLKey;
const QString BRWImportOperationReasonKey = ::BRWImportOperationReasonKey;
const QString BRWImportOperationRecipeCountKey = ::BRWImportOperationRecipeCountKey;
const QString BRWImportOperationRecipesInFileKey = ::BRWImportOperationRecipesInFileKey;
const QString BRWImportOperationPictureCountKey = ::BRWImportOperationPictureCountKey;
const QString BRWImportOperationPicturesInFileKey = ::BRWImportOperationPicturesInFileKey;
const QString BRWImportOperationProblemsKey = ::BRWImportOperationProblemsKey;
const QString BRWQueueStatusCountKey = QStringLiteral("count");

const QString BRWDoOpenCalculatorsNotification = QStringLiteral("BRWDoOpenCalculatorsNotification");
const QString BRWDoOpenSyncNotification = QStringLiteral("BRWDoOpenSyncNotification");
const QString BRWOpenOrderNotification = QStringLiteral("BRWOpenOrderNotification");
const QString BRWShowSourceListItemNotification = QStringLiteral("BRWShowSourceListItemNotification");
const QString BRWRecipeListShowsNotification = QStringLiteral("BRWRecipeListShowsNotification");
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
