// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe browser after saves that move an item from one row to another or take it out of a
// row: a batch promoted, restored under another recipe, moved by an import, moved or taken from
// its recipe by a sync, a recipe filed into or out of a group, deletes and copies, each with its
// undo and redo. Every browser that followed the saves shows what a browser built afresh over the
// same store shows, and neither writes to the store while it follows or builds.
#include "ProgramStoreAfresh.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "platform/OperationQueue.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeStoreImport.h"
#include "shell/BRWGroupMasterViewController.h"
#include "store/BRWCoreDataModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace
{

BRWRecipes &recipes()
{
    return BRWRecipes::sharedInstance();
}

// What a browser shows: each top-level row's name, identity and whether it opens, and, when asked
// to read them, its batch rows beneath it; one line each.
std::string shownRows(const BRWGroupMasterViewController &browser, bool readBatches)
{
    const BRWRecipeListModel *model = browser.listModel();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex row = model->index(r, 0);
        rows << QStringLiteral("%1 | %2 | %3")
                    .arg(row.data().toString(), BRWRecipeListModel::uuidOf(row),
                        model->hasChildren(row) ? QStringLiteral("opens") : QStringLiteral("closed"));
        if (!readBatches)
            continue;
        for (int b = 0; b < model->rowCount(row); ++b) {
            const QModelIndex batch = model->index(b, 0, row);
            rows << QStringLiteral("    %1 | %2")
                        .arg(batch.data().toString(), BRWRecipeListModel::uuidOf(batch));
        }
    }
    return rows.join(QLatin1Char('\n')).toStdString();
}

class RecipeBrowserMoves : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openProgramStoreAfresh();
        group = recipes().recipeGroups().createGroup().uuid();
        // The pale ale (in the group) has two batches, the stout (in the group) none, the lager
        // (not in the group) one.
        pale = makeRecipe(QStringLiteral("Harvest Pale"), true);
        stout = makeRecipe(QStringLiteral("Harvest Stout"), true);
        lager = makeRecipe(QStringLiteral("Winter Lager"), false);
        paleFirst = recipes().batchCreation().addBatchToRecipeWithUUID(pale)["UUID"].toString();
        paleSecond = recipes().batchCreation().addBatchToRecipeWithUUID(pale)["UUID"].toString();
        lagerBatch = recipes().batchCreation().addBatchToRecipeWithUUID(lager)["UUID"].toString();
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        BRWCoreDataModel::sharedInstance().resetForTesting();
    }
    QString makeRecipe(const QString &title, bool inGroup)
    {
        const QString uuid
            = recipes().createRecipeAndAddToGroupWithUUID(inGroup ? group : QString())["UUID"].toString();
        Value recipe = recipes().recipeForUUID(uuid);
        recipe.set(QStringLiteral("RecipeTitle"), Value(title));
        recipes().updateRecipe(recipe);
        return uuid;
    }
    // The one batch of the recipe the last promote made (its identity changed with the move).
    static QString onlyBatchOf(const QString &recipeUUID)
    {
        const auto batches = recipes().batchSummariesForRecipeWithUUID(recipeUUID);
        return batches && batches->size() == 1 ? batches->front().uuid() : QString();
    }
    // As a sync exchange writes a batch's recipe: straight on the objects, then one save.
    static void syncRelink(const QString &batchUUID, const QString &recipeUUID)
    {
        BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(batchUUID);
        ASSERT_NE(batch, nullptr);
        if (BRWRecipeEntity *former = batch->recipe())
            former->removeBatchesObject(batch);
        if (BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID))
            recipe->addBatchesObject(batch);
        BRWCoreDataModel::sharedInstance().save();
    }

    // Takes in a recipe store (as an earlier version's recipes come in) of one recipe that holds
    // the stored batch: the batch moves under it.
    void importWithBatch(const QString &batchUUID) const
    {
        Value recipe = recipes().recipeForUUID(stout).duplicate();
        recipe.set(QStringLiteral("UUID"), Value(imported));
        recipe.set(QStringLiteral("RecipeTitle"), Value(QStringLiteral("Imported Porter")));
        recipe.set(QStringLiteral("Batches"), Value::array({ recipes().batchWithUUID(batchUUID) }));
        recipes().recipeStoreImport().unbundleRecipesFromDictionary(
            Value::dictionary({ { "Recipes", Value::array({ recipe }) } }), {}, {});
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        EXPECT_EQ(recipes().parentRecipeUUIDForBatchWithUUID(batchUUID), imported);
    }

    const QString imported = QStringLiteral("F9000000-0000-4000-8000-000000000058");
    QString group, pale, stout, lager, paleFirst, paleSecond, lagerBatch;
};

TEST_F(RecipeBrowserMoves, EveryBrowserShowsWhatAFreshReadShowsAfterEachMoveItsUndoAndRedo)
{
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    ASSERT_NE(undo, nullptr);
    // Browsers of every set, those of recipes once with their batch rows read (opened) and once
    // without (never opened).
    struct Followed {
        QString set;
        bool readBatches;
        std::unique_ptr<BRWGroupMasterViewController> browser;
    };
    std::vector<Followed> browsers;
    for (const QString &set : { QString(), group, BRWGroupMasterViewController::AllBatchesGroupUUID })
        for (const bool read : { true, false }) {
            if (set == BRWGroupMasterViewController::AllBatchesGroupUUID && !read)
                continue; // its rows have no batch rows
            browsers.push_back({ set, read, std::make_unique<BRWGroupMasterViewController>(nullptr) });
            browsers.back().browser->setGroupUUID(set);
        }
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    ASSERT_NE(context, nullptr);
    const auto compare = [&](const char *what) {
        for (const Followed &followed : browsers) {
            const QString set = followed.set.isEmpty() ? QStringLiteral("all recipes") : followed.set;
            BRWGroupMasterViewController fresh(nullptr);
            fresh.setGroupUUID(followed.set);
            const std::string expected = shownRows(fresh, followed.readBatches);
            fresh.removeObservations();
            EXPECT_EQ(shownRows(*followed.browser, followed.readBatches), expected)
                << what << " in " << set.toStdString();
            // Shown again from the browser's own list of the set, as a search that ends does.
            if (!followed.readBatches) {
                followed.browser->searchTextChanged(false);
                EXPECT_EQ(shownRows(*followed.browser, false), expected)
                    << what << ", shown again, in " << set.toStdString();
            }
        }
        EXPECT_FALSE(context->hasChanges()) << what << ": a browser wrote to the store";
    };
    compare("at the start");

    QString firstPromoted, promoted, copy;
    const std::function<void()> undoIt = [&] { undo->undo(); }, redoIt = [&] { undo->redo(); };
    const struct {
        const char *what;
        std::function<void()> change;
        bool undoable;
    } cases[] = {
        { "a batch promoted",
            [&] { firstPromoted = recipes().promoteBatchWithUUID(paleFirst, QString())["UUID"].toString(); },
            true },
        { "the last batch of a recipe promoted into the group",
            [&] { promoted = recipes().promoteBatchWithUUID(lagerBatch, group)["UUID"].toString(); }, true },
        { "a batch restored under another recipe",
            [&] { recipes().batchCreation().restoreBatch(recipes().batchWithUUID(paleSecond), stout); },
            true },
        { "the only batch of a recipe deleted", [&] { recipes().removeBatchWithUUID(paleSecond); }, true },
        { "a batch duplicated",
            [&] { copy = recipes().duplicateItemWithUUID(onlyBatchOf(promoted), group)["UUID"].toString(); },
            true },
        { "a recipe duplicated into the group",
            [&] { copy = recipes().duplicateItemWithUUID(pale, group)["UUID"].toString(); }, true },
        { "a recipe filed into the group", [&] { recipes().recipeGroups().addRecipeWithUUID(lager, group); },
            true },
        { "a recipe taken out of the group", [&] { recipes().recipeGroups().removeItems({ stout }, group); },
            true },
        { "a recipe with batches deleted", [&] { recipes().removeRecipeWithUUID(promoted); }, true },
        { "a recipe named as another",
            [&] {
                Value recipe = recipes().recipeForUUID(lager);
                recipe.set(QStringLiteral("RecipeTitle"), Value(QStringLiteral("Harvest Pale")));
                recipes().updateRecipe(recipe);
            },
            true },
        { "the first of two equal names deleted", [&] { recipes().removeRecipeWithUUID(pale); }, true },
        { "an import brings a recipe that holds a stored batch",
            [&] { importWithBatch(onlyBatchOf(firstPromoted)); }, false },
        { "a sync moves a batch to another recipe", [&] { syncRelink(onlyBatchOf(imported), lager); },
            false },
        { "a sync takes a batch from its recipe", [&] { syncRelink(onlyBatchOf(lager), QString()); }, false },
        { "the group deleted", [&] { recipes().recipeGroups().deleteGroupWithUUID(group); }, true },
    };
    for (const auto &c : cases) {
        c.change();
        compare(c.what);
        if (!c.undoable)
            continue;
        undoIt();
        compare((std::string(c.what) + ", undone").c_str());
        redoIt();
        compare((std::string(c.what) + ", redone").c_str());
    }
    for (Followed &followed : browsers)
        followed.browser->removeObservations();
}

} // namespace
