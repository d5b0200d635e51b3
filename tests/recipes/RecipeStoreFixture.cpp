// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStoreFixture.h"

#include "platform/AlertService.h"
#include "store/BRWCoreDataModel.h"

#include <QDir>

void RecipeStoreTest::SetUp()
{
    // The home comes first, so that the store is opened inside it.
    m_home.enter();
    // Set before the store is first asked for, so a failed opening is reported with its
    // description.
    BRWCoreDataModel::setOpenFailureHandler(
        [](const StoreError &error) { ADD_FAILURE() << error.description.toStdString(); });
    ASSERT_NE(BRWCoreDataModel::sharedInstance().mainObjectContext(), nullptr);
    RecipeStandIns::install();
    AlertService::clearRecorded();
    syncStaging.discardStagedImageFiles();
}

void RecipeStoreTest::TearDown()
{
    BRWRecipeServices::reset();
    m_home.leave();
}

UndoManager &RecipeStoreTest::undo()
{
    return *BRWCoreDataModel::sharedInstance().undoManager();
}

QString RecipeStoreTest::imagesFolder() const
{
    return BRWCoreDataModel::sharedInstance().imagesFolderPath();
}

Value RecipeStoreTest::storedRecipe(const QString &title)
{
    // createRecipe supplies the UUID; the title is only stored by the update.
    Value recipe = recipes.createRecipe();
    recipe.set("RecipeTitle", title);
    recipes.updateRecipe(recipe);
    return recipe;
}

QStringList RecipeStoreTest::imageFiles() const
{
    return QDir(imagesFolder()).entryList(QDir::Files, QDir::Name);
}
