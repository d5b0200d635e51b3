// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class OperationQueue;

// Names the application observes. The queue status carries {"count": operations still on the main
// operation queue}; the two import results carry {BRWImportOperationURLKey: the file's URL text}, a
// failure also {BRWImportOperationReasonKey: why}, a success also {BRWImportOperationRecipeCountKey:
// recipes imported, BRWImportOperationRecipesInFileKey: recipes the file holds,
// BRWImportOperationProblemsKey: array of texts on recipes left out}. The progress notification
// follows every stored recipe and picture: {BRWImportOperationURLKey, BRWImportOperationRecipeCountKey:
// stored so far, BRWImportOperationRecipesInFileKey, BRWImportOperationPictureCountKey: pictures
// stored or left out so far, BRWImportOperationPicturesInFileKey: the pictures the file brings}.
extern const QString BRWImportQueueStatusChangedNotification;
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

// The export formats, as the recipe browser and the ingredient lists ask for them.
enum BRWExportFileType : qint32 {
    BRWExportFileTypeZMR = 0,
    BRWExportFileTypeZM2 = 1,
    BRWExportFileTypeZMA = 2, // not supported: logged, nothing written
    BRWExportFileTypeING = 3,
    BRWExportFileTypeREC = 4,
    BRWExportFileTypeBeerXML = 5,
    BRWExportFileTypeHTML = 6,
    BRWExportFileTypePDF = 7,
};

// The one door through which files are imported and items exported. Every file becomes one import
// operation and every exported item (or ingredient pack) one export operation, all on the main
// operation queue, so they run one at a time on the main thread where the store lives. The manager
// tells the application, after every change of the queue's count, how many operations are left.
//
// An import run (the import operations that follow each other on the queue) is saved in
// portions: when its last import has finished, and after any file that brings the recipes stored
// since the last save to the portion's size (setSaveAfterRecipes). A save per file made a run slower the
// larger the store (each save writes the store file and makes every list that shows the store reload); one
// save at the end of a run of tens of thousands of recipes held every one of them in memory whole until then,
// over a gigabyte. Each file is still stored whole or not at all, and is its own undo step.
class BRWFileImportExportManager : public QObject
{
    Q_OBJECT
public:
    static BRWFileImportExportManager &sharedInstance();

    OperationQueue *importQueue() const { return m_importQueue; }

    // One import operation per URL, in order.
    void importFilesAtURLS(const QList<QUrl> &urls);
    // Type 3 (ING): one operation for the whole array, even an empty one. Any other type: one
    // operation per element.
    void exportItems(const Value &items, const QString &path, qint32 fileType);

    // Posts the queue status later, on the main thread, with the count of that moment.
    void sendQueueNotificationForQueue(OperationQueue *queue);

    // At quit: every import still waiting (or cancelled before it started) is cancelled, and their
    // files are returned, with the file whose import Quit stopped while it was read, so the user can
    // be told which were not imported. A file is stored whole or not at all.
    QStringList stopWaitingImports();
    // An import stopped by Quit before it stored anything of its file.
    void importStopped(const QString &path) { m_stopped << path; }

    // From this many recipes stored since the last save on (2,000 unless set), a run saves after
    // the file in hand: a stored recipe is held whole in memory (some tens of kilobytes) only until
    // it is saved, and a portion this size keeps a run within a few hundred megabytes.
    // Only the tests call this: they make a portion of a few recipes.
    static void setSaveAfterRecipes(int recipes);

    // An import operation stored a file of this many recipes without saving: the store is saved
    // once no import remains on the import queue, or at once when the recipes stored since the
    // last save have come to that number. Main thread.
    void importStoredWithoutSaving(int recipes);

private:
    BRWFileImportExportManager();
    // Saves the imports of a run once the queue holds no further import.
    void saveWhenImportRunEnded(OperationQueue *queue);

    OperationQueue *m_importQueue = nullptr;
    OperationQueue *m_exportQueue = nullptr;
    // Saves what the run has stored so far.
    void saveImports();

    bool m_importsAwaitingSave = false;
    int m_recipesAwaitingSave = 0;
    QStringList m_stopped;
};
