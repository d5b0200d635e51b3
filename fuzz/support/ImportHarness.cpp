// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ImportHarness.h"

#include "calculations/FigureBounds.h"
#include "formats/BRWFileImportExportManager.h"
#include "platform/AlertService.h"
#include "platform/OperationQueue.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"
#include "support/FuzzSupport.h"

#include <QFile>
#include <QUrl>

namespace ImportHarness
{

namespace
{

// Feeds one fuzz input to the program's importer as a file and checks the recipes that end up
// stored. The store opens once per process; importBytes then writes the file, imports it, waits
// for the main queue, and has each listed recipe checked and removed. Saving, then clearing undo
// actions and recorded alerts, keeps one input's leftovers from reaching the next.
void openStoreOnce()
{
    static bool open = false;
    if (open)
        return;
    open = true;
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    if (!model.mainObjectContext())
        FuzzSupport::fail("the throw-away store did not open");
    model.installInitialState();
    model.undoManager()->removeAllActions();
}

void checkStoredRecipes()
{
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    for (const BRWSummary &summary : recipes.summariesForAllRecipes()) {
        const Value recipe = recipes.recipeForUUID(summary.uuid());
        if (recipe.isNull())
            FuzzSupport::fail("a stored recipe does not read back");
        if (!FuzzSupport::hasNoNonFiniteText(recipe))
            FuzzSupport::fail("a stored recipe holds nan or inf");
        // The figures a brewer could not type are none a file can store either.
        if (!FigureBounds::leaveOutOfRange(recipe.duplicate()).isEmpty())
            FuzzSupport::fail("a stored recipe holds a figure outside its range");
        if (qEnvironmentVariableIsSet("ZYMORA_FUZZ_VERBOSE"))
            qInfo("stored recipe: %s", qPrintable(summary.name()));
        // Removed once checked, so the next input's check does not meet this recipe again.
        recipes.removeRecipeWithUUID(summary.uuid());
    }
}

// The shipped libraries take seconds to store.
[[maybe_unused]] const bool storeOpensWithTheProcess = FuzzSupport::setUpWith(&openStoreOnce);

} // namespace

void importBytes(const QString &extension, const QByteArray &bytes)
{
    // Does nothing when the process setup has already opened the store.
    openStoreOnce();
    const QString path = FuzzSupport::writeInput(QStringLiteral("input.") + extension, bytes);

    BRWFileImportExportManager::sharedInstance().importFilesAtURLS({ QUrl::fromLocalFile(path) });
    // Work the import puts on the main queue must finish first, or the check could run before its
    // recipes are stored.
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    checkStoredRecipes();
    BRWCoreDataModel::sharedInstance().save();
    // Cleared after each input, so undo actions do not pile up over a long run.
    BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
    AlertService::clearRecorded();
    QFile::remove(path);
}

} // namespace ImportHarness
