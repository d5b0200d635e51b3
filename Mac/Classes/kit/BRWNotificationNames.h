// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The names of the notifications that the program's windows exchange, and the keys of their user
// info. The framework exports the names that it posts itself (the store's CoreDataModel... names,
// the sync and location names); the names here are the program's own, or literal texts that the
// framework's import operations post under the same spelling.
namespace BRWNotificationNames
{

// Posted by the import and export manager whenever the number of operations on the main
// operation queue changes; user info "count" (the operations still queued).
extern const QString BRWImportQueueStatusChangedNotification;
// Posted by an import operation; user info BRWImportOperationURLKey (the file's URL), a failure
// also BRWImportOperationReasonKey, a success the recipes imported, the recipes in the file and the
// problems met (texts). Progress follows every stored recipe and picture, with the counts so far
// and the totals.
extern const QString BRWImportOperationFailedNotification;
extern const QString BRWImportOperationSucceededNotification;
extern const QString BRWImportOperationProgressNotification;
extern const QString BRWImportOperationURLKey;
extern const QString BRWImportOperationReasonKey;
extern const QString BRWImportOperationRecipeCountKey;
extern const QString BRWImportOperationRecipesInFileKey;
extern const QString BRWImportOperationPictureCountKey;
extern const QString BRWImportOperationPicturesInFileKey;
extern const QString BRWImportOperationProblemsKey;
extern const QString BRWQueueStatusCountKey; // "count"

// Between the windows of the program.
extern const QString BRWDoOpenCalculatorsNotification;
extern const QString BRWDoOpenSyncNotification;
extern const QString BRWOpenOrderNotification; // user info "UUID"
extern const QString BRWShowSourceListItemNotification; // user info "identifier" of a source-list row
extern const QString BRWRecipeOrBatchSelectedNotification; // user info "UUID", "isBatch"
extern const QString BRWRecipeListShowsNotification; // user info "UUIDs": every row the browser lists
extern const QString BRWRecipeInspectorStateChangedNotification;
extern const QString BRWItemSelectedNotification; // "ItemSelected", user info "UUID"
extern const QString BRWImageTileDidDoubleClick;
extern const QString BRWSyncDetailViewControllerLockForSyncing;
extern const QString BRWSyncDetailViewControllerUnlockForSyncing;

} // namespace BRWNotificationNames
