// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer page against the real store, recipe library and templates: a stored recipe and a
// batch brewed from it, shown by UUID; an undo re-renders from the store.
#include "PageText.h"
#include "ProgramStoreAfresh.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWItemViewerDetailViewController.h"
#include "store/BRWCoreDataModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QWebEngineView>

namespace
{

bool showsText(BRWItemViewerDetailViewController &viewer, const QString &text)
{
    return TestSupport::waitFor([&] { return pageText(viewer.webView()).contains(text); }, 30000);
}

TEST(RenderedPages, AStoredRecipeAndItsBatchAreRenderedByUUID)
{
    openProgramStoreAfresh();
    BRWRecipes &recipes = BRWRecipes::sharedInstance();

    Value recipe = recipes.createRecipeAndAddToGroupWithUUID(QString());
    ASSERT_TRUE(recipe.isDictionary());
    const QString recipeUUID = recipe["UUID"].toString();
    recipe = recipes.recipeForUUID(recipeUUID);
    recipe.set(QStringLiteral("RecipeTitle"), Value(QStringLiteral("Harvest Pale Ale")));
    recipes.updateRecipe(recipe);
    const Value batch = recipes.batchCreation().addBatchToRecipeWithUUID(recipeUUID);
    ASSERT_TRUE(batch.isDictionary());
    const QString batchUUID = batch["UUID"].toString();

    BRWItemViewerDetailViewController viewer(nullptr);
    viewer.resize(800, 600);
    viewer.setUuid(recipeUUID);
    EXPECT_TRUE(showsText(viewer, QStringLiteral("Harvest Pale Ale")));

    viewer.setUuid(batchUUID);
    EXPECT_TRUE(showsText(viewer, batch["BatchTitle"].toString()));
    EXPECT_FALSE(viewer.printableHTML().isEmpty());

    viewer.setUuid(recipeUUID);
    ASSERT_TRUE(showsText(viewer, QStringLiteral("Harvest Pale Ale")));
    // Undo the batch and the rename: the store reloads and the page shows the stored recipe again.
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    ASSERT_NE(undo, nullptr);
    while (undo->canUndo()
        && recipes.recipeForUUID(recipeUUID)["RecipeTitle"].toString() == QStringLiteral("Harvest Pale Ale"))
        undo->undo();
    const QString restored = recipes.recipeForUUID(recipeUUID)["RecipeTitle"].toString();
    ASSERT_NE(restored, QStringLiteral("Harvest Pale Ale"));
    EXPECT_TRUE(TestSupport::waitFor(
        [&] { return !pageText(viewer.webView()).contains(QStringLiteral("Harvest Pale Ale")); }, 30000));

    viewer.removeObservations();
    BRWCoreDataModel::sharedInstance().resetForTesting();
}

} // namespace
