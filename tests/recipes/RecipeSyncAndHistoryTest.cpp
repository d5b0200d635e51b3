// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStoreFixture.h"

#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "store/BRWCoreDataModel.h"

#include <QFile>

namespace
{

using RecipeSync = RecipeStoreTest;
using RecipeHistory = RecipeStoreTest;

StoreContext *mainContext()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

const char *kPeerImage = "E0000000-0000-4000-8000-000000000001";

} // namespace

TEST_F(RecipeSync, TheIndexDescribesRecipesBatchesAndPictures)
{
    const QString uuid = storedRecipe("Weizen")["UUID"].toString();
    storedRecipe("Alone");
    recipes.addBatchToRecipeWithUUID(uuid);
    const QString second = recipes.addBatchToRecipeWithUUID(uuid)["UUID"].toString();
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(recipes.addThumbnailImage(image, image, uuid));

    Value index = recipes.recipeIndexUsingContext(mainContext());
    ASSERT_EQ(index.size(), 2);
    Value entry = index[uuid];
    EXPECT_EQ(entry["Name"].toString(), "Weizen");
    EXPECT_EQ(entry["Batches"].size(), 2);
    EXPECT_EQ(entry["Images"].size(), 1);
    EXPECT_TRUE(entry["Batches"][0]["Images"].isEmpty());
    for (const auto &[key, other] : index.map()) {
        if (key != uuid) {
            EXPECT_EQ(other["Batches"], Value::array());
        }
    }

    // An index listing only one of the two batches leaves the other detached.
    Value batches = Value::array();
    for (const Value &b : entry["Batches"].items())
        if (b["UUID"].toString() != second)
            batches.append(b);
    entry.set("Batches", batches);
    entry.set("Images", Value::array({ entry["Images"][0], "E0000000-0000-4000-8000-0000000000FF" }));
    recipes.rebuildObjectGraphWithRecipeIndex(index, mainContext());
    EXPECT_EQ(BRWRecipes::recipeEntityWithUUID(uuid)->batches().size(), 1u);
    EXPECT_EQ(BRWRecipes::batchEntityWithUUID(second)->recipe(), nullptr);
    EXPECT_EQ(recipes.imageUUIDsForItemWithUUID(uuid).size(), 1);
}

TEST_F(RecipeSync, AddingTwiceUpdatesOneEntityAndRemovingUnknownsChangesNothing)
{
    Value recipe = recipes.emptyRecipe();
    recipe.set("RecipeTitle", "From Peer");
    recipes.addRecipe(recipe, mainContext());
    recipe.set("RecipeTitle", "From Peer Again");
    recipes.addRecipe(recipe, mainContext());
    EXPECT_EQ(recipes.recipeIndexUsingContext(mainContext()).size(), 1);
    EXPECT_EQ(
        recipes
            .dictionaryRepresentationOfRecipeForUUID(recipe["UUID"].toString(), mainContext())["RecipeTitle"]
            .toString(),
        "From Peer Again");

    recipes.removeRecipe("C0000000-0000-4000-8000-0000000000FF", mainContext());
    recipes.removeBatch("C0000000-0000-4000-8000-0000000000FF", mainContext());
    recipes.removeImageUUID("C0000000-0000-4000-8000-0000000000FF", mainContext());
    EXPECT_EQ(recipes.stagedImageFileCount(), 0);
    EXPECT_TRUE(recipes.dictionaryRepresentationOfBatchForUUID("nope", mainContext()).isNull());
}

TEST_F(RecipeSync, GroupsAreReplacedByTheReceivedOnes)
{
    const QString ale = storedRecipe("Ale")["UUID"].toString();
    recipes.createGroup();
    const Value received = Value::dictionary({ { "Groups",
        Value::array(
            { Value::dictionary({ { "UUID", "D0000000-0000-4000-8000-000000000009" }, { "GroupName", "Peer" },
                { "Type", "Normal" }, { "KeysOfContents", Value::array({ ale }) } }) }) } });
    recipes.updateGroups(received, mainContext());
    const Value groups = recipes.groupsUsingContext(mainContext());
    ASSERT_EQ(groups["Groups"].size(), 1);
    EXPECT_EQ(groups["Groups"][0]["GroupName"].toString(), "Peer");
    EXPECT_EQ(groups["Groups"][0]["KeysOfContents"], Value::array({ ale }));
    recipes.updateGroups(Value::dictionary(), mainContext());
    EXPECT_TRUE(recipes.groupsUsingContext(mainContext())["Groups"].isEmpty());
}

TEST_F(RecipeSync, PictureFilesWaitForTheExchangesSave)
{
    const QString owner = storedRecipe("Sync")["UUID"].toString();
    undo().removeAllActions();
    recipes.addThumbnailImageData("thumb", "large", kPeerImage, mainContext());
    EXPECT_FALSE(QFile::exists(recipes.pathForLargeImageWithUUID(kPeerImage)));
    Value index = recipes.recipeIndexUsingContext(mainContext());
    index[owner].set("Images", Value::array({ kPeerImage }));
    recipes.rebuildObjectGraphWithRecipeIndex(index, mainContext());
    BRWCoreDataModel::sharedInstance().save();
    undo().removeAllActions();
    EXPECT_EQ(recipes.dataForLargeImageWithUUID(kPeerImage), QByteArray("large"));
    EXPECT_EQ(recipes.dataForThumbnailImageWithUUID(kPeerImage), QByteArray("thumb"));

    // A removal rolled back keeps the files; a saved one removes them.
    recipes.removeImageUUID(kPeerImage, mainContext());
    mainContext()->rollback();
    EXPECT_EQ(recipes.stagedImageFileCount(), 0);
    EXPECT_TRUE(QFile::exists(recipes.pathForLargeImageWithUUID(kPeerImage)));
    EXPECT_NE(BRWRecipes::imageEntityWithUUID(kPeerImage), nullptr);

    // A write rolled back never reaches the disk.
    recipes.addThumbnailImageData("t2", "l2", "E0000000-0000-4000-8000-000000000002", mainContext());
    mainContext()->rollback();
    EXPECT_FALSE(QFile::exists(recipes.pathForLargeImageWithUUID("E0000000-0000-4000-8000-000000000002")));

    recipes.removeImageUUID(kPeerImage, mainContext());
    EXPECT_TRUE(QFile::exists(recipes.pathForLargeImageWithUUID(kPeerImage)));
    BRWCoreDataModel::sharedInstance().save();
    EXPECT_FALSE(QFile::exists(recipes.pathForLargeImageWithUUID(kPeerImage)));
    EXPECT_FALSE(QFile::exists(recipes.pathForThumbnailImageWithUUID(kPeerImage)));
}

TEST_F(RecipeSync, APeersIdentityThatIsNoUUIDTouchesNothing)
{
    for (const char *bad : { "../escape", "/tmp/x", "", "E0000000-0000-4000-8000-00000000000" }) {
        recipes.addThumbnailImageData("t", "l", bad, mainContext());
        recipes.removeImageUUID(bad, mainContext());
        EXPECT_TRUE(recipes.pathForLargeImageWithUUID(bad).isEmpty()) << bad;
    }
    EXPECT_EQ(recipes.stagedImageFileCount(), 0);
    EXPECT_FALSE(mainContext()->hasChanges());
}

TEST_F(RecipeHistory, RecentlyOpenedListKeepsTenNewestFirst)
{
    EXPECT_TRUE(recipes.history().empty());
    EXPECT_FALSE(QFile::exists(BRWCoreDataModel::sharedInstance().historyFolderPath() + "/History.plist"));

    std::vector<Value> stored;
    for (int i = 0; i < 11; ++i) {
        stored.push_back(storedRecipe(QStringLiteral("Recipe %1").arg(i)));
        recipes.addRecipeToHistory(stored.back());
    }
    std::vector<BRWHistoryItem> items = recipes.readHistory();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().name, "Recipe 10");
    EXPECT_EQ(items.back().name, "Recipe 1");
    EXPECT_FALSE(items.front().isBatch);
    EXPECT_TRUE(items.front().dateAccessed.isDate());

    recipes.addRecipeToHistory(stored[5]);
    items = recipes.readHistory();
    EXPECT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().name, "Recipe 5");

    const Value batch = recipes.addBatchToRecipeWithUUID(stored[10]["UUID"].toString());
    recipes.addBatchToHistory(batch);
    EXPECT_TRUE(recipes.readHistory().front().isBatch);
    recipes.removeRecipeWithUUID(stored[9]["UUID"].toString());
    items = recipes.history();
    EXPECT_EQ(items.size(), 9u);
    EXPECT_EQ(recipes.readHistory().size(), 9u);
    EXPECT_EQ(recipes.historyWithMaximumNumberOfItems(3).size(), 3u);
    EXPECT_EQ(recipes.historyWithMaximumNumberOfItems(0).size(), 9u);

    // A batch whose dictionary lacks "Actuals" reads as gone, so the list drops it.
    BRWRecipeBatchEntity *entity = BRWRecipes::batchEntityWithUUID(batch["UUID"].toString());
    Value stripped = entity->dictionaryRepresentation();
    stripped.remove("Actuals");
    entity->updateWithDictionaryRepresentation(stripped);
    EXPECT_EQ(recipes.history().size(), 8u);
    EXPECT_FALSE(recipes.readHistory().front().isBatch);

    const BRWHistoryItem item = BRWHistoryItem::historyItemWithUUID("U", "N", Value(), true);
    EXPECT_EQ(item.description(), "name: N uuid: U isBatch: Yes date accessed: ");
    EXPECT_FALSE(item.historyItemAsDictionary().contains("DATE"));
}
