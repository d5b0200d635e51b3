// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStoreFixture.h"

#include "calculations/RecipeRecalculation.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/RecipeStoreImport.h"
#include "store/BRWCoreDataModel.h"
#include "store/EasyFetching.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace
{

using RecipeImport = RecipeStoreTest;

// Whole recipe libraries are imported here from dictionaries, from files and from the shipped
// examples, and the resulting store is checked. A test hands one of the import calls to runImport,
// which runs the main queue until it is empty and returns what the callbacks reported; only then
// are recipes, batches and groups read back. Imports match entries by identity, so importing the
// same data again updates what is there and keeps the brewer's own batches and pictures. Entries
// that can't be read are skipped and counted, and an import leaves nothing to undo.
const char *kStoredProfile = "F0000000-0000-4000-8000-000000000001";

// The number is padded with zeros to 12 decimal digits, so 7 gives
// F1000000-0000-4000-8000-000000000007, an identity of the usual length.
QString recipeUUID(int i)
{
    return QStringLiteral("F1000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Builds a new value on each call, which matters because an import takes the batches out of the
// dictionary it is given. Recipe 0 has its own profile, recipe 1 has a batch but no profile, and
// recipe 2 has neither.
Value storeOfThree()
{
    Value recipes = Value::array();
    for (int i = 0; i < 3; ++i)
        recipes.append(Value::dictionary(
            { { "UUID", recipeUUID(i) }, { "RecipeTitle", QStringLiteral("Imported %1").arg(i) } }));
    // The empty identity marks a profile that belongs to this recipe alone and refers to no stored
    // one.
    recipes[0].set("Profile",
        Value::dictionary({ { "UUID", "" }, { "ProfileName", "Mine" }, { "BoilDuration", "75" } }));
    // The batch's profile carries the identity of the stored profile but another name, so the
    // import finds the two unlike and has to make a specific one.
    recipes[1].set("Batches",
        Value::array({ Value::dictionary({ { "UUID", "F2000000-0000-4000-8000-000000000001" },
            { "BatchTitle", "First brew" }, { "Actuals", Value::dictionary() },
            { "SpargeMethod", "Fly Sparge" }, { "WaterGrainRatio", "3.1" }, { "MTThermalMass", "0.4" },
            { "ModifiedRecipe",
                Value::dictionary({ { "Profile",
                    Value::dictionary(
                        { { "UUID", kStoredProfile }, { "ProfileName", "Changed" } }) } }) } }) }));
    // "NOPE" matches no recipe, so the stored group should hold two of these three keys.
    const Value groups
        = Value::array({ Value::dictionary({ { "UUID", "F3000000-0000-4000-8000-000000000001" },
            { "GroupName", "Imported" }, { "Type", "Normal" },
            { "KeysOfContents", Value::array({ recipeUUID(0), recipeUUID(2), "NOPE" }) } }) });
    return Value::dictionary({ { "Recipes", recipes }, { "Groups", groups } });
}

// What one import reported: the progress values in the order they came, and how often completion
// and the reload notification arrived.
struct ImportRun {
    std::vector<float> progress;
    int completions = 0;
    int reloads = 0;
};

// Takes the import call as a function, so dictionary, file and example imports all run under the
// same observation. It returns only after the main queue is empty.
ImportRun runImport(BRWRecipes &recipes,
    const std::function<void(RecipeStoreImport::ProgressHandler, RecipeStoreImport::CompletionHandler)>
        &start)
{
    ImportRun run;
    // Only the address of this variable is used, as the key under which the observer is added and
    // later removed.
    int owner = 0;
    // Registered before the import starts, so that no early reload notification is missed.
    NotificationCenter::defaultCenter().addObserver(
        &owner, CoreDataModelReloadNowNotification, nullptr, [&](const Notification &) { ++run.reloads; });
    start([&](float done) { run.progress.push_back(done); }, [&] { ++run.completions; });
    // The handlers write to local variables by reference, so the function must not return while an
    // operation that calls them is still waiting.
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    // The observer also refers to a local variable; left registered, it would be called after that
    // variable is gone.
    NotificationCenter::defaultCenter().removeObserver(&owner);
    return run;
}

// Counts entities in the store itself instead of looking them up by identity, so two entities with
// the same identity would show.
int count(const char *entity)
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext()->count(entity);
}

} // namespace

TEST_F(RecipeImport, ImportsRecipesBatchesAndGroupsWithProgressAndNoUndo)
{
    // Only one profile identity is known; any other gives a null value, as for a profile that
    // isn't stored.
    BRWRecipeServices::current().profileWithUUID = [](const QString &uuid) {
        return uuid == kStoredProfile
            ? Value::dictionary({ { "UUID", kStoredProfile }, { "ProfileName", "Stored" } })
            : Value();
    };
    BRWRecipeServices::current().tempProfile = [] { return Value::dictionary({ { "BoilDuration", "60" } }); };
    // Similar means equal here, so the batch's "Changed" profile can't pass for the "Stored" one.
    BRWRecipeServices::current().isProfileSimilar = [](const Value &a, const Value &b) { return a == b; };
    const Value before = Value::now();
    const Value store = storeOfThree();
    const ImportRun run = runImport(recipes, [&](auto progress, auto done) {
        recipes.recipeStoreImport().unbundleRecipesFromDictionary(store, progress, done);
    });
    // Progress is reported once per recipe, as the share done so far: 1/3, 2/3, 1. The group adds
    // no step of its own.
    ASSERT_EQ(run.progress.size(), 3u);
    EXPECT_FLOAT_EQ(run.progress[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(run.progress[1], 2.0f / 3);
    EXPECT_FLOAT_EQ(run.progress[2], 1.0f);
    EXPECT_EQ(run.completions, 1);
    EXPECT_GE(run.reloads, 1);
    EXPECT_FALSE(undo().canUndo());
    // The import removed the batches from the caller's own dictionary, so a store value can't be
    // imported a second time with the same result.
    EXPECT_FALSE(store["Recipes"][1].contains("Batches"));
    EXPECT_EQ(recipes.recipeStoreImport().importOp()->skippedEntries(), 0);

    // Profiles: kept when the recipe's own, made specific when missing or no longer like the stored one.
    EXPECT_EQ(recipes.recipeForUUID(recipeUUID(0))["Profile"]["ProfileName"].toString(), "Mine");
    const Value made = recipes.recipeForUUID(recipeUUID(2))["Profile"];
    EXPECT_EQ(made["ProfileName"].toString(), "Specific to this recipe");
    EXPECT_EQ(made["UUID"].toString(), "");
    const Value batch = recipes.batchWithUUID("F2000000-0000-4000-8000-000000000001");
    ASSERT_TRUE(batch.isDictionary());
    const Value batchProfile = batch["ModifiedRecipe"]["Profile"];
    EXPECT_EQ(batchProfile["ProfileName"].toString(), "Specific to this recipe");
    // The sparge method and the ratio were set on the batch, not in its profile; the newly made
    // profile takes them over.
    EXPECT_EQ(batchProfile["PreferredSpargeMethod"].toString(), "Fly Sparge");
    EXPECT_EQ(batchProfile["WaterGrainRatio"].toString(), "3.1");
    EXPECT_EQ(recipes.parentRecipeUUIDForBatchWithUUID(batch["UUID"].toString()), recipeUUID(1));

    const Value group = recipeGroups.groupForUUID("F3000000-0000-4000-8000-000000000001");
    EXPECT_EQ(group["KeysOfContents"].size(), 2);
    // The margin of 1 lets a date pass that was rounded down when stored.
    EXPECT_GE(group["DateLastModified"].dateValue(), before.dateValue() - 1);

    // The same store again leaves one entity per identity.
    runImport(recipes, [&](auto progress, auto done) {
        recipes.recipeStoreImport().unbundleRecipesFromDictionary(storeOfThree(), progress, done);
    });
    EXPECT_EQ(count("BRWRecipeEntity"), 3);
    EXPECT_EQ(count("BRWRecipeBatchEntity"), 1);
    EXPECT_EQ(count("BRWGroupEntity"), 1);
}

TEST_F(RecipeImport, ReimportingAStoreKeepsTheBrewersBatchesAndPictures)
{
    runImport(recipes, [&](auto progress, auto done) {
        recipes.recipeStoreImport().unbundleRecipesFromDictionary(storeOfThree(), progress, done);
    });
    // The brewer brews recipe 0 and photographs it and its batch; recipe 1's imported batch gets
    // a picture too.
    const QString brewed = batchCreation.addBatchToRecipeWithUUID(recipeUUID(0))["UUID"].toString();
    const QString importedBatch = QStringLiteral("F2000000-0000-4000-8000-000000000001");
    // At 40 x 30 the picture is below both size limits, so it has to come back in the same size.
    QImage photo(40, 30, QImage::Format_ARGB32);
    photo.fill(Qt::darkYellow);
    for (const QString &owner : { recipeUUID(0), brewed, importedBatch })
        ASSERT_TRUE(recipeImages.addThumbnailImage(photo, photo, owner)) << owner.toStdString();

    // Built anew, since the first import emptied its own copy of batches. The changed title shows
    // that the recipe's data is replaced while what hangs on it stays.
    Value store = storeOfThree();
    store["Recipes"][0].set("RecipeTitle", "Imported again");
    runImport(recipes, [&](auto progress, auto done) {
        recipes.recipeStoreImport().unbundleRecipesFromDictionary(store, progress, done);
    });

    EXPECT_EQ(count("BRWRecipeEntity"), 3);
    // One batch comes from the imported data, and the other is the brewer's own, which the
    // imported data doesn't mention.
    EXPECT_EQ(count("BRWRecipeBatchEntity"), 2);
    EXPECT_EQ(count("BRWImageEntity"), 3);
    EXPECT_EQ(recipes.recipeForUUID(recipeUUID(0))["RecipeTitle"].toString(), "Imported again");
    EXPECT_EQ(recipes.parentRecipeUUIDForBatchWithUUID(brewed), recipeUUID(0));
    EXPECT_EQ(recipes.parentRecipeUUIDForBatchWithUUID(importedBatch), recipeUUID(1));
    for (const QString &owner : { recipeUUID(0), brewed, importedBatch }) {
        ASSERT_EQ(recipeImages.orderedImageDataForItemWithUUID(owner).size(), 1u) << owner.toStdString();
        EXPECT_EQ(recipeImages.largeImageAtIndex(0, owner).size(), QSize(40, 30));
    }
    // The recipe is still in its group.
    EXPECT_EQ(recipes.summariesForAllRecipesInGroupWithUUID("F3000000-0000-4000-8000-000000000001")
                  .value_or(std::vector<BRWSummary>())
                  .size(),
        2u);
}

TEST_F(RecipeImport, UnreadableEntriesAreSkippedAndCounted)
{
    // Five things can't be read: the text, the number 42, the batch list that is a text, the
    // "junk" batch and the group entry 7. Recipes, batches and groups that merely lack an identity
    // are still stored.
    Value store = Value::dictionary(
        { { "Recipes",
              Value::array({ "not a recipe", 42,
                  Value::dictionary({ { "RecipeTitle", "No identity" }, { "Batches", "not a list" } }),
                  Value::dictionary({ { "UUID", recipeUUID(7) }, { "RecipeTitle", "Good" },
                      { "Batches",
                          Value::array({ "junk",
                              Value::dictionary({ { "BatchTitle", "Kept" },
                                  { "Actuals", Value::dictionary() } }) }) } }) }) },
            { "Groups", Value::array({ 7, Value::dictionary({ { "GroupName", "No identity" } }) }) } });
    const ImportRun run = runImport(recipes, [&](auto progress, auto done) {
        recipes.recipeStoreImport().unbundleRecipesFromDictionary(store, progress, done);
    });
    EXPECT_EQ(run.completions, 1);
    // Skipped entries count as progress too, so the four entries of the recipe list give four
    // reports.
    EXPECT_EQ(run.progress.size(), 4u);
    EXPECT_EQ(recipes.recipeStoreImport().importOp()->skippedEntries(), 5);
    EXPECT_EQ(count("BRWRecipeEntity"), 2);
    EXPECT_EQ(count("BRWRecipeBatchEntity"), 1);
    EXPECT_EQ(count("BRWGroupEntity"), 1);
    EXPECT_EQ(recipes.summariesForAllRecipes().size(), 2u);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(RecipeImport, MissingOrBrokenFilesImportNothingAndStillFinish)
{
    const QString broken = QDir::temp().filePath("zymora-broken-recipes.plist");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text stops inside open elements, so the file exists but can't be parsed.
    file.write("<plist><dict><key>Recipes</key><array><dict>");
    // Closed first, so that the import reads the complete text from disk.
    file.close();
    for (const QString &path : { QStringLiteral("/nonexistent/Recipes.plist"), broken }) {
        const ImportRun run = runImport(recipes, [&](auto progress, auto done) {
            recipes.recipeStoreImport().unbundleRecipesFrom(path, progress, done);
        });
        // No recipe means no progress report, but completion still comes exactly once; a caller
        // waiting for it would otherwise never go on.
        EXPECT_TRUE(run.progress.empty());
        EXPECT_EQ(run.completions, 1);
        EXPECT_GE(run.reloads, 1);
    }
    QFile::remove(broken);
    EXPECT_EQ(count("BRWRecipeEntity"), 0);
}

TEST_F(RecipeImport, TheShippedExamplesImportWhole)
{
    const ImportRun run = runImport(recipes, [&](auto progress, auto done) {
        recipes.recipeStoreImport().unbundleExamplesWithProgressHandler(progress, done);
    });
    EXPECT_EQ(run.completions, 1);
    EXPECT_EQ(recipes.recipeStoreImport().importOp()->skippedEntries(), 0);
    const std::vector<BRWSummary> all = recipes.summariesForAllRecipes();
    EXPECT_GE(all.size(), 6u);
    EXPECT_LE(all.size(), 10u);
    EXPECT_GE(recipeGroups.summariesForAllGroups().size(), 2u);
    for (const BRWSummary &group : recipeGroups.summariesForAllGroups())
        EXPECT_GT(group.numberOfChildren(), 0) << group.name().toStdString();
    for (const BRWSummary &row : all) {
        const Value recipe = recipes.recipeForUUID(row.uuid());
        ASSERT_TRUE(recipe.isDictionary()) << row.name().toStdString();
        EXPECT_GT(recipe["FermentableIngredients"].size(), 0);
        EXPECT_GT(recipe["HopIngredients"].size(), 0);
        EXPECT_EQ(recipe["YeastIngredients"].size(), 1);
        EXPECT_GT(recipe["ExpectedOriginalGravity"].doubleValue(), 1.030);
        // Stored with the program's own figures: working them out again changes none.
        Value again = recipe.mutableCopy();
        RecipeRecalculation::recalculateBeerRecipe(again);
        // The figures are compared as text, so a change in their formatting fails here as well as
        // a change in value.
        for (const char *key : { "ExpectedOriginalGravity", "ExpectedIBU", "ExpectedColor", "ExpectedABV" })
            EXPECT_EQ(again[key].toString(), recipe[key].toString())
                << row.name().toStdString() << " " << key;
    }
    const std::vector<BRWSummary> batches = recipes.allBatchSummariesNewestFirst();
    // Stops the test on an empty list, since front() below needs at least one element.
    ASSERT_FALSE(batches.empty());
    const Value brewed = recipes.batchWithUUID(batches.front().uuid())["ModifiedRecipe"];
    Value again = brewed.mutableCopy();
    RecipeRecalculation::recalculateBeerRecipe(again);
    EXPECT_EQ(again["ExpectedOriginalGravity"].toString(), brewed["ExpectedOriginalGravity"].toString());
}
