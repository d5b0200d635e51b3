// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStoreFixture.h"

#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "store/BRWCoreDataModel.h"

namespace
{

// Recipes, batches and groups are created, read, changed, copied and removed here, both through
// the entities and through the library objects above them. Reading gives a dictionary, a change to
// it is stored by an update call, and the undo history tells whether anything was stored. Batches
// belong to a recipe and go with it, while groups only refer to recipes, so removing a recipe from
// a group and from the library have different results; an empty group identity means the whole
// library. Rows are compared by name in the order they are returned, so these checks cover sorting
// too.
QStringList names(const std::vector<BRWSummary> &rows)
{
    QStringList out;
    for (const BRWSummary &row : rows)
        out << row.name();
    return out;
}

// An ingredient that carries the marks of an inventory deduction, "IngredientDeducted" and
// "Batches". A duplicated batch or a promoted recipe must lose them, since nothing was deducted
// for the copy.
Value inventoryAddition(const QString &name)
{
    return Value::dictionary({ { "Name", name }, { "Amount", "10.0" }, { "IngredientDeducted", "1" },
        { "Batches", Value::array({ Value::dictionary({ { "Amount", "10.0" } }) }) },
        { "Description", "about" } });
}

using RecipeEntities = RecipeStoreTest;
using RecipeLibrary = RecipeStoreTest;
using RecipeGroups = RecipeStoreTest;

} // namespace

TEST_F(RecipeEntities, DictionaryRoundTripMirrorsTitleDatesAndRepairsTheCallersDictionary)
{
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    auto *entity = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
    EXPECT_TRUE(entity->dictionaryRepresentation().isNull()); // no data yet

    Value recipe = Value::dictionary(
        { { "UUID", "C0000000-0000-4000-8000-000000000001" }, { "RecipeTitle", "Mild" }, { "Number", 2 } });
    // The update takes the caller's dictionary by reference and repairs it in place: the number 2
    // becomes the text "2.000000" there as well as in the store.
    entity->updateWithDictionaryRepresentation(recipe);
    EXPECT_EQ(recipe["Number"].toString(), "2.000000"); // the caller's dictionary, at once
    EXPECT_TRUE(entity->dateLastModified().isDate());
    const Value out = entity->dictionaryRepresentation();
    EXPECT_EQ(out["Number"].toString(), "2.000000");
    EXPECT_EQ(out["DateLastModified"], entity->dateLastModified());
    // Two calls return separate containers, so a caller that changes one result doesn't change the
    // next.
    EXPECT_FALSE(out.isSameContainer(entity->dictionaryRepresentation()));

    // A dictionary without a title keeps the stored name.
    entity->updateWithDictionaryRepresentation(
        Value::dictionary({ { "UUID", "C0000000-0000-4000-8000-000000000001" } }));
    EXPECT_EQ(entity->dictionaryRepresentation()["RecipeTitle"].toString(), "Mild");
    // A title that is given replaces the stored name, even when the dictionary has no identity.
    entity->updateWithDictionaryRepresentation(Value::dictionary({ { "RecipeTitle", "Dark Mild" } }));
    EXPECT_EQ(entity->name(), "Dark Mild");
}

TEST_F(RecipeEntities, ImagesKeepTheirOrderAndGroupsDropUnknownRecipes)
{
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    auto *recipe = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
    std::vector<BRWImageEntity *> images;
    for (int i = 0; i < 3; ++i) {
        images.push_back(context->insert<BRWImageEntity>("BRWImageEntity"));
        recipe->addImagesObject(images.back());
    }
    // The index follows the order of adding, counted from 0.
    EXPECT_EQ(images[2]->index(), 2);
    // Removing the middle image renumbers the ones behind it: the last goes from index 2 to 1, and
    // the indexes stay without gaps.
    recipe->removeImagesObject(images[1]);
    EXPECT_EQ(recipe->orderedImages(), (std::vector<BRWImageEntity *> { images[0], images[2] }));
    EXPECT_EQ(images[2]->index(), 1);

    // The recipe gets its identity before the group is filled, because the group finds its recipes
    // by identity in the context and drops the keys it can't find.
    recipe->updateWithDictionaryRepresentation(Value::dictionary(
        { { "UUID", "C0000000-0000-4000-8000-000000000002" }, { "RecipeTitle", "Stout" } }));
    auto *group = context->insert<BRWGroupEntity>("BRWGroupEntity");
    group->updateWithDictionaryRepresentation(
        Value::dictionary({ { "UUID", "G1" }, { "GroupName", "Dark" }, { "Type", "Normal" },
            { "KeysOfContents",
                Value::array({ "C0000000-0000-4000-8000-000000000002", "NO-SUCH-RECIPE" }) } }),
        context);
    EXPECT_EQ(group->dictionaryRepresentation()["KeysOfContents"],
        Value::array({ "C0000000-0000-4000-8000-000000000002" }));
    EXPECT_EQ(group->summary().numberOfChildren(), 1);
    // A group update replaces everything: the missing type is cleared and the missing name reads
    // as empty. A recipe behaves differently and keeps its name when the title is missing.
    group->updateWithDictionaryRepresentation(Value::dictionary({ { "UUID", "G1" } }), context);
    EXPECT_FALSE(group->hasValue("type"));
    EXPECT_EQ(group->name(), "");
}

TEST_F(RecipeLibrary, ReadingReturnsAnUpgradedCopyAndUpdateStoresOnlyDifferences)
{
    Value recipe = recipes.createRecipe();
    const QString uuid = recipe["UUID"].toString();
    // Creating the recipe left an undo step; with the history cleared, canUndo() below reports
    // only what the updates do.
    undo().removeAllActions();

    Value read = recipes.recipeForUUID(uuid);
    ASSERT_TRUE(read.isDictionary());
    EXPECT_EQ(read["WortFermentability"].toString(), "Medium");
    read["Profile"].set("BoilDuration", 75); // as an older program stored it
    read = recipes.recipeForUUID(uuid);

    // Equal to the stored one: nothing stored, no undo group, the date kept.
    const Value before = recipes.recipeForUUID(uuid)["DateLastModified"];
    recipes.updateRecipe(recipes.recipeForUUID(uuid));
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(recipes.recipeForUUID(uuid)["DateLastModified"], before);

    // The change is made to a dictionary that was read, and updateRecipe is what stores it, as an
    // undo step of its own.
    read.set("Notes", "More late hops");
    recipes.updateRecipe(read);
    EXPECT_EQ(undo().undoActionName(), "Update Recipe");
    EXPECT_EQ(recipes.recipeForUUID(uuid)["Notes"].toString(), "More late hops");
    undo().undo();
    EXPECT_EQ(recipes.recipeForUUID(uuid)["Notes"].toString(), "");

    // A dictionary the upgrade changed is stored at its first update.
    BRWRecipeEntity *entity = BRWRecipeEntities::recipeWithUUID(uuid);
    // Writing through the entity bypasses the library, which leaves a stored recipe without
    // "WortFermentability", like one that has not been upgraded yet.
    Value old = entity->dictionaryRepresentation();
    old.remove("WortFermentability");
    entity->updateWithDictionaryRepresentation(old);
    // Drops whatever the direct write left in the history, so that the next check sees only the
    // update.
    undo().removeAllActions();
    // Reading adds the missing "Medium" to the copy, which then differs from the stored
    // dictionary, so passing it back unchanged still stores it.
    recipes.updateRecipe(recipes.recipeForUUID(uuid));
    EXPECT_TRUE(undo().canUndo());
    EXPECT_EQ(entity->dictionaryRepresentation()["WortFermentability"].toString(), "Medium");

    // An empty identity and an unknown one both give a null value.
    EXPECT_TRUE(recipes.recipeForUUID("").isNull());
    EXPECT_TRUE(recipes.recipeForUUID("C0000000-0000-4000-8000-0000000000FF").isNull());
}

TEST_F(RecipeLibrary, DuplicatingRecipesAndBatches)
{
    const Value mild = storedRecipe("Mild");
    const Value copy = recipes.duplicateItemWithUUID(mild["UUID"].toString(), "");
    EXPECT_EQ(copy["RecipeTitle"].toString(), "Mild-copy");
    EXPECT_NE(copy["UUID"], mild["UUID"]);
    // The suffix is added to whatever the title is, so a copy of a copy gets it twice.
    const Value copyOfCopy = recipes.duplicateItemWithUUID(copy["UUID"].toString(), "");
    EXPECT_EQ(copyOfCopy["RecipeTitle"].toString(), "Mild-copy-copy");
    EXPECT_EQ(undo().undoActionName(), "Duplicate Item");
    EXPECT_EQ(recipes.summaryForRecipeWithUUID(copy["UUID"].toString())->numberOfChildren(), 0);

    Value batch = batchCreation.addBatchToRecipeWithUUID(mild["UUID"].toString());
    batch["ModifiedRecipe"].set("HopIngredients", Value::array({ inventoryAddition("Fuggle") }));
    batch.set("AdjustedInventory", "1");
    recipes.updateBatch(batch);
    // The group named here doesn't exist and makes no difference for a batch: its copy goes under
    // the recipe that the original belongs to.
    const Value batchCopy = recipes.duplicateItemWithUUID(batch["UUID"].toString(), "ANY-GROUP");
    EXPECT_FALSE(batchCopy.contains("AdjustedInventory"));
    EXPECT_FALSE(batchCopy["ModifiedRecipe"]["HopIngredients"][0].contains("IngredientDeducted"));
    EXPECT_FALSE(batchCopy["ModifiedRecipe"]["HopIngredients"][0].contains("Batches"));
    EXPECT_EQ(
        recipes.parentRecipeUUIDForBatchWithUUID(batchCopy["UUID"].toString()), mild["UUID"].toString());
    EXPECT_EQ(recipes.batchSummariesForRecipeWithUUID(mild["UUID"].toString())->size(), 2u);

    // Calls that find no item return null and must not leave an empty step in the history.
    const int undoable = undo().undoCount();
    EXPECT_TRUE(recipes.duplicateItemWithUUID("C0000000-0000-4000-8000-0000000000FF", "").isNull());
    EXPECT_TRUE(recipes.promoteBatchWithUUID("C0000000-0000-4000-8000-0000000000FF", "").isNull());
    EXPECT_EQ(undo().undoCount(), undoable);
}

TEST_F(RecipeLibrary, PromotingABatchMakesItsRecipeAndMovesTheBatch)
{
    const Value bitter = storedRecipe("Bitter");
    // This first batch stays with its recipe. It makes the next one number 2 and shows later that
    // only the promoted batch moves.
    batchCreation.addBatchToRecipeWithUUID(bitter["UUID"].toString());
    Value batch = batchCreation.addBatchToRecipeWithUUID(bitter["UUID"].toString());
    EXPECT_EQ(batch["BatchTitle"].toString(), "Batch 2 of Bitter");
    EXPECT_EQ(undo().undoActionName(), "Add Batch");
    batch["ModifiedRecipe"].set("HopIngredients", Value::array({ inventoryAddition("Goldings") }));
    batch.set("AdjustedInventory", "1");
    batch.set("TastingNotes", "Grassy");
    recipes.updateBatch(batch);

    // Promotion turns the batch's modified recipe into a recipe of its own and moves the batch
    // there, all of it as one undo step.
    const Value promoted = recipes.promoteBatchWithUUID(batch["UUID"].toString(), "");
    EXPECT_EQ(undo().undoActionName(), "Promote Batch");
    EXPECT_EQ(promoted["RecipeTitle"].toString(), "Promoted from Batch 2 of Bitter");
    // The new recipe is cleared of the deduction marks, while the moved batch below keeps them,
    // together with "AdjustedInventory", because its ingredients really were taken from the
    // inventory.
    EXPECT_FALSE(promoted["HopIngredients"][0].contains("IngredientDeducted"));
    const std::vector<BRWSummary> moved
        = *recipes.batchSummariesForRecipeWithUUID(promoted["UUID"].toString());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NE(moved[0].uuid(), batch["UUID"].toString()); // the batch has a new identity
    const Value kept = recipes.batchWithUUID(moved[0].uuid());
    EXPECT_EQ(kept["TastingNotes"].toString(), "Grassy");
    EXPECT_EQ(kept["AdjustedInventory"].toString(), "1");
    EXPECT_EQ(kept["ModifiedRecipe"]["HopIngredients"][0]["IngredientDeducted"].toString(), "1");
    // Two batches less the promoted one: the batch is moved and not copied.
    EXPECT_EQ(recipes.batchSummariesForRecipeWithUUID(bitter["UUID"].toString())->size(), 1u);
}

TEST_F(RecipeLibrary, BatchListsAndReads)
{
    const Value recipe = storedRecipe("Porter");
    Value older = batchCreation.addBatchToRecipeWithUUID(recipe["UUID"].toString());
    // The two dates are set far apart, so the order of the lists below rests on the brewing date.
    older.set("DateBrewed", Value::date(700000000));
    recipes.updateBatch(older);
    Value newer = batchCreation.addBatchToRecipeWithUUID(recipe["UUID"].toString());
    newer.set("DateBrewed", Value::date(800000000));
    recipes.updateBatch(newer);

    // The two lists run in opposite directions: all batches come newest first, the batches of one
    // recipe oldest first.
    EXPECT_EQ(names(recipes.allBatchSummariesNewestFirst()),
        QStringList({ "Batch 2 of Porter", "Batch 1 of Porter" }));
    EXPECT_EQ(names(*recipes.batchSummariesForRecipeWithUUID(recipe["UUID"].toString())),
        QStringList({ "Batch 1 of Porter", "Batch 2 of Porter" }));
    // Strictly later than the date: the batch brewed at it is left out.
    EXPECT_EQ(recipes.batchesNewestFirstSinceDate(Value::date(700000000)).size(), 1);
    // An unknown recipe gives no list at all, which callers can tell apart from a recipe with an
    // empty list.
    EXPECT_FALSE(recipes.batchSummariesForRecipeWithUUID("C0000000-0000-4000-8000-0000000000FF").has_value());

    // A batch without "Actuals" reads as gone.
    BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(older["UUID"].toString());
    Value stripped = entity->dictionaryRepresentation();
    stripped.remove("Actuals");
    entity->updateWithDictionaryRepresentation(stripped);
    EXPECT_TRUE(recipes.batchWithUUID(older["UUID"].toString()).isNull());

    recipes.removeBatchWithUUID(newer["UUID"].toString());
    EXPECT_EQ(undo().undoActionName(), "Delete Batch");
    // The remaining child is the batch without "Actuals". It can't be read any more, but its
    // entity still exists and is counted.
    EXPECT_EQ(recipes.summaryForRecipeWithUUID(recipe["UUID"].toString())->numberOfChildren(), 1);
}

TEST_F(RecipeGroups, GroupsAndTheLibraryPseudoGroup)
{
    const BRWSummary first = recipeGroups.createGroup();
    const BRWSummary second = recipeGroups.createGroup();
    EXPECT_EQ(first.name(), "New Group");
    EXPECT_EQ(second.name(), "New Group");
    EXPECT_NE(first.uuid(), second.uuid());
    EXPECT_EQ(undo().undoActionName(), "Add Group");

    const int undoable = undo().undoCount();
    // A summary that equals the stored group stores nothing and adds no undo step.
    recipeGroups.updateGroup(first);
    EXPECT_EQ(undo().undoCount(), undoable);
    // The identity picks the group and the name in the summary becomes its new name.
    recipeGroups.updateGroup(BRWSummary("Lagers", first.uuid(), 0));
    EXPECT_EQ(recipeGroups.groupForUUID(first.uuid())["GroupName"].toString(), "Lagers");

    const Value pils = storedRecipe("Pils");
    const Value helles = storedRecipe("Helles");
    // The unknown key is dropped, and the list comes back sorted by name, although "Pils" is given
    // first.
    recipeGroups.replaceRecipesInGroupWithUUID(
        first.uuid(), { pils["UUID"].toString(), helles["UUID"].toString(), "NOPE" });
    EXPECT_EQ(names(*recipes.summariesForAllRecipesInGroupWithUUID(first.uuid())),
        QStringList({ "Helles", "Pils" }));
    EXPECT_EQ(names(*recipes.summariesForAllRecipesInGroupWithUUID("")), QStringList({ "Helles", "Pils" }));
    // An unknown group gives no value, unlike a known group without recipes, whose list is present
    // and empty.
    EXPECT_FALSE(recipes.summariesForAllRecipesInGroupWithUUID("NO-SUCH-GROUP").has_value());
    EXPECT_EQ(recipeGroups.summaryForLibraryGroup().uuid(), "");
    EXPECT_EQ(recipeGroups.summaryForLibraryGroup().name(), "Library");
    // The library counts its recipes, two here, and not the groups.
    EXPECT_EQ(recipeGroups.summaryForLibraryGroup().numberOfChildren(), 2);
    EXPECT_EQ(names(recipeGroups.summariesForAllGroups()), QStringList({ "Lagers", "New Group" }));

    // With a group named, the recipe only leaves that group; it remains in the library and can be
    // added again by its identity.
    recipes.removeRecipeWithUUID(pils["UUID"].toString(), first.uuid());
    EXPECT_EQ(names(*recipes.summariesForAllRecipesInGroupWithUUID(first.uuid())), QStringList({ "Helles" }));
    recipeGroups.addRecipeWithUUID(pils["UUID"].toString(), first.uuid());
    // An empty list clears the group and keeps the group itself.
    recipeGroups.replaceRecipesInGroupWithUUID(first.uuid(), {});
    EXPECT_TRUE(recipes.summariesForAllRecipesInGroupWithUUID(first.uuid())->empty());

    // Deleting a group leaves its recipes in the library.
    recipeGroups.replaceRecipesInGroupWithUUID(first.uuid(), { pils["UUID"].toString() });
    recipeGroups.deleteGroupWithUUID(first.uuid());
    EXPECT_TRUE(recipeGroups.groupForUUID(first.uuid()).isNull());
    EXPECT_EQ(recipes.summariesForAllRecipes().size(), 2u);
    // Undoing the deletion restores the group together with its contents.
    undo().undo();
    EXPECT_EQ(names(*recipes.summariesForAllRecipesInGroupWithUUID(first.uuid())), QStringList({ "Pils" }));
}

TEST_F(RecipeGroups, RemovingItemsFromTheLibraryOrFromAGroup)
{
    const BRWSummary group = recipeGroups.createGroup();
    const Value ale = storedRecipe("Ale");
    const Value stout = storedRecipe("Stout");
    const Value batch = batchCreation.addBatchToRecipeWithUUID(stout["UUID"].toString());
    recipeGroups.replaceRecipesInGroupWithUUID(
        group.uuid(), { ale["UUID"].toString(), stout["UUID"].toString() });

    // From a group: recipes leave the group, batches leave the store; one undo action.
    const int undoable = undo().undoCount();
    // The same call treats the two kinds differently: the ale only leaves the group, while the
    // batch is deleted, since a batch isn't a member of a group. Both changes form one undo step.
    recipeGroups.removeItems({ ale["UUID"].toString(), batch["UUID"].toString() }, group.uuid());
    EXPECT_EQ(undo().undoCount(), undoable + 1);
    EXPECT_EQ(undo().undoActionName(), "Delete Recipes and Batches");
    EXPECT_EQ(names(*recipes.summariesForAllRecipesInGroupWithUUID(group.uuid())), QStringList({ "Stout" }));
    EXPECT_FALSE(recipes.recipeForUUID(ale["UUID"].toString()).isNull());
    EXPECT_TRUE(recipes.batchWithUUID(batch["UUID"].toString()).isNull());
    undo().undo();
    EXPECT_FALSE(recipes.batchWithUUID(batch["UUID"].toString()).isNull());

    // From the library: a recipe goes with its batches, and the question before says how many.
    const QString ales = ale["UUID"].toString(), stouts = stout["UUID"].toString();
    // The stout now has two batches, this one and the one the undo restored, and the counts below
    // build on that.
    batchCreation.addBatchToRecipeWithUUID(stouts);
    // Within a group recipes are only taken out, so no batch would be deleted.
    EXPECT_EQ(recipeGroups.batchesDeletedWith({ stouts }, group.uuid()), 0);
    // From the library the stout takes both of its batches with it and the ale has none, which
    // gives 2.
    EXPECT_EQ(recipeGroups.batchesDeletedWith({ ales, stouts }, ""), 2);
    // One of the stout's two batches is itself among the chosen items, so only the other is
    // counted as going along with the recipe.
    EXPECT_EQ(recipeGroups.batchesDeletedWith({ stouts, batch["UUID"].toString() }, ""), 1);
    recipeGroups.removeItems({ stout["UUID"].toString() }, "");
    EXPECT_TRUE(recipes.recipeForUUID(stout["UUID"].toString()).isNull());
    EXPECT_TRUE(recipes.batchWithUUID(batch["UUID"].toString()).isNull());
    // A recipe deleted from the library also disappears from the groups that held it.
    EXPECT_EQ(names(*recipes.summariesForAllRecipesInGroupWithUUID(group.uuid())), QStringList({ "Ale" }));

    // Without a group identity the recipe is deleted from the store, so the group's stored keys
    // become empty too.
    recipes.removeRecipeWithUUID(ale["UUID"].toString());
    EXPECT_EQ(undo().undoActionName(), "Remove Recipe");
    EXPECT_TRUE(recipes.summariesForAllRecipes().empty());
    EXPECT_TRUE(recipeGroups.groupForUUID(group.uuid())["KeysOfContents"].isEmpty());
}

// The newest recipes removed after the store is opened again (their batches go with them) leave
// their identities behind; recipes and batches made afterwards get their own.
TEST_F(RecipeGroups, CreatingAfterRemovingTheNewestRecipesOfAReopenedStore)
{
    storedRecipe("Ale");
    const Value stout = storedRecipe("Stout");
    const Value porter = storedRecipe("Porter");
    batchCreation.addBatchToRecipeWithUUID(stout["UUID"].toString());
    batchCreation.addBatchToRecipeWithUUID(porter["UUID"].toString());
    // Dropping the open model makes the next request for a context open the store again. The
    // dictionaries read earlier remain usable, and only their identities are needed from here on.
    BRWCoreDataModel::sharedInstance().resetForTesting();
    ASSERT_NE(BRWCoreDataModel::sharedInstance().mainObjectContext(), nullptr);

    recipeGroups.removeItems({ stout["UUID"].toString(), porter["UUID"].toString() }, "");
    const Value mild = storedRecipe("Mild");
    const Value batch = batchCreation.addBatchToRecipeWithUUID(mild["UUID"].toString());
    EXPECT_EQ(names(recipes.summariesForAllRecipes()), QStringList({ "Ale", "Mild" }));
    EXPECT_FALSE(recipes.recipeForUUID(mild["UUID"].toString()).isNull());
    // The new batch has to belong to the new recipe and not to one of the deleted ones.
    EXPECT_EQ(recipes.parentRecipeUUIDForBatchWithUUID(batch["UUID"].toString()), mild["UUID"].toString());
    // Only the batch of the new recipe is left, since the two earlier ones went with their
    // recipes.
    EXPECT_EQ(recipes.allBatchSummariesNewestFirst().size(), 1u);
}

TEST_F(RecipeGroups, RestoringAGroupRecord)
{
    const Value ale = storedRecipe("Ale");
    const Value record
        = Value::dictionary({ { "UUID", "D0000000-0000-4000-8000-000000000001" }, { "GroupName", "Saved" },
            { "Type", "Normal" }, { "KeysOfContents", Value::array({ ale["UUID"] }) } });
    recipeGroups.restoreGroup(record);
    // Restoring the same record again finds the group by its identity and updates it, so there is
    // still one group with one recipe.
    recipeGroups.restoreGroup(record);
    EXPECT_EQ(undo().undoActionName(), "Restore Group");
    ASSERT_EQ(recipeGroups.summariesForAllGroups().size(), 1u);
    EXPECT_EQ(recipeGroups.summariesForAllGroups()[0].numberOfChildren(), 1);
}
