// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/ProgramStore.h"

#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeNameOrderFile.h"
#include "recipes/BRWRecipes.h"
#include "rendering/BRWRecipeNeedsUpdate.h"
#include "store/BRWCoreDataModel.h"

const QString ProgramStore::DidSaveNotification = CoreDataModelDidSaveNotification;
const QString ProgramStore::DidSaveFailedNotification = CoreDataModelDidSaveFailedNotification;
const QString ProgramStore::FirstRunNotification = CoreDataModelFirstRunNotification;
const QString ProgramStore::ReloadNowNotification = CoreDataModelReloadNowNotification;

namespace
{

class CoreDataModelStore final : public ProgramStore
{
public:
    void setDataStorage(int mode) override
    {
        BRWCoreDataModel::sharedInstance().setDataStorage(quint64(mode));
    }
    bool reserveStoreFolder(QString *reason, bool *inUse) override
    {
        return BRWCoreDataModel::sharedInstance().reserveStoreFolder(reason, inUse);
    }
    QString lastSaveFailure() override
    {
        const StoreError error = BRWCoreDataModel::sharedInstance().lastSaveError();
        return error.details.isEmpty() ? error.description : error.details.join(QLatin1Char('\n'));
    }
    void openStore() override
    {
        if (BRWCoreDataModel::sharedInstance().mainObjectContext())
            BRWRecipeNeedsUpdate::followSaves();
    }
    void checkVersionsAndUpdateIfNecessary() override
    {
        BRWCoreDataModel::sharedInstance().checkVersionsAndUpdateIfNecessary();
    }
    void installInitialState() override { BRWCoreDataModel::sharedInstance().installInitialState(); }
    void save() override { BRWCoreDataModel::sharedInstance().save(); }
    void saveAndClose() override
    {
        BRWRecipeNeedsUpdate::stopFollowing();
        // The listing's order, written a moment ago, is in its file before the program ends.
        BRWRecipeNameOrderFile::waitForWrites();
        BRWCoreDataModel::sharedInstance().saveAndClose();
    }
    void removeUnreferencedPictureFiles() override
    {
        if (BRWCoreDataModel::sharedInstance().existingMainObjectContext())
            BRWRecipes::sharedInstance().recipeImages().removeUnreferencedImageFiles();
    }
    // Asking for the undo manager (the menus do, to name Undo and Redo) does not open the store.
    UndoManager *undoManager() override
    {
        StoreContext *context = BRWCoreDataModel::sharedInstance().existingMainObjectContext();
        return context ? context->undoManager() : nullptr;
    }
    QString storeFolder() override { return BRWCoreDataModel::sharedInstance().newV2Path(); }
};

} // namespace

ProgramStore &ProgramStore::standard()
{
    static CoreDataModelStore store;
    return store;
}
