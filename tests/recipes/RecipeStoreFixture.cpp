// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStoreFixture.h"

#include "platform/AlertService.h"
#include "store/BRWCoreDataModel.h"

#include <QDir>

void RecipeStoreTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    m_savedHome = qgetenv("HOME");
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    QDir().mkpath(m_home.path() + "/data");
    QDir().mkpath(m_home.path() + "/Documents");
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toLocal8Bit());
    BRWCoreDataModel::sharedInstance().resetForTesting();
    BRWCoreDataModel::setOpenFailureHandler(
        [](const StoreError &error) { ADD_FAILURE() << error.description.toStdString(); });
    ASSERT_NE(BRWCoreDataModel::sharedInstance().mainObjectContext(), nullptr);
    RecipeStandIns::install();
    AlertService::clearRecorded();
    syncStaging.discardStagedImageFiles();
}

void RecipeStoreTest::TearDown()
{
    BRWCoreDataModel::sharedInstance().resetForTesting();
    BRWRecipeServices::reset();
    qputenv("HOME", m_savedHome);
    qputenv("XDG_DATA_HOME", m_savedDataHome);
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
    Value recipe = recipes.createRecipe();
    recipe.set("RecipeTitle", title);
    recipes.updateRecipe(recipe);
    return recipe;
}

QStringList RecipeStoreTest::imageFiles() const
{
    return QDir(imagesFolder()).entryList(QDir::Files, QDir::Name);
}
