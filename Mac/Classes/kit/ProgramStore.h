// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class UndoManager;

// What the program's windows ask of the persistent store: the storage mode, opening, the shipped
// libraries, saving and the undo manager of the main context. The shell and the pages hold the
// store through this narrow face so that the start-up can be exercised against a recording store
// as well as the real one; standard() is the real store (BRWCoreDataModel).
class ProgramStore
{
public:
    virtual ~ProgramStore() = default;

    static ProgramStore &standard();

    // The store's notifications, posted on the main thread.
    static const QString DidSaveNotification;
    static const QString DidSaveFailedNotification;
    static const QString FirstRunNotification;
    static const QString ReloadNowNotification;

    virtual void setDataStorage(int mode) = 0;
    // Claims the store folder for this program before anything reads it; false, with a message
    // for the user, when another program holds it (*inUse) or it cannot be written. With no store
    // in the folder yet, the new one is then made aside while the program starts.
    virtual bool reserveStoreFolder(QString *reason, bool *inUse) { return true; }
    // As the program starts, before its application object: claims the store folder when nothing
    // holds it, telling nobody, and with no store in it yet starts making the new one aside, beside
    // the making of the application and its window. reserveStoreFolder() then finds it claimed, or
    // says why it cannot be.
    virtual void prepareNewStore() { }
    // The program ends before its store opened (a start that handed over, or one that cannot show
    // its pages): a store being made aside is waited for and removed, and the folder let go of.
    virtual void stopOpening() { }
    // Why the last save failed, as the system told it; empty when it did not.
    virtual QString lastSaveFailure() { return QString(); }
    // Asks for the main object context, which opens the store at its first use, and from then on
    // works out ahead the needs of recipes saved in number, for the suggest-a-beer report. A store
    // file of an earlier version is upgraded first on a worker thread, the window answering and
    // the busy window showing how far it is; false when the program began quitting meanwhile
    // (the store is then not opened, and the file is left as it was).
    virtual bool openStore() = 0;
    virtual void checkVersionsAndUpdateIfNecessary() = 0;
    virtual void installInitialState() = 0;
    virtual void save() = 0;
    // At quit: the final save; then the undo history is dropped (releasing the picture files it
    // kept for an undo) and the store is closed, so no write-ahead file is left beside it. True
    // once it is closed; false when the save failed or the store was never opened.
    virtual bool saveAndClose() = 0;
    // Whether anything is unsaved or a save still runs aside: what a program that ended without
    // saveAndClose() would lose. True while that cannot be told.
    virtual bool hasUnsavedChanges() { return true; }
    // At launch, once the store is open: removes picture files that no stored picture names.
    virtual void removeUnreferencedPictureFiles() = 0;
    // The main context's undo manager; none while the store is not open.
    virtual UndoManager *undoManager() = 0;
    // The folder that holds the store file (and, beside it, the crash reports).
    virtual QString storeFolder() = 0;
};
