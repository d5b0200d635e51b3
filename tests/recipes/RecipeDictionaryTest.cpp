// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStandIns.h"

#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeDictionary.h"

#include <gtest/gtest.h>

namespace
{

class RecipeDictionaries : public ::testing::Test
{
protected:
    // Installing anew for each test also undoes what an earlier test replaced, such as the water
    // set or the mash schedule lookup.
    void SetUp() override { RecipeStandIns::install(); }
    void TearDown() override { BRWRecipeServices::reset(); }
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    BRWBatchCreation &batchCreation = recipes.batchCreation();
};

// The amount is passed as text, the form in which recipes hold it. The Name key is written even
// when no name is given.
Value addition(const QString &when, const QString &amount, const QString &name = {})
{
    return Value::dictionary({ { "When", when }, { "Amount", amount }, { "Name", name } });
}

// Keeps the array's order, so one list comparison checks both which additions remain and how they
// are sorted.
QStringList names(const Value &additions)
{
    QStringList out;
    for (const Value &a : additions.items())
        out << a["Name"].toString();
    return out;
}

} // namespace

TEST_F(RecipeDictionaries, NewRecipeTakesItsDefaultsFromTheProfileAndLibraries)
{
    const Value recipe = RecipeDictionary::emptyRecipe();
    EXPECT_EQ(recipe["RecipeTitle"].toString(), "New Recipe");
    EXPECT_EQ(recipe["StyleUUID"].toString(), "");
    // A new recipe starts at 1, whereas upgrading a recipe that lacks the key writes 0, so the two
    // kinds stay distinguishable.
    EXPECT_EQ(recipe["StyleGuidelinesSource"].intValue(), 1);
    EXPECT_EQ(recipe["Profile"], RecipeStandIns::profile());
    // Volumes are text with six decimals. A change of format would fail here even if the number
    // stayed equal.
    EXPECT_EQ(recipe["PreBoilWortVolume"].toString(), "27000.000000");
    EXPECT_EQ(recipe["FinalWortVolume"].toString(), "23000.000000");
    EXPECT_EQ(recipe["FinalBatchVolume"].toString(), "20000.000000");
    EXPECT_EQ(recipe["ExpectedOriginalGravity"].toString(), "1.000");
    EXPECT_EQ(recipe["ExpectedIBU"].toString(), "0.0");
    EXPECT_EQ(recipe["HopIngredients"], Value::array());
    EXPECT_EQ(recipe["TargetWaterProfileUsedUUID"].toString(), RecipeStandIns::kAlphaWaterUUID);
    EXPECT_EQ(recipe["BaseWaterProfileUsedUUID"].toString(), RecipeStandIns::kAlphaWaterUUID);
    EXPECT_EQ(recipe["WaterProfileUsed"].toString(), "Alpha Soft");
    EXPECT_EQ(recipe["NaHCO3InGrammes"].toString(), "0.0");
    EXPECT_EQ(recipe["MashpH"].toString(), "5.2");
    EXPECT_EQ(recipe["MashSchedule"]["ScheduleName"].toString(), "Single Infusion");
    EXPECT_EQ(recipe["MashType"].toString(), "Full Mash");
    EXPECT_EQ(recipe["MashEfficiency"].toString(), "72.000000");
    EXPECT_EQ(recipe["BoilDuration"].toString(), "60");
    EXPECT_EQ(recipe["Conditioning"].toString(), "Lagered for 4 weeks");
    // 36 characters is a UUID's 32 hex digits and four hyphens, without the braces that Qt adds by
    // default.
    EXPECT_EQ(recipe["UUID"].toString().size(), 36);
    EXPECT_TRUE(recipe["DateLastModified"].isDate());
    EXPECT_EQ(recipe["SteepTemperature"].toString(), "80");
    // A new recipe is therefore not yet at the latest version: the first upgrade adds this key and
    // returns false.
    EXPECT_FALSE(recipe.contains("WortFermentability"));

    // The profile is a copy: changing the recipe's leaves the library's as it was.
    recipe["Profile"].set("ProfileName", "Changed");
    EXPECT_EQ(RecipeStandIns::profile()["ProfileName"].toString(), "Home Brewery");
}

TEST_F(RecipeDictionaries, NewRecipeWithoutWatersOrScheduleGetsThePlaceholders)
{
    RecipeStandIns::install(false);
    // A null Value stands for a schedule that can't be found. This must follow install(), which
    // sets up the services being overridden here.
    BRWRecipeServices::current().mashScheduleWithUUID = [](const QString &) { return Value(); };
    Value recipe = RecipeDictionary::emptyRecipe();
    EXPECT_EQ(recipe["WaterProfileUsed"].toString(), " No Water Profile Chosen");
    // The keys are left out rather than written empty, and the upgrade further down fills them
    // once there are waters to choose from.
    EXPECT_FALSE(recipe.contains("TargetWaterProfileUsedUUID"));
    EXPECT_FALSE(recipe.contains("BaseWaterProfileUsedUUID"));
    // A schedule that isn't found still gives a dictionary with an empty Steps array, so a reader
    // of the recipe meets the usual shape and not a null.
    EXPECT_EQ(recipe["MashSchedule"],
        Value::dictionary({ { "ScheduleName", "" }, { "UUID", "" }, { "Steps", Value::array() } }));

    // Waters added later: the upgrade fills both keys with the first water in name order.
    RecipeStandIns::install(true);
    RecipeDictionary::ensureRecipeLatestVersion(recipe);
    EXPECT_EQ(recipe["TargetWaterProfileUsedUUID"].toString(), RecipeStandIns::kAlphaWaterUUID);
    EXPECT_EQ(recipe["BaseWaterProfileUsedUUID"].toString(), RecipeStandIns::kAlphaWaterUUID);
}

TEST_F(RecipeDictionaries, NewBatchCopiesTheStoredRecipeTwiceAndCountsItsBatches)
{
    // The defaults are process-wide, so the key is removed again at the end of the test. This one
    // value supplies both temperatures expected in the actuals, as "20.000000".
    UserDefaults::standard().set("HydrometerCalibrationTemp", 20);
    Value stored = RecipeDictionary::emptyRecipe();
    stored.set("FermentableIngredients",
        Value::array({ Value::dictionary(
            { { "Ingredient", "Maris Otter" }, { "Amount", "4000.0" }, { "Description", "Malty" } }) }));
    // The last argument is the number of batches that already exist; the title takes the next one,
    // so 2 gives "Batch 3".
    const Value batch = batchCreation.emptyBatchFromStoredRecipe(stored, "Pale Ale", 2);
    EXPECT_EQ(batch["BatchTitle"].toString(), "Batch 3 of Pale Ale");
    EXPECT_EQ(batch["ModifiedRecipe"], batch["OriginalRecipe"]);
    // Equal content is not enough: if both keys held one container, editing the brewed recipe
    // would also rewrite the record of the original.
    EXPECT_FALSE(batch["ModifiedRecipe"].isSameContainer(batch["OriginalRecipe"]));
    EXPECT_EQ(batch["ModifiedRecipe"]["FermentableIngredients"][0]["Description"].toString(), "Malty");
    // A subscript gives access to the shared container, so set() changes the batch itself although
    // the variable is const. The original must still read "4000.0" afterwards.
    batch["ModifiedRecipe"]["FermentableIngredients"][0].set("Amount", "1.0");
    EXPECT_EQ(batch["OriginalRecipe"]["FermentableIngredients"][0]["Amount"].toString(), "4000.0");

    const Value actuals = batch["Actuals"];
    EXPECT_EQ(actuals["FinalWortVolume"].toString(), "23000.000000");
    EXPECT_DOUBLE_EQ(actuals["OG"].doubleValue(), 1.0);
    EXPECT_DOUBLE_EQ(actuals["ABV"].doubleValue(), 0.0);
    EXPECT_EQ(actuals["OGTemp"].toString(), "20.000000");
    EXPECT_EQ(actuals["HydrometerCalibratedAt"].toString(), "20.000000");
    EXPECT_EQ(batch["SpargeMethod"].toString(), "Batch Sparge");
    EXPECT_EQ(batch["RoomTemperature"].toString(), "15.0");
    EXPECT_EQ(batch["AdjustedInventory"].toString(), "0");
    EXPECT_EQ(batch["TastingNotes"].toString(), "");
    // The batch passed the repair: the style guideline number became text.
    EXPECT_EQ(batch["ModifiedRecipe"]["StyleGuidelinesSource"].toString(), "1.000000");

    // A recipe made for a bag is brewed in the bag, on its own profile's tun and thickness.
    stored["Profile"].set("PreferredSpargeMethod", "Brew in a Bag/No Sparge");
    stored["Profile"].set("WaterGrainRatio", "4.500000");
    const Value bagged = batchCreation.emptyBatchFromStoredRecipe(stored, "Pale Ale", 3);
    EXPECT_EQ(bagged["SpargeMethod"].toString(), "Brew in a Bag/No Sparge");
    UserDefaults::standard().remove("HydrometerCalibrationTemp");
}

// The return value tells whether the recipe was already current before the call, not whether the
// upgrade succeeded. The first call returns false because it had to add something, the second
// returns true.
TEST_F(RecipeDictionaries, UpgradeAddsWhatIsMissingOnceAndThenReportsCurrent)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    EXPECT_FALSE(RecipeDictionary::ensureRecipeLatestVersion(recipe));
    EXPECT_EQ(recipe["WortFermentability"].toString(), "Medium");
    EXPECT_TRUE(RecipeDictionary::ensureRecipeLatestVersion(recipe));
}

TEST_F(RecipeDictionaries, UpgradeTurnsOldNumberValuesIntoText)
{
    struct Case {
        const char *key;
        // A null here means that the key is missing from the recipe, not that a null is stored
        // under it.
        Value stored;
        QString expected;
    };
    // The key decides the format: the boil duration becomes whole-number text and the efficiency
    // text with decimals. A missing key becomes zero in the same format. A value that is already
    // text is left alone, so "70.0" is not rewritten as "70.000000".
    const Case cases[] = {
        { "BoilDuration", 60, "60" },
        { "BoilDuration", Value(), "0" },
        { "MashEfficiency", 72.5, NumberText::fromFloat(72.5f) },
        { "MashEfficiency", Value(), NumberText::fromFloat(0) },
        { "MashEfficiency", "70.0", "70.0" },
    };
    for (const Case &c : cases) {
        Value recipe = RecipeDictionary::emptyRecipe();
        // emptyRecipe() has already filled the key with text, so it must go first, or the null
        // cases would test that text instead of a missing key.
        recipe.remove(c.key);
        if (!c.stored.isNull())
            recipe.set(c.key, c.stored);
        recipe.set("Profile", Value::dictionary({ { "BoilDuration", 90 }, { "ExtractEfficiency", 70 } }));
        RecipeDictionary::ensureRecipeLatestVersion(recipe);
        EXPECT_EQ(recipe[c.key].toString(), c.expected) << c.key;
        EXPECT_EQ(recipe["Profile"]["BoilDuration"].toString(), "90");
        // The nested profile is converted too. The stored 70 is an integer, yet it gets decimals,
        // while the 90 above does not: the format follows the key, not the type of the stored
        // number.
        EXPECT_EQ(recipe["Profile"]["ExtractEfficiency"].toString(), "70.000000");
    }
}

TEST_F(RecipeDictionaries, UpgradeOfALegacyRecipeResolvesStyleWaterAndYeastByName)
{
    struct Case {
        QString style;
        QString yeast;
        QString expectedStyleUUID;
        int expectedYeasts;
    };
    // A name found in the library gives its UUID or a yeast entry. An unknown style gives an empty
    // UUID and an unknown yeast no entry, and neither miss affects the other lookup.
    const Case cases[] = {
        { "Pale Ale", "US-05", RecipeStandIns::kPaleAleStyleUUID, 1 },
        { "Unknown Style", "No Yeast", "", 0 },
        { "Pale Ale", "Unknown Yeast", RecipeStandIns::kPaleAleStyleUUID, 0 },
    };
    for (const Case &c : cases) {
        Value legacy = Value::dictionary({ { "RecipeTitle", "Old" }, { "Style", c.style },
            { "Yeast", c.yeast }, { "YeastAmount", "2.0" }, { "WaterProfileUsed", "Burton" },
            { "HopIngredients", Value::array({ addition("Dry-Hopped", "10") }) } });
        EXPECT_FALSE(RecipeDictionary::ensureRecipeLatestVersion(legacy));
        EXPECT_EQ(legacy["StyleUUID"].toString(), c.expectedStyleUUID) << c.style.toStdString();
        EXPECT_EQ(legacy["StyleGuidelinesSource"].intValue(), 0);
        // The old recipe names a single water, "Burton", which becomes the target. Nothing names a
        // base water, so that falls back to the first in name order.
        EXPECT_EQ(legacy["TargetWaterProfileUsedUUID"].toString(), RecipeStandIns::kBurtonWaterUUID);
        EXPECT_EQ(legacy["BaseWaterProfileUsedUUID"].toString(), RecipeStandIns::kAlphaWaterUUID);
        // ASSERT leaves the test on a wrong count, before the code below indexes the first yeast.
        ASSERT_EQ(legacy["YeastIngredients"].size(), c.expectedYeasts) << c.yeast.toStdString();
        EXPECT_EQ(legacy["Yeast"].toString(), c.yeast); // legacy keys stay
        if (c.expectedYeasts == 1) {
            const Value yeast = legacy["YeastIngredients"][0];
            EXPECT_EQ(yeast["UUID"].toString(), RecipeStandIns::kUS05UUID);
            EXPECT_EQ(yeast["Amount"].toString(), "2.0");
            EXPECT_EQ(yeast["YeastAmountType"].toString(), "Commercial Pack");
            EXPECT_EQ(yeast["IngredientDeducted"].toString(), "0");
        }
        // Outside a batch there is no inventory adjustment to go by, so a hop without the mark
        // counts as not deducted.
        EXPECT_EQ(legacy["HopIngredients"][0]["IngredientDeducted"].toString(), "0");
    }
}

TEST_F(RecipeDictionaries, BatchUpgradeMarksAdditionsOfAnAdjustedBatchAsDeducted)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set(
        "HopIngredients", Value::array({ addition("60 Min From End", "20"), addition("Dry-Hopped", "30") }));
    // Only the second hop has a mark of its own. The first has none, which is the case the upgrade
    // must fill in.
    recipe["HopIngredients"][1].set("IngredientDeducted", "0");
    Value batch = Value::dictionary({ { "ModifiedRecipe", recipe }, { "AdjustedInventory", "1" } });
    EXPECT_FALSE(RecipeDictionary::ensureBatchLatestVersion(batch));
    EXPECT_EQ(batch["TastingNotes"].toString(), "");
    // The missing mark follows the batch's AdjustedInventory of "1". The second hop's explicit "0"
    // is kept, so the upgrade must fill gaps and not overwrite.
    EXPECT_EQ(batch["ModifiedRecipe"]["HopIngredients"][0]["IngredientDeducted"].toString(), "1");
    EXPECT_EQ(batch["ModifiedRecipe"]["HopIngredients"][1]["IngredientDeducted"].toString(), "0");
    EXPECT_TRUE(RecipeDictionary::ensureBatchLatestVersion(batch));
}

TEST_F(RecipeDictionaries, SaltWeightsAreCompletedOnlyWhenAllAreMissing)
{
    // The final wort volume differs from the other two so that the result shows which one is used.
    Value recipe = Value::dictionary({ { "VolumeToFermenter", "20000" }, { "FinalWortVolume", "22000" },
        { "VolumeAtPitching", "20000" }, { "MgSO4", "0.0005" }, { "CaSO4", "0.0" } });
    RecipeDictionary::checkSaltWeightsExistInRecipe(recipe);
    // 0.0005 times the final wort volume of 22000 is 11.0; either 20000 volume would have given
    // 10.0.
    EXPECT_NEAR(recipe["MgSO4InGrammes"].doubleValue(), 11.0, 1e-4);
    EXPECT_EQ(recipe["CaSO4InGrammes"].toString(), "0.000000");
    EXPECT_EQ(recipe["MgSO4"].toString(), "0.0005");

    // One weight already present is enough to stop the calculation: no CaSO4 weight is added, not
    // even a zero.
    Value partial = Value::dictionary({ { "MgSO4InGrammes", "3.0" }, { "MgSO4", "0.0005" } });
    RecipeDictionary::checkSaltWeightsExistInRecipe(partial);
    EXPECT_FALSE(partial.contains("CaSO4InGrammes"));

    // Without volumes the weights are written as none rather than infinite.
    Value empty = Value::dictionary({ { "MgSO4", "0.0005" } });
    RecipeDictionary::checkSaltWeightsExistInRecipe(empty);
    EXPECT_EQ(empty["MgSO4InGrammes"].toString(), "0.000000");
}

TEST_F(RecipeDictionaries, AdditionsSortByTimeThenLargestAmount)
{
    Value recipe = Value::dictionary();
    // The two hops at 60 minutes test the amount order, 30 before 20. "Unheard Of" has the largest
    // amount of all, 99, yet goes last, because time ranks first and an unknown time comes after
    // the known ones.
    recipe.set("HopIngredients",
        Value::array({ addition("60 Min From End", "20", "a"), addition("Unheard Of", "99", "outside"),
            addition("Dry-Hopped", "50", "dry"), addition("60 Min From End", "30", "b") }));
    // Yeasts keep their stored order. Sorting them by largest amount would put y2 first.
    recipe.set("YeastIngredients", Value::array({ addition("", "1", "y1"), addition("", "2", "y2") }));
    RecipeDictionary::sortIngredientsInRecipe(recipe);
    EXPECT_EQ(names(recipe["HopIngredients"]), QStringList({ "b", "a", "dry", "outside" }));
    EXPECT_EQ(names(recipe["YeastIngredients"]), QStringList({ "y1", "y2" }));
    // The sorted additions must not carry these two keys, or they would become part of the recipe.
    EXPECT_FALSE(recipe["HopIngredients"][0].contains("WhenIndex"));
    EXPECT_FALSE(recipe["HopIngredients"][0].contains("Amount2"));
}

TEST_F(RecipeDictionaries, ZeroedAdditionsAreRemovedFromAllThreeArrays)
{
    Value recipe = Value::dictionary();
    // The two amounts sit on either side of the limit: 0.049 is removed as zero, while 0.05 itself
    // is kept.
    for (const char *key : { "FermentableIngredients", "HopIngredients", "OtherIngredients" })
        recipe.set(key, Value::array({ addition("", "0.049", "gone"), addition("", "0.05", "kept") }));
    EXPECT_TRUE(RecipeDictionary::removeZeroedIngredientsInRecipe(recipe));
    for (const char *key : { "FermentableIngredients", "HopIngredients", "OtherIngredients" })
        EXPECT_EQ(names(recipe[key]), QStringList({ "kept" })) << key;
    // The result tells whether something was removed, so a second pass over the same recipe
    // returns false.
    EXPECT_FALSE(RecipeDictionary::removeZeroedIngredientsInRecipe(recipe));
}

TEST_F(RecipeDictionaries, ValidationFixesPercentagesGrainTimesAndHopTimes)
{
    Value recipe = Value::dictionary({ { "BoilDuration", "60" } });
    recipe.set("FermentableIngredients",
        Value::array({ Value::dictionary(
                           { { "Amount", "3000" }, { "IsGrain", "1" }, { "When", "Start Of Boil" } }),
            Value::dictionary({ { "Amount", "1000" }, { "IsGrain", "0" }, { "When", "End Of Boil" } }) }));
    recipe.set("HopIngredients",
        Value::array({ addition("90 Min From End", "20"), addition("First Wort Hopped", "5"),
            addition("Not A Time", "5") }));
    RecipeDictionary::validateIngredientsInRecipe(recipe);
    // Grain can't be added to the boil, so its time is moved to the mash. The second fermentable
    // is not grain and keeps its time.
    EXPECT_EQ(recipe["FermentableIngredients"][0]["When"].toString(), "In Mash/Steeped");
    EXPECT_EQ(recipe["FermentableIngredients"][1]["When"].toString(), "End Of Boil");
    // 3000 of a total of 4000 is 75 percent.
    EXPECT_EQ(recipe["FermentableIngredients"][0]["Percentage"].toString(), "75.000000");
    // A 90 minute addition doesn't fit a 60 minute boil, so it moves to the 60 minute entry, and
    // its Minutes follow the new time.
    EXPECT_EQ(recipe["HopIngredients"][0]["When"].toString(), "60 Min From End");
    EXPECT_EQ(recipe["HopIngredients"][0]["Minutes"].toString(), "60");
    // First wort hops are in for the whole boil, so their minutes equal the boil duration.
    EXPECT_EQ(recipe["HopIngredients"][1]["Minutes"].toString(), "60");
    // Validation replaces an unknown time with "In Mash", unlike sorting, which leaves the text
    // alone and puts the addition last.
    EXPECT_EQ(recipe["HopIngredients"][2]["When"].toString(), "In Mash");

    Value light = Value::dictionary();
    // The amounts add up to only 0.003. The second would be about 67 percent of that, but so small
    // a total gives zero percentages instead.
    light.set("FermentableIngredients", Value::array({ addition("", "0.001"), addition("", "0.002") }));
    RecipeDictionary::validateFermentablesInRecipe(light);
    EXPECT_EQ(light["FermentableIngredients"][1]["Percentage"].toString(), "0.000000");

    // A negative boil keeps the search inside the list.
    Value odd = Value::dictionary({ { "BoilDuration", "-5" } });
    odd.set("HopIngredients", Value::array({ addition("90 Min From End", "10") }));
    RecipeDictionary::validateHopsInRecipe(odd);
    EXPECT_EQ(odd["HopIngredients"][0]["When"].toString(), "Dry-Hopped");
}

TEST_F(RecipeDictionaries, StripOperationsRemoveDescriptionsAndInventoryInformation)
{
    Value recipe = Value::dictionary();
    for (const char *key :
        { "FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients" })
        recipe.set(key,
            Value::array({ Value::dictionary({ { "Description", "d" }, { "IngredientDeducted", "1" },
                { "Batches", Value::array() }, { "Amount", "1" } }) }));
    // Takes one array of additions rather than a recipe and changes it in place, so the yeasts
    // keep their descriptions.
    RecipeDictionary::removeDescriptionsIn(recipe["HopIngredients"]);
    EXPECT_FALSE(recipe["HopIngredients"][0].contains("Description"));
    EXPECT_TRUE(recipe["YeastIngredients"][0].contains("Description"));
    // Works on all four arrays at once and drops only the inventory keys; the amounts must
    // survive.
    RecipeDictionary::removeInventoryInfoInRecipe(recipe);
    for (const char *key :
        { "FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients" }) {
        EXPECT_FALSE(recipe[key][0].contains("IngredientDeducted")) << key;
        EXPECT_FALSE(recipe[key][0].contains("Batches")) << key;
        EXPECT_EQ(recipe[key][0]["Amount"].toString(), "1");
    }
}

TEST(RecipeText, FormatFillsMarkersInOrderAndFlagsReadAboveAFifth)
{
    EXPECT_EQ(
        NSStringExtensions::stringWithFormat("Batch %ld of %@", { "3", "Pale Ale" }), "Batch 3 of Pale Ale");
    EXPECT_EQ(NSStringExtensions::stringWithFormat("%@-copy", { "Mild" }), "Mild-copy");
    // A doubled percent sign gives one percent sign and uses up no argument, so "sure" still goes
    // to the marker after it.
    EXPECT_EQ(NSStringExtensions::stringWithFormat("100%% %@", { "sure" }), "100% sure");
    // The value is read as a number, so "YES" and empty text count as zero and give false. "0.2"
    // is still false and "0.5" is true; a stored number works like its text.
    for (const auto &[text, expected] : std::vector<std::pair<Value, bool>> { { "1", true }, { "0", false },
             { "", false }, { "0.2", false }, { "YES", false }, { "0.5", true }, { Value(1), true } })
        EXPECT_EQ(RecipeDictionary::flag(text), expected) << text.toString().toStdString();
}
