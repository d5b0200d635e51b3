// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreContext.h"

#include <QString>

#include <functional>
#include <memory>

class StoreUpgrade;
class UndoManager;
struct BRWShippedListsStored;

// The four store notifications; each carries the store object as sender and is delivered on the
// main thread. The save notification's user info tells what the save wrote: under SavedInsertedKey,
// SavedUpdatedKey and SavedDeletedKey a dictionary of entity name to the UUIDs of its objects
// (savedUUIDs() reads it; the objects themselves are the main context's lastSavedChanges()). A
// reload notification after an undo or redo whose changes were saved (and so already told by the
// save notification) has ReloadFollowsSavedChangesKey true; every other one has no user info.
extern const QString CoreDataModelDidSaveNotification;
extern const QString SavedInsertedKey; // "Inserted"
extern const QString SavedUpdatedKey; // "Updated"
extern const QString SavedDeletedKey; // "Deleted"
extern const QString ReloadFollowsSavedChangesKey; // "FollowsSavedChanges"
// True in a save's user info when its changes cannot be followed one by one: read everything again.
extern const QString SavedChangesIncompleteKey; // "Incomplete"
extern const QString CoreDataModelDidSaveFailedNotification;
extern const QString CoreDataModelFirstRunNotification;
extern const QString CoreDataModelReloadNowNotification;
extern const QString kDataManagerModelName; // "Zymora"
extern const QString kDataManagerSQLiteName; // "Zymora.sqlite"
extern const QString kDataManagerBundleName; // no value

// Where the store lives: 0 the Documents folder; 1 (the application's) "Zymora2" in the data
// folder (XDG data home), copied once from "Zymora-Data" in Documents; 2 a container folder.
enum BRWDataStorageMode : quint64 {
    BRWDataStorageDocuments = 0,
    BRWDataStorageApplicationSupport = 1,
    BRWDataStorageContainer = 2
};

// The one persistent store of the process: it chooses the store folder from the storage mode,
// opens "Zymora.sqlite" there (copying an earlier folder once, safely), owns the main context
// every library reads and writes through, saves it and posts the store notifications. The main
// context's undo manager is the one the libraries group their changes on; undo or redo in any undo
// manager of the process posts CoreDataModelReloadNowNotification.
//
// A store file that cannot be opened (not SQLite, damaged, of a newer version) is reported to the
// user with its path, left untouched, and the open-failure handler runs: by default it ends the
// program, so nothing goes on with a silently empty store. mainObjectContext() is null after that.
class BRWCoreDataModel
{
public:
    static BRWCoreDataModel &sharedInstance();
    ~BRWCoreDataModel();

    // Only the tests call this: they check the storage mode is set before the store opens.
    quint64 dataStorage() const { return m_dataStorage; }
    // To be set before anything opens the store.
    void setDataStorage(quint64 mode) { m_dataStorage = mode; }

    QString oldV2Path() const;
    QString pathForContainer() const;
    QString newV2Path() const;
    QString imagesFolderPath() const;
    QString historyFolderPath() const;
    QString storePath() const { return newV2Path() + QLatin1Char('/') + kDataManagerSQLiteName; }

    // Claims the store folder for this program before the store opens: its lock is held until
    // the program ends, so a second program on the same folder is refused before it reads or
    // writes anything there. False, with a message for the user, when another program holds the
    // folder (*inUse) or it cannot be written. The store's first open claims it when nothing has yet.
    bool reserveStoreFolder(QString *reason, bool *inUse = nullptr);
    // With the folder claimed and no store in it yet (a first run), makes the new store on a
    // worker thread while the program starts: the file is written under a name of its own with
    // every shipped list, and takes the store's name only when the store opens, whole. The first
    // run then has nothing left to store (takeListsStoredAside()). A program ended before the
    // store opened, or killed meanwhile, leaves no store: the next start is a first run again and
    // removes what was left. Nothing is made aside when an earlier folder is to be taken over.
    void makeNewStoreAside();
    // As the program starts, before it claims the folder: when the folder holds no store yet (a
    // first run, as far as can be told before the claim), starts reading the shipped lists the new
    // store will take, so that makeNewStoreAside() finds them read. Lists nothing takes are let go
    // of by makeNewStoreAside().
    // Only the tests call this so far: the start reads the lists for the store it makes aside.
    void readShippedListsAhead();
    // As the program starts, before it can tell anyone anything: when the folder holds no store
    // yet (a first run), claims it, if nothing else holds it, and makes the new store aside from
    // there (makeNewStoreAside()), beside the whole of the start. A folder held elsewhere or not
    // writable is left as it is, for reserveStoreFolder() to tell why once it is called.
    void makeNewStoreFromTheStart();
    // The lists the store made aside holds, once, for the first run to note; null when the store
    // was not made aside.
    std::shared_ptr<const BRWShippedListsStored> takeListsStoredAside();

    // The main context, opened at the first call (on the main thread; a call from another thread
    // waits for it). On a first run, CoreDataModelReloadNowNotification and then
    // CoreDataModelFirstRunNotification are posted before the first call returns.
    StoreContext *mainObjectContext();
    // The upgrade the store file needs before it opens (it is of an earlier version), made ready
    // to run on a worker thread while the window answers, or null when it needs none or the store
    // is already open. The store's folder is claimed first; null when it cannot be.
    std::shared_ptr<StoreUpgrade> pendingUpgrade();
    // The program is ending before the store opened (a Quit during its upgrade, a start that
    // handed over): the upgrade is given up (its work rolled back), a store being made aside waited
    // for and removed, the folder let go of, the store not opened from now on, and nothing reported.
    void stopOpening();
    StoreContext *existingMainObjectContext() const { return m_context.get(); }
    UndoManager *undoManager();
    // A read-only context on its own connection, for background reading (the suggest-a-beer
    // report); use it on one thread. The file is not read through again to check it: the main
    // context did when it opened it. Null when the store is not open.
    std::unique_ptr<StoreContext> newReadOnlyContext();
    // Only the tests call this: the program learns of a first run from CoreDataModelFirstRunNotification.
    bool firstRun() const { return m_firstRun; }

    // Saves the main context when it has changes: CoreDataModelDidSaveNotification on success;
    // on failure the changes stay, the detailed error is logged and kept (lastSaveError()) and
    // CoreDataModelDidSaveFailedNotification is posted, which the application answers with its
    // "Failed to Save" alert.
    // True when nothing was left unsaved.
    bool saveNow();
    bool save() { return saveNow(); }
    // Saves as saveNow() does, the writing done aside (StoreContext::saveAside), and tells `done`
    // on the main thread whether nothing was left unsaved, once the commit is confirmed or failed.
    void saveAside(std::function<void(bool saved)> done);
    // Waits for a save running aside and takes its outcome.
    void finishSaveAside();
    // At quit: saves, and when nothing is left unsaved drops the undo history (so whatever it
    // kept alive for an undo, such as the files of removed pictures, is released) and closes the
    // store, which folds the write-ahead log back into the store file and removes it. A store
    // with unsaved changes stays open. True when the store was closed.
    bool saveAndClose();
    // The error of the last failed save; null again once a save succeeds.
    StoreError lastSaveError() const { return m_lastSaveError; }

    // Shipped libraries (BRWShippedLibraries'): fills the libraries of a new store from the shipped lists
    // (the first-run observer calls it), and merges each list whose version changed since the last launch
    // (called when launching has finished).
    void installInitialState();
    void checkVersionsAndUpdateIfNecessary();

    void postNotificationOnMainThreadWithName(const QString &name);
    // The save notification's user info for these changes, and the UUIDs of one kind of change
    // (SavedInsertedKey, ...) of one entity read back from it.
    static Value changesInfo(const StoreChangeSet &changes);
    static QStringList savedUUIDs(const Value &info, const QString &kind, const QString &entityName);
    void postReloadNotification()
    {
        postNotificationOnMainThreadWithName(CoreDataModelReloadNowNotification);
    }

    // What happens when the store cannot be opened, after the user has been told; the default
    // ends the process with a failure status.
    using OpenFailureHandler = std::function<void(const StoreError &)>;
    // Only the tests call this: a store that fails to open must not end the test run.
    static void setOpenFailureHandler(OpenFailureHandler handler);

    // Closes the store and forgets it, so a test can open another store folder.
    void resetForTesting();

private:
    BRWCoreDataModel();
    // No store in the folder, none in an earlier folder to take over, and the folder writable.
    bool newStoreToMake() const;
    bool openStore(StoreError *error);
    // Waits for the store being made aside and gives it the store's name: true when it now stands
    // there, whole.
    bool placeStoreMadeAside(const QString &path);
    static QString folderNotWritable(const QString &folder, const QString &why);
    void reportOpenFailure(const StoreError &error);
    // The save notification for what the context saved, or the failure's log lines and notification.
    void tellSaved(const StoreContext &context, bool saved, const StoreError &error);
    // Recipes and batches stored without their dictionary (by a version that let a file too
    // large to archive through) can never be opened: the user is told which, once at each open.
    void reportRecipesWithoutData();

    quint64 m_dataStorage = 0;
    bool m_firstRun = false;
    bool m_openFailed = false;
    std::unique_ptr<StoreContext> m_context;
    std::unique_ptr<StoreContext> m_reserved; // holds the folder's lock until the store opens
    std::shared_ptr<StoreUpgrade> m_upgrade; // handed out by pendingUpgrade(), until the store opens
    struct MadeAside;
    std::shared_ptr<MadeAside> m_aside; // the store being made aside, until it opens
    std::shared_ptr<const BRWShippedListsStored> m_listsStoredAside;
    StoreError m_lastSaveError;
    StoreError m_openError;
};
