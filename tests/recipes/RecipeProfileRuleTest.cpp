// SPDX-License-Identifier: GPL-3.0-or-later
// The equipment-profile rule the editor and both imports share.
#include "RecipeStandIns.h"

#include "recipes/BRWRecipeProfileRule.h"

#include <gtest/gtest.h>

namespace
{

// These tests check when a recipe's equipment profile is kept and when a fresh one takes its
// place, for a plain recipe and for a batch. The fixture swaps the services the rule calls for
// small lambdas with fixed answers, so each expected value can be traced to a lambda or to the
// test's own input. The rule edits the recipe or batch in place and returns whether it replaced
// the profile.
const QString kStored = QStringLiteral("A1000000-0000-4000-8000-000000000001");

class RecipeProfileRule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecipeStandIns::install();
        BRWRecipeServices &s = BRWRecipeServices::current();
        s.profileWithUUID = [](const QString &uuid) {
            return uuid == kStored ? Value::dictionary({ { "UUID", kStored }, { "ProfileName", "Stored" } })
                                   : Value();
        };
        // Similar means equal here, so a changed ProfileName alone is enough to make a stored
        // profile count as different.
        s.isProfileSimilar = [](const Value &a, const Value &b) { return a == b; };
        // The UUID "new" differs from the empty one expected after a replacement, so the test
        // shows that the rule blanks it.
        s.tempProfile = [] {
            return Value::dictionary({ { "UUID", "new" }, { "PreferredSpargeMethod", "Fly Sparge" },
                { "WaterGrainRatio", "3.0" }, { "MTThermalMass", "1000" } });
        };
        // The profile arrives by value, yet the volume set here is expected in the recipe
        // afterwards: copies of a Value share their contents.
        s.updateProfileWithRecipe = [](Value profile, const Value &recipe) {
            profile.set("FinishedBatchVolume", recipe["FinalBatchVolume"]);
        };
    }
    // The services outlive a single test, so the lambdas are taken out again.
    void TearDown() override { BRWRecipeServices::reset(); }
};

} // namespace

TEST_F(RecipeProfileRule, KeepsTheRecipesOwnOrAStillSimilarProfileAndReplacesEveryOther)
{
    const struct {
        const char *name;
        // An empty UUID marks the recipe's own profile and is kept, while a missing UUID key leads
        // to replacement.
        Value profile; // null: the recipe has none
        bool replaced;
    } cases[] = {
        { "none", Value(), true },
        { "the recipe's own", Value::dictionary({ { "UUID", "" }, { "ProfileName", "Mine" } }), false },
        { "stored and alike", Value::dictionary({ { "UUID", kStored }, { "ProfileName", "Stored" } }),
            false },
        { "stored but changed", Value::dictionary({ { "UUID", kStored }, { "ProfileName", "Renamed" } }),
            true },
        { "unknown", Value::dictionary({ { "UUID", "F0000000-0000-4000-8000-0000000000FF" } }), true },
        { "without an identity", Value::dictionary({ { "ProfileName", "Old" } }), true },
    };
    for (const auto &c : cases) {
        Value recipe = Value::dictionary({ { "FinalBatchVolume", "19000.000000" } });
        if (!c.profile.isNull())
            recipe.set("Profile", c.profile);
        EXPECT_EQ(BRWRecipeProfileRule::checkProfileForRecipeOrBatch(recipe, false), c.replaced) << c.name;
        if (c.replaced) {
            EXPECT_EQ(recipe["Profile"]["UUID"].toString(), "") << c.name;
            EXPECT_EQ(recipe["Profile"]["ProfileName"].toString(), "Specific to this recipe") << c.name;
            EXPECT_EQ(recipe["Profile"]["FinishedBatchVolume"].toString(), "19000.000000") << c.name;
        } else {
            // A kept profile stays whole: not even FinishedBatchVolume is added.
            EXPECT_EQ(recipe["Profile"], c.profile) << c.name;
        }
    }
}

TEST_F(RecipeProfileRule, ABatchGivesItsBrewDaySettingsAndLeavesOutThoseItLacks)
{
    const Value original
        = Value::dictionary({ { "Profile", Value::dictionary({ { "ProfileName", "Planned" } }) } });
    Value batch = Value::dictionary({ { "SpargeMethod", "Batch Sparge" }, { "MTThermalMass", "1500" },
        { "ModifiedRecipe", Value::dictionary({ { "FinalBatchVolume", "10000.000000" } }) },
        { "OriginalRecipe", original } });
    EXPECT_TRUE(BRWRecipeProfileRule::checkProfileForRecipeOrBatch(batch, true));
    const Value profile = batch["ModifiedRecipe"]["Profile"];
    EXPECT_EQ(profile["PreferredSpargeMethod"].toString(), "Batch Sparge");
    EXPECT_EQ(profile["MTThermalMass"].toString(), "1500");
    // The temporary profile offers a ratio of 3.0, but the batch has none, so the key is dropped
    // rather than left at that default.
    EXPECT_FALSE(profile.contains("WaterGrainRatio"));
    EXPECT_EQ(profile["FinishedBatchVolume"].toString(), "10000.000000");
    EXPECT_EQ(batch["OriginalRecipe"]["Profile"]["ProfileName"].toString(), "Planned");
}
