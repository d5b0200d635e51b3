// SPDX-License-Identifier: GPL-3.0-or-later
// The ZMR reader's upgrade of older recipe files, step by step and whole.
#include "FormatsFixture.h"

#include "formats/zmr/BRWZymoraZMRFile.h"
#include "platform/PropertyList.h"
#include "recipes/BRWRecipes.h"

TEST_F(FormatsTest, OldZmrFileIsUpgradedWhole)
{
    const Value recipe = BRWZymoraZMRFile::parseFileData(readFile(fixture("old-stout.zmr")));
    ASSERT_TRUE(recipe.isDictionary());
    EXPECT_EQ(recipe["FinalBatchVolume"].toString().toDouble(), 19000);
    EXPECT_FALSE(recipe.contains("Final Batch Volume"));
    // Larger wort than batch: the batch volume goes to the fermenter.
    EXPECT_EQ(recipe["VolumeToFermenter"].doubleValue(), 19000);
    // Guideline set 5 is clamped to 1 and the style found there.
    EXPECT_EQ(recipe["StyleGuidelinesSource"].intValue(), 1);
    EXPECT_TRUE(recipe.contains("CarbonationVolumes"));
    EXPECT_FALSE(recipe["StyleUUID"].toString().isEmpty());

    const Value schedule = recipe["MashSchedule"];
    EXPECT_EQ(schedule["Version"].toString(), "3");
    EXPECT_EQ(schedule["ScheduleName"].toString(), "Old Infusion");
    ASSERT_EQ(schedule["Steps"].size(), 2);
    EXPECT_EQ(schedule["Steps"][0]["StepType"].toString(), "Rest at");
    EXPECT_TRUE(schedule["DateLastModified"].isDate());

    const Value batches = recipe["Batches"];
    ASSERT_EQ(batches.size(), 3);
    const Value first = batches[0];
    EXPECT_EQ(first["BatchTitle"].toString(), "Batch 1 of Stout");
    EXPECT_TRUE(first.contains("ActualMashEfficiency"));
    EXPECT_FALSE(first.contains("RecipeAtCreation"));
    EXPECT_EQ(first["ModifiedRecipe"]["RecipeTitle"].toString(), "Stout");
    EXPECT_EQ(first["OriginalRecipe"]["RecipeTitle"].toString(), "Stout");
    // A reading without a pre-boil reading: all three hydrometer readings start again at 1.000.
    EXPECT_EQ(first["Actuals"]["PreBoilHydroReading"].toString(), "1.000");
    EXPECT_EQ(first["Actuals"]["OGHydroReading"].toString(), "1.000");
    EXPECT_FALSE(first.contains("OGHydroReading"));
    // Racked before it was brewed: moved up to the brewing date, and the later dates with it.
    EXPECT_EQ(first["DateRacked"].dateValue(), first["DateBrewed"].dateValue());
    EXPECT_GE(first["DatePackaged"].dateValue(), first["DateRacked"].dateValue());

    const Value second = batches[1];
    EXPECT_EQ(second["BatchTitle"].toString(), "Second brew");
    EXPECT_EQ(second["Actuals"]["PreBoilHydroReading"].toString(), "1.040");
    EXPECT_FALSE(second.contains("MeasuredOG"));
    EXPECT_EQ(batches[2]["BatchTitle"].toString(), "Batch 3 of Stout");
    EXPECT_EQ(batches[2]["RoomTemperature"].toString(), "18.0");
    EXPECT_EQ(batches[2]["BatchNotes"].toString(), "");
}

TEST_F(FormatsTest, OldZmrFileImportsWithItsBatches)
{
    importFiles({ fixture("old-stout.zmr") });
    ASSERT_EQ(succeeded.size(), 1);
    const Value recipe = storedRecipeTitled("Stout");
    ASSERT_TRUE(recipe.isDictionary());
    const auto batches
        = BRWRecipes::sharedInstance().batchSummariesForRecipeWithUUID(recipe["UUID"].toString());
    ASSERT_TRUE(batches.has_value());
    EXPECT_EQ(batches->size(), 3u);
}

TEST(ZmrSteps, ScheduleUpgradeHappensOnce)
{
    const auto schedule = [](const Value &version) {
        Value s = Value::dictionary({ { "Steps",
            Value::array(
                { Value::dictionary({ { "Step Type", "a" } }), Value::dictionary({ { "Step Type", "b" } }),
                    Value::dictionary({ { "Step Type", "c" } }) }) } });
        if (!version.isNull())
            s.set("Version", version);
        return s;
    };
    Value none = schedule(Value());
    BRWZymoraZMRFile::updateSchedule(none);
    EXPECT_EQ(none["Steps"].size(), 2);
    EXPECT_EQ(none["Steps"][0]["StepType"].toString(), "b");
    const Value once = none.duplicate();
    BRWZymoraZMRFile::updateSchedule(none);
    EXPECT_EQ(none, once);

    Value two = schedule("2");
    BRWZymoraZMRFile::updateSchedule(two);
    EXPECT_EQ(two["Steps"].size(), 3);
    Value three = schedule("3");
    const Value before = three.duplicate();
    BRWZymoraZMRFile::updateSchedule(three);
    EXPECT_EQ(three, before);
}

TEST(ZmrSteps, VolumeCheckFillsOnlyWhatIsMissing)
{
    const struct {
        const char *wort, *batch, *pitching;
        double toFermenter;
        const char *waterAdded;
    } cases[] = {
        { "20000", "19000", nullptr, 19000, "0.000000" },
        { "19000", "19000", nullptr, 19000, "0.000000" },
        { "18000", "19000", nullptr, 18000, "1000.000000" },
        { "20000", "21000", "15000", 20000, "0.000000" },
    };
    for (const auto &c : cases) {
        Value recipe = Value::dictionary({ { "FinalWortVolume", c.wort }, { "FinalBatchVolume", c.batch } });
        if (c.pitching)
            recipe.set("VolumeAtPitching", c.pitching);
        BRWZymoraZMRFile::checkVolumesForRecipe(recipe);
        EXPECT_EQ(recipe["VolumeToFermenter"].doubleValue(), c.toFermenter) << c.wort << " " << c.batch;
        EXPECT_EQ(recipe["VolumeWaterAdded"].toString(), c.waterAdded) << c.wort << " " << c.batch;
    }
}

// A 978-byte binary list whose arrays share one another 150 x 150 x 100 times would expand to 2.25
// million values: far more than any recipe, and once stored an archive the reader refuses. It is
// refused at reading, and nothing is stored.
TEST_F(FormatsTest, ZmrFileThatExpandsBeyondAnyRecipeIsRefused)
{
    const QByteArray bytes = readFile(fixture("shared-arrays.zmr"));
    ASSERT_EQ(bytes.size(), 978);
    EXPECT_TRUE(BRWZymoraZMRFile::parseFileData(bytes).isNull());
    importFiles({ writeScratch("shared.zmr", bytes) });
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(storedRecipeCount(), 0);
}
