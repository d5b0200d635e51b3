// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStoreFixture.h"

#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/RecipeDictionary.h"
#include "store/BRWCoreDataModel.h"

#include <QFile>

namespace
{

using RecipeSync = RecipeStoreTest;
using RecipeHistory = RecipeStoreTest;

// Exercises the exchange of recipes, groups and pictures with a peer, and the list of recently
// opened items. The sync tests build local data, pass a received index or dictionary to the
// staging object, and check the entities and files that result. The staging calls work on the main
// context returned here, so its save or rollback decides what becomes of a staged change. The
// history tests go through the same fixture and follow the list as items are added, reopened and
// deleted.
StoreContext *mainContext()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

const char *kPeerImage = "E0000000-0000-4000-8000-000000000001";

} // namespace

TEST_F(RecipeSync, TheIndexDescribesRecipesBatchesAndPictures)
{
    // The second recipe, made below, has no batches. It shows that such a recipe is still in the
    // index, with an empty array under "Batches".
    const QString uuid = storedRecipe("Weizen")["UUID"].toString();
    storedRecipe("Alone");
    batchCreation.addBatchToRecipeWithUUID(uuid);
    const QString second = batchCreation.addBatchToRecipeWithUUID(uuid)["UUID"].toString();
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(recipeImages.addThumbnailImage(image, image, uuid));

    // One entry per recipe, keyed by recipe UUID: two recipes give a size of 2, and the two
    // batches are nested within the first entry.
    Value index = syncStaging.recipeIndexUsingContext(mainContext());
    ASSERT_EQ(index.size(), 2);
    Value entry = index[uuid];
    EXPECT_EQ(entry["Name"].toString(), "Weizen");
    EXPECT_EQ(entry["Batches"].size(), 2);
    EXPECT_EQ(entry["Images"].size(), 1);
    // The picture was added to the recipe, so it must not show up under its batches.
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
    // These edits have to reach the index through entry, as the index itself is what is handed to
    // the rebuild. Were entry a separate copy, both batches would stay attached and the next check
    // would fail.
    entry.set("Batches", batches);
    // One known picture and one that no entity has. The rebuild skips the unknown one, so the
    // count at the end is 1, not 2.
    entry.set("Images", Value::array({ entry["Images"][0], "E0000000-0000-4000-8000-0000000000FF" }));
    syncStaging.rebuildObjectGraphWithRecipeIndex(index, mainContext());
    EXPECT_EQ(BRWRecipeEntities::recipeWithUUID(uuid)->batches().size(), 1u);
    // The batch left out of the index loses its recipe but is not deleted: it can still be found
    // by its UUID.
    EXPECT_EQ(BRWRecipeEntities::batchWithUUID(second)->recipe(), nullptr);
    EXPECT_EQ(recipeImages.imageUUIDsForItemWithUUID(uuid).size(), 1);
}

TEST_F(RecipeSync, AddingTwiceUpdatesOneEntityAndRemovingUnknownsChangesNothing)
{
    // The UUID is made once here and kept through both additions, which is what makes the second
    // one an update. The index still holds one recipe and the later title wins.
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set("RecipeTitle", "From Peer");
    syncStaging.addRecipe(recipe, mainContext());
    recipe.set("RecipeTitle", "From Peer Again");
    syncStaging.addRecipe(recipe, mainContext());
    EXPECT_EQ(syncStaging.recipeIndexUsingContext(mainContext()).size(), 1);
    EXPECT_EQ(
        syncStaging
            .dictionaryRepresentationOfRecipeForUUID(recipe["UUID"].toString(), mainContext())["RecipeTitle"]
            .toString(),
        "From Peer Again");

    // No entity has this UUID. The removals must pass quietly, and removing the picture must not
    // stage any file work.
    syncStaging.removeRecipe("C0000000-0000-4000-8000-0000000000FF", mainContext());
    syncStaging.removeBatch("C0000000-0000-4000-8000-0000000000FF", mainContext());
    syncStaging.removeImageUUID("C0000000-0000-4000-8000-0000000000FF", mainContext());
    EXPECT_EQ(syncStaging.stagedImageFileCount(), 0);
    EXPECT_TRUE(syncStaging.dictionaryRepresentationOfBatchForUUID("nope", mainContext()).isNull());
}

TEST_F(RecipeSync, GroupsAreReplacedByTheReceivedOnes)
{
    const QString ale = storedRecipe("Ale")["UUID"].toString();
    // A local group that the received list doesn't mention, so its disappearance proves that
    // groups are replaced, not merged.
    recipeGroups.createGroup();
    const Value received = Value::dictionary({ { "Groups",
        Value::array(
            { Value::dictionary({ { "UUID", "D0000000-0000-4000-8000-000000000009" }, { "GroupName", "Peer" },
                { "Type", "Normal" }, { "KeysOfContents", Value::array({ ale }) } }) }) } });
    syncStaging.updateGroups(received, mainContext());
    const Value groups = syncStaging.groupsUsingContext(mainContext());
    ASSERT_EQ(groups["Groups"].size(), 1);
    EXPECT_EQ(groups["Groups"][0]["GroupName"].toString(), "Peer");
    EXPECT_EQ(groups["Groups"][0]["KeysOfContents"], Value::array({ ale }));
    // A dictionary without a "Groups" key counts as an empty list and clears the groups.
    syncStaging.updateGroups(Value::dictionary(), mainContext());
    EXPECT_TRUE(syncStaging.groupsUsingContext(mainContext())["Groups"].isEmpty());
}

TEST_F(RecipeSync, PictureFilesWaitForTheExchangesSave)
{
    const QString owner = storedRecipe("Sync")["UUID"].toString();
    undo().removeAllActions();
    // Only stages the two files. Nothing is on disk until the context is saved, as the next check
    // shows.
    syncStaging.addThumbnailImageData("thumb", "large", kPeerImage, mainContext());
    EXPECT_FALSE(QFile::exists(recipeImages.pathForLargeImageWithUUID(kPeerImage)));
    Value index = syncStaging.recipeIndexUsingContext(mainContext());
    // Names the picture under its owner, so that the rebuild attaches it to the recipe before the
    // save.
    index[owner].set("Images", Value::array({ kPeerImage }));
    syncStaging.rebuildObjectGraphWithRecipeIndex(index, mainContext());
    // Saving writes the staged files. This also gives the rollbacks below a stored picture to
    // return to.
    BRWCoreDataModel::sharedInstance().save();
    undo().removeAllActions();
    EXPECT_EQ(recipeImages.dataForLargeImageWithUUID(kPeerImage), QByteArray("large"));
    EXPECT_EQ(recipeImages.dataForThumbnailImageWithUUID(kPeerImage), QByteArray("thumb"));

    // A removal rolled back keeps the files; a saved one removes them.
    syncStaging.removeImageUUID(kPeerImage, mainContext());
    // Rolling back restores the entity and also drops the staged deletion. If that stayed behind,
    // the next save would delete the files of a picture that still exists.
    mainContext()->rollback();
    EXPECT_EQ(syncStaging.stagedImageFileCount(), 0);
    EXPECT_TRUE(QFile::exists(recipeImages.pathForLargeImageWithUUID(kPeerImage)));
    EXPECT_NE(BRWRecipeEntities::imageWithUUID(kPeerImage), nullptr);

    // A write rolled back never reaches the disk.
    syncStaging.addThumbnailImageData("t2", "l2", "E0000000-0000-4000-8000-000000000002", mainContext());
    mainContext()->rollback();
    EXPECT_FALSE(
        QFile::exists(recipeImages.pathForLargeImageWithUUID("E0000000-0000-4000-8000-000000000002")));

    // The same removal, now saved: the files are still there after the call and go with the save,
    // the large one and the thumbnail together.
    syncStaging.removeImageUUID(kPeerImage, mainContext());
    EXPECT_TRUE(QFile::exists(recipeImages.pathForLargeImageWithUUID(kPeerImage)));
    BRWCoreDataModel::sharedInstance().save();
    EXPECT_FALSE(QFile::exists(recipeImages.pathForLargeImageWithUUID(kPeerImage)));
    EXPECT_FALSE(QFile::exists(recipeImages.pathForThumbnailImageWithUUID(kPeerImage)));
}

TEST_F(RecipeSync, APeersIdentityThatIsNoUUIDTouchesNothing)
{
    // A relative path, an absolute path and an identity one digit too short are among these. A
    // picture's identity becomes part of a file path, so text that is no UUID must give an empty
    // path and stage nothing.
    for (const char *bad : { "../escape", "/tmp/x", "", "E0000000-0000-4000-8000-00000000000" }) {
        syncStaging.addThumbnailImageData("t", "l", bad, mainContext());
        syncStaging.removeImageUUID(bad, mainContext());
        EXPECT_TRUE(recipeImages.pathForLargeImageWithUUID(bad).isEmpty()) << bad;
    }
    EXPECT_EQ(syncStaging.stagedImageFileCount(), 0);
    // A refused identity must not leave a half-made entity in the context either.
    EXPECT_FALSE(mainContext()->hasChanges());
}

TEST_F(RecipeHistory, RecentlyOpenedListKeepsTenNewestFirst)
{
    // Reading an empty history must not create its file.
    EXPECT_TRUE(recipeHistory.history().empty());
    EXPECT_FALSE(QFile::exists(BRWCoreDataModel::sharedInstance().historyFolderPath() + "/History.plist"));

    std::vector<Value> stored;
    // Eleven recipes are one more than the list holds, so Recipe 0 falls off the end and Recipe 1
    // becomes the last.
    for (int i = 0; i < 11; ++i) {
        stored.push_back(storedRecipe(QStringLiteral("Recipe %1").arg(i)));
        recipeHistory.addRecipeToHistory(stored.back());
    }
    std::vector<BRWHistoryItem> items = recipeHistory.readHistory();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().name, "Recipe 10");
    EXPECT_EQ(items.back().name, "Recipe 1");
    EXPECT_FALSE(items.front().isBatch);
    EXPECT_TRUE(items.front().dateAccessed.isDate());

    // Recipe 5 is already listed. Opening it again moves it to the front without a second entry,
    // so the size stays at 10.
    recipeHistory.addRecipeToHistory(stored[5]);
    items = recipeHistory.readHistory();
    EXPECT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().name, "Recipe 5");

    const Value batch = batchCreation.addBatchToRecipeWithUUID(stored[10]["UUID"].toString());
    // The batch enters at the front of a full list, which pushes out Recipe 1 and leaves ten
    // items.
    recipeHistory.addBatchToHistory(batch);
    EXPECT_TRUE(recipeHistory.readHistory().front().isBatch);
    // Recipe 9 is still listed at this point, so deleting it takes the list from 10 to 9.
    // readHistory then gives 9 as well, so the shorter list is also the stored one.
    recipes.removeRecipeWithUUID(stored[9]["UUID"].toString());
    items = recipeHistory.history();
    EXPECT_EQ(items.size(), 9u);
    EXPECT_EQ(recipeHistory.readHistory().size(), 9u);
    EXPECT_EQ(recipeHistory.historyWithMaximumNumberOfItems(3).size(), 3u);
    // A maximum of 0 means no limit, not an empty list.
    EXPECT_EQ(recipeHistory.historyWithMaximumNumberOfItems(0).size(), 9u);

    // A batch whose dictionary lacks "Actuals" reads as gone, so the list drops it.
    BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(batch["UUID"].toString());
    Value stripped = entity->dictionaryRepresentation();
    stripped.remove("Actuals");
    entity->updateWithDictionaryRepresentation(stripped);
    // Dropping the batch takes the list from 9 to 8 and brings a recipe back to the front.
    EXPECT_EQ(recipeHistory.history().size(), 8u);
    EXPECT_FALSE(recipeHistory.readHistory().front().isBatch);

    // A null date leaves the description's last part blank and keeps the "DATE" key out of the
    // dictionary.
    const BRWHistoryItem item = BRWHistoryItem::historyItemWithUUID("U", "N", Value(), true);
    EXPECT_EQ(item.description(), "name: N uuid: U isBatch: Yes date accessed: ");
    EXPECT_FALSE(item.historyItemAsDictionary().contains("DATE"));
}
