// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer pages with the program's own renderer and templates: a new recipe and a batch of it,
// shown by UUID.
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWDefaultsCatalogue.h"
#include "shell/BRWItemViewerDetailViewController.h"
#include "store/BRWCoreDataModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QWebEngineView>

namespace {

QString pageText(QWebEnginePage *page)
{
    QString text;
    bool done = false;
    page->toPlainText([&](const QString &t) { text = t; done = true; });
    TestSupport::waitFor([&] { return done; }, 20000);
    return text;
}

TEST(RenderedPages, ARecipeAndABatchAreRenderedByUUIDWithTheProgramTemplates)
{
    UserDefaults::standard().resetForTesting();
    BRWDefaultsCatalogue::registerApplicationDefaults();
    BRWCoreDataModel::sharedInstance().resetForTesting();
    BRWCoreDataModel::sharedInstance().setDataStorage(BRWDataStorageApplicationSupport);

    Value recipe = BRWRecipes::sharedInstance().emptyRecipe();
    recipe.set(QStringLiteral("RecipeTitle"), Value(QStringLiteral("Harvest Pale Ale")));
    const QString recipeUUID = recipe["UUID"].toString();
    Value batch = BRWRecipes::sharedInstance().emptyBatchFromStoredRecipe(recipe, QStringLiteral("Harvest Pale Ale"), 0);
    ASSERT_TRUE(batch.isDictionary());
    const QString batchUUID = batch["UUID"].toString();
    const QString batchTitle = batch["BatchTitle"].toString();
    ASSERT_FALSE(batchTitle.isEmpty());

    ItemPageSource source = ItemPageSource::standard();
    source.recipeForUUID = [&](const QString &uuid) { return uuid == recipeUUID ? recipe.mutableCopy() : Value(); };
    source.batchWithUUID = [&](const QString &uuid) { return uuid == batchUUID ? batch.mutableCopy() : Value(); };

    BRWItemViewerDetailViewController viewer(nullptr);
    viewer.setSource(source);
    viewer.resize(800, 600);
    viewer.setUuid(recipeUUID);
    EXPECT_TRUE(TestSupport::waitFor([&] { return pageText(viewer.webView()->page()).contains(QStringLiteral("Harvest Pale Ale")); }, 30000));

    viewer.setUuid(batchUUID);
    EXPECT_TRUE(TestSupport::waitFor([&] { return pageText(viewer.webView()->page()).contains(batchTitle); }, 30000));
    EXPECT_FALSE(viewer.printableHTML().isEmpty());

    BRWCoreDataModel::sharedInstance().resetForTesting();
}

} // namespace
