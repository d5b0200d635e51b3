// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/ProgramStore.h"

#include "formats/BRWFileImportExportManager.h"
#include "kit/BRWBusyController.h"
#include "kit/ProgramStrings.h"
#include "platform/OperationQueue.h"
#include "platform/StoreUpgrade.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeNameOrderFile.h"
#include "recipes/BRWRecipeSearchTextsAhead.h"
#include "recipes/BRWRecipes.h"
#include "rendering/BRWRecipeNeedsUpdate.h"
#include "store/BRWCoreDataModel.h"

#include <QtDebug>

#include <atomic>
#include <memory>

const QString ProgramStore::DidSaveNotification = CoreDataModelDidSaveNotification;
const QString ProgramStore::DidSaveFailedNotification = CoreDataModelDidSaveFailedNotification;
const QString ProgramStore::FirstRunNotification = CoreDataModelFirstRunNotification;
const QString ProgramStore::ReloadNowNotification = CoreDataModelReloadNowNotification;

namespace
{

// Runs the store file's upgrade on a worker thread while the window answers, the busy window
// telling how far it is; false when the program began quitting first. An upgrade that fails is
// tried again by the opening, which tells the user why.
bool upgradeAnsweringEvents(const std::shared_ptr<StoreUpgrade> &upgrade)
{
    BRWBusyController &busy = BRWBusyController::sharedController();
    busy.startBusy(ProgramStrings::text(QStringLiteral("Upgrading the Data Store...")),
        ProgramStrings::text(QStringLiteral("Your recipes are made ready for this version of Zymora. "
                                            "This is done once.")));
    busy.setIndicatorDeterminate(true);
    busy.setProgress(0);
    auto shown = std::make_shared<std::atomic<int>>(0);
    const bool ended = WorkerThreads::runAnsweringEvents([upgrade, shown] {
        QString error;
        const bool upgraded = upgrade->run(
            [shown](double fraction) {
                // Each whole hundredth is one delivery to the main thread.
                const int percent = int(fraction * 100);
                if (shown->exchange(percent) != percent)
                    WorkerThreads::handBack(
                        [percent] { BRWBusyController::sharedController().setProgress(percent); });
            },
            &error);
        if (!upgraded && !upgrade->isStopped())
            qWarning().noquote() << "The data store could not be upgraded aside:" << error;
    });
    busy.stopBusy();
    return ended;
}

class CoreDataModelStore final : public ProgramStore
{
public:
    void setDataStorage(int mode) override
    {
        BRWCoreDataModel::sharedInstance().setDataStorage(quint64(mode));
    }
    bool reserveStoreFolder(QString *reason, bool *inUse) override
    {
        BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
        if (!model.reserveStoreFolder(reason, inUse))
            return false;
        // A first run's store is made while the window is built, and opens with its lists.
        model.makeNewStoreAside();
        return true;
    }
    void prepareNewStore() override { BRWCoreDataModel::sharedInstance().makeNewStoreFromTheStart(); }
    void stopOpening() override { BRWCoreDataModel::sharedInstance().stopOpening(); }
    QString lastSaveFailure() override
    {
        const StoreError error = BRWCoreDataModel::sharedInstance().lastSaveError();
        return error.details.isEmpty() ? error.description : error.details.join(QLatin1Char('\n'));
    }
    bool openStore() override
    {
        BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
        if (const std::shared_ptr<StoreUpgrade> upgrade = model.pendingUpgrade();
            upgrade && !upgradeAnsweringEvents(upgrade)) {
            model.stopOpening();
            return false;
        }
        if (model.mainObjectContext()) {
            BRWRecipeNeedsUpdate::followSaves();
            // The search's texts of an import are kept once the import has ended.
            BRWRecipeSearchTextsAhead::follow([] {
                return BRWFileImportExportManager::sharedInstance().importQueue()->operationCount() > 0;
            });
        }
        return true;
    }
    void checkVersionsAndUpdateIfNecessary() override
    {
        BRWCoreDataModel::sharedInstance().checkVersionsAndUpdateIfNecessary();
    }
    void installInitialState() override { BRWCoreDataModel::sharedInstance().installInitialState(); }
    void save() override { BRWCoreDataModel::sharedInstance().save(); }
    bool saveAndClose() override
    {
        BRWRecipeNeedsUpdate::stopFollowing();
        BRWRecipeSearchTextsAhead::stop();
        // The listing's order, written a moment ago, is in its file before the program ends.
        BRWRecipeNameOrderFile::waitForWrites();
        return BRWCoreDataModel::sharedInstance().saveAndClose();
    }
    bool hasUnsavedChanges() override
    {
        const StoreContext *context = BRWCoreDataModel::sharedInstance().existingMainObjectContext();
        return context && (context->hasChanges() || context->savingAside());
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
