// SPDX-License-Identifier: GPL-3.0-or-later
// The profile cell: switching the equipment profile rescales the recipe (grist by gravity, salts
// and other ingredients by volume, hops by bitterness), keeps deducted amounts, never zeroes a
// group whose multiplier has no value, and keeps a recipe's own profile on offer.
#include "EditorFixture.h"

#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWMashCellController.h"
#include "editor/BRWProfileCellController.h"
#include "editor/BRWWaterCellController.h"
#include "platform/NumberText.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWProfiles.h"
#include "store/BRWWaters.h"

#include <QComboBox>
#include <QListWidget>

namespace
{

// Stored numbers are text, so the tests compare them as doubles with a tolerance instead of
// relying on the exact digits.
double number(const Value &value)
{
    return NumberText::toDouble(value.toString());
}

// Holds two library profiles of the same shape, one twice the size of the other, so a switch
// between them has an expected factor of one half or two. The helpers fill a recipe with known
// ingredients and pick a profile the way the pop-up would.
class ProfileCell : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        UserDefaults::standard().set(QStringLiteral("Units"), Value(2));
        // Created after the base set-up, since the profiles go into the shared store, and before a
        // test opens its editor.
        twenty = profile("Twenty", 20000);
        ten = profile("Ten", 10000);
    }
    static Value profile(const QString &name, double ml)
    {
        BRWProfiles &profiles = BRWProfiles::sharedInstance();
        Value made = profiles.createItem();
        made.set("ProfileName", Value(name));
        // The volumes keep fixed ratios to the batch size: 10000 ml gives 13000 before the boil,
        // 11000 after it and 10000 from the fermenter on. Nothing is added at pitching, which
        // matches a water added of zero.
        const std::pair<const char *, double> volumes[] { { "PreBoilVolume", ml * 1.3 },
            { "PostBoilVolume", ml * 1.1 }, { "VolumeToFermenter", ml }, { "VolumeWaterAdded", 0 },
            { "VolumeAtPitching", ml }, { "FinishedBatchVolume", ml } };
        for (const auto &[key, value] : volumes)
            made.set(key, Value(NumberText::fromDouble(value)));
        // The batch test expects to find this sparge method, ratio and thermal mass on the batch
        // once the profile is chosen.
        made.set("PreferredSpargeMethod", Value("Batch Sparge"));
        made.set("WaterGrainRatio", Value("3.000000"));
        made.set("MTThermalMass", Value("2500.000000"));
        // Stores the filled item. The returned value still carries the UUID, which choose and the
        // tests use to recognise the profile.
        profiles.updateItem(made);
        return made;
    }
    static void fill(Value recipe, bool withBoilHops)
    {
        // The recipe is passed by value, yet the entries set below arrive in the editor's recipe:
        // the tests rely on a Value copy sharing its dictionary. Nothing is recalculated here, so
        // a caller that needs gravity or bitterness must report a change afterwards.
        Value fermentables = Value::array();
        fermentables.append(Value::dictionary(
            { { "Name", "Pale" }, { "Amount", "4000.000000" }, { "Extract", "80" }, { "Color", "3" },
                { "IsGrain", "1" }, { "MustBeMashed", "1" }, { "When", "In Mash/Steeped" } }));
        // The order fixes the indexes used later. With boil hops, Magnum is 0 and Citra is 1;
        // without them the dry-hopped Citra moves to 0 and the recipe has no bitterness.
        Value hops = Value::array();
        if (withBoilHops)
            hops.append(
                Value::dictionary({ { "Variety", "Magnum" }, { "Amount", "30.000000" }, { "Alpha", "12" },
                    { "Minutes", "60" }, { "When", "60 Min From End" }, { "Form", "Loose Pellet Hops" } }));
        hops.append(Value::dictionary({ { "Variety", "Citra" }, { "Amount", "50.000000" }, { "Alpha", "12" },
            { "Minutes", "0" }, { "When", "In Fermenter" }, { "Form", "Loose Pellet Hops" } }));
        // Two entries that differ in the point being tested: the moss follows the batch size,
        // while the nutrient is marked as deducted and has to stay at 8 g.
        Value others = Value::array();
        others.append(Value::dictionary(
            { { "Name", "Irish Moss" }, { "Amount", "10.000000" }, { "When", "In Boil" } }));
        others.append(Value::dictionary({ { "Name", "Yeast nutrient" }, { "Amount", "8.000000" },
            { "When", "In Boil" }, { "IngredientDeducted", "1" } }));
        recipe.set("FermentableIngredients", fermentables);
        recipe.set("HopIngredients", hops);
        recipe.set("OtherIngredients", others);
        recipe.set("CaSO4InGrammes", Value("4.000000"));
        recipe.set("NaClInGrammes", Value("1.000000"));
    }
    // By "UUID": profiles of earlier tests may still be cached under the same names.
    static void choose(BRWProfileCellController *cell, const Value &profile)
    {
        const Value offered = cell->profilesList();
        // Positions in the offered list are taken as positions in the pop-up. Starting from -1
        // makes a profile that is not offered fail below instead of selecting the first item.
        int index = -1;
        for (int i = 0; i < offered.size(); ++i)
            if (offered[i]["UUID"].toString() == profile["UUID"].toString())
                index = i;
        // A failed ASSERT leaves only this helper; the calling test carries on with the profile it
        // had before.
        ASSERT_GE(index, 0);
        // Setting the index does not count as a user's pick, so the handler is called directly. It
        // therefore runs even when the index was already current, which the tests use to choose
        // the same profile again.
        cell->profilePopUp()->setCurrentIndex(index);
        cell->selectionChanged();
    }
    Value twenty;
    Value ten;
};

TEST_F(ProfileCell, SwitchingToHalfTheVolumeRescalesTheRecipe)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWProfileCellController *>();
    ASSERT_NE(cell, nullptr);
    fill(editor.recipe(), true);
    // Reporting the change has the gravity and bitterness worked out from the new ingredients; the
    // switch needs both as its starting point.
    editor.valueChangedForKey("FermentableIngredients", "test");
    // The first switch only sets a known 20 l baseline. It may already rescale what fill wrote, so
    // the amounts to compare with are read after it.
    choose(cell, twenty);
    Value recipe = editor.recipe();
    const double gravity = number(recipe["ExpectedOriginalGravity"]);
    const double bitterness = number(recipe["ExpectedIBU"]);
    // Guards against an empty result: with hardly any gravity or bitterness the closeness checks
    // further down would pass without showing that anything was scaled.
    ASSERT_GT(gravity, 1.01);
    ASSERT_GT(bitterness, 5);
    const double grist = number(recipe["FermentableIngredients"][0]["Amount"]);

    const double gypsum = number(recipe["CaSO4InGrammes"]);
    const double moss = number(recipe["OtherIngredients"][0]["Amount"]);
    choose(cell, ten);
    const Value stored = storedRecipe(recipeUUID);
    EXPECT_EQ(stored["Profile"]["UUID"].toString(), ten["UUID"].toString());
    EXPECT_NEAR(number(stored["FinalBatchVolume"]), 10000, 0.5);
    // Salts and other ingredients follow the finished volume, 10 l / 20 l; the deducted nutrient
    // keeps its 8 g.
    EXPECT_NEAR(number(stored["CaSO4InGrammes"]), gypsum * 0.5, 1e-5);
    EXPECT_NEAR(number(stored["OtherIngredients"][0]["Amount"]), moss * 0.5, 1e-5);
    EXPECT_NEAR(number(stored["OtherIngredients"][1]["Amount"]), 8.0, 1e-6);
    // The grist keeps the gravity, the hops the bitterness.
    EXPECT_NEAR(number(stored["ExpectedOriginalGravity"]), gravity, 0.0015);
    EXPECT_NEAR(number(stored["ExpectedIBU"]), bitterness, 1.0);
    // The grist is scaled to hold the gravity, so its factor need not be exactly one half. The
    // limit leaves room for that: a baseline of 4000 g has to end below 2400 g.
    EXPECT_LT(number(stored["FermentableIngredients"][0]["Amount"]), grist * 0.6);
    // The dry hop follows the boil hop's multiplier: both halve roughly together.
    const double boilHop = number(stored["HopIngredients"][0]["Amount"]) / 30;
    // Dividing by the 30 g and 50 g from fill gives the total factor over both switches. If the
    // boil hop ends at 15 g, a factor of 0.5, the dry hop must end at 25 g.
    EXPECT_NEAR(number(stored["HopIngredients"][1]["Amount"]) / 50, boilHop, 1e-6);

    // Switching back and forth with the same equipment leaves the amounts as they were.
    const double salts = number(stored["CaSO4InGrammes"]);
    // Old and new finished volume are now both 10 l, so the factor is 1. Halving on each pick
    // instead of comparing volumes would show up here.
    choose(cell, ten);
    EXPECT_NEAR(number(storedRecipe(recipeUUID)["CaSO4InGrammes"]), salts, 1e-6);
    editor.removeObservations();
}

TEST_F(ProfileCell, AGroupWithoutAMultiplierKeepsItsAmounts)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWProfileCellController *>();
    ASSERT_NE(cell, nullptr);
    // Only a dry hop: no bitterness before or after, so the hops have no multiplier.
    fill(editor.recipe(), false);
    editor.valueChangedForKey("FermentableIngredients", "test");
    // Bitterness is zero on both sides of these switches, and 0 / 0 gives no usable factor.
    // Treating that as zero would wipe out the 50 g.
    choose(cell, twenty);
    choose(cell, ten);
    EXPECT_NEAR(number(storedRecipe(recipeUUID)["HopIngredients"][0]["Amount"]), 50.0, 1e-6);

    // A gravity not worked out yet (no points before the switch) must not zero the grist.
    Value grist = Value::array();
    grist.append(Value::dictionary({ { "Name", "Pale" }, { "Amount", "4000.000000" }, { "Extract", "80" },
        { "IsGrain", "1" }, { "When", "In Mash/Steeped" } }));
    // Both values are set without reporting a change, so the gravity is not worked out from the
    // new grist and the switch starts from 1.000, which is 0 points.
    editor.recipe().set("FermentableIngredients", grist);
    editor.recipe().set("ExpectedOriginalGravity", Value("1.000000"));
    choose(cell, twenty);
    EXPECT_NEAR(number(storedRecipe(recipeUUID)["FermentableIngredients"][0]["Amount"]), 4000.0, 1e-6);

    // No batch volume before the switch: the salts and other ingredients keep theirs.
    Value recipe = editor.recipe();
    // A previous volume of zero leaves nothing to divide by. The empty grist also takes gravity
    // out of this case, so it looks at the volume-scaled groups and the hops.
    recipe.set("FinalBatchVolume", Value("0"));
    recipe.set("FermentableIngredients", Value::array());
    // Taken now and not assumed to be the 4 g and 10 g from fill, because the switches above have
    // already changed them.
    const double salts = number(recipe["CaSO4InGrammes"]);
    const double moss = number(recipe["OtherIngredients"][0]["Amount"]);
    choose(cell, twenty);
    const Value stored = storedRecipe(recipeUUID);
    EXPECT_NEAR(number(stored["CaSO4InGrammes"]), salts, 1e-6);
    EXPECT_NEAR(number(stored["OtherIngredients"][0]["Amount"]), moss, 1e-6);
    EXPECT_NEAR(number(stored["HopIngredients"][0]["Amount"]), 50.0, 1e-6);
    editor.removeObservations();
}

TEST_F(ProfileCell, TheWaterAndMashRowsShowWhatASwitchOrItsUndoLeftInTheRecipe)
{
    // A recipe without waters takes the first in name order when opened: this one.
    Value first = BRWWaters::sharedInstance().createItem();
    // Named to come first in order, so the recipe opens on a water that differs from the one the
    // profile will bring.
    first.set("Name", Value("A first water"));
    BRWWaters::sharedInstance().updateItem(first);
    Value hoppy = BRWWaters::sharedInstance().createItem();
    hoppy.set("Name", Value("Soft test water"));
    BRWWaters::sharedInstance().updateItem(hoppy);
    Value single = BRWMashSchedules::sharedInstance().createItem();
    single.set("ScheduleName", Value("Single infusion"));
    // A schedule of one step, which the mash table must later show as exactly one row.
    single.set("Steps",
        Value::array({ Value::dictionary(
            { { "StepType", "Rest at" }, { "Temperature", "66" }, { "Duration", "60" } }) }));
    BRWMashSchedules::sharedInstance().updateItem(single);
    // The preferences are stored in the profile before the editor opens. Target and base water are
    // the same item, so both pop-ups have to change to one name.
    ten.set("PreferredTargetWaterUUID", hoppy["UUID"]);
    ten.set("PreferredBaseWaterUUID", hoppy["UUID"]);
    ten.set("PreferredMashSchedule", single["UUID"]);
    BRWProfiles::sharedInstance().updateItem(ten);

    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *profileCell = editor.findChild<BRWProfileCellController *>();
    auto *water = editor.findChild<BRWWaterCellController *>();
    auto *mash = editor.findChild<BRWMashCellController *>();
    ASSERT_TRUE(profileCell && water && mash);
    // Reads the widgets anew at each call and returns four texts: target water, base water,
    // schedule name and number of steps. One comparison then covers both rows.
    const auto shown = [&] {
        return QStringList { water->targetWaterPopUp()->currentText(), water->baseWaterPopUp()->currentText(),
            mash->mashSchedulePopUp()->currentText(), QString::number(mash->tableView()->count()) };
    };
    const QStringList before = shown();
    // If the recipe already showed this water, the comparison after the switch would prove
    // nothing.
    ASSERT_NE(before.value(0), QStringLiteral("Soft test water"));

    choose(profileCell, ten);
    const QStringList after { "Soft test water", "Soft test water", "Single infusion", "1" };
    EXPECT_EQ(shown(), after);
    EXPECT_EQ(storedRecipe(recipeUUID)["MashSchedule"]["UUID"].toString(), single["UUID"].toString());

    // One undo must bring back all four texts, so the waters and the schedule belong to the same
    // step as the profile. The redo below has to return them together as well.
    BRWCoreDataModel::sharedInstance().undoManager()->undo();
    editor.undoPerformed();
    EXPECT_EQ(shown(), before);
    BRWCoreDataModel::sharedInstance().undoManager()->redo();
    editor.undoPerformed();
    EXPECT_EQ(shown(), after);

    // A switch to another profile shows whatever waters and schedule that one brought.
    choose(profileCell, twenty);
    const Value stored = storedRecipe(recipeUUID);
    EXPECT_NE(water->targetWaterPopUp()->currentText(), QStringLiteral("Soft test water"));
    // Which water this profile leads to is not fixed by the test. The name is looked up from the
    // UUID in the record, so the check is that pop-up and record agree.
    EXPECT_EQ(water->targetWaterPopUp()->currentText(),
        BRWWaters::sharedInstance()
            .itemWithUUID(stored["TargetWaterProfileUsedUUID"].toString())["Name"]
            .toString());
    EXPECT_EQ(mash->mashSchedulePopUp()->currentText(), stored["MashSchedule"]["ScheduleName"].toString());
    editor.removeObservations();
}

TEST_F(ProfileCell, TheRecipesOwnProfileStaysOfferedFirst)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWProfileCellController *>();
    ASSERT_NE(cell, nullptr);
    Value recipe = editor.recipe();
    // This is a view into the recipe's profile, not a separate copy: the two changes below are not
    // written back, yet they are what the cell shows after the change is reported.
    Value own = recipe["Profile"];
    own.set("UUID", Value(""));
    own.set("ProfileName", Value("Specific to this recipe"));
    editor.valueChangedForKey("Profile", "test");
    EXPECT_EQ(cell->profilePopUp()->itemText(0), QStringLiteral("Specific to this recipe"));
    EXPECT_EQ(cell->profilePopUp()->currentIndex(), 0);
    // The recipe now carries another profile, but its own one must remain at the top so that the
    // user can go back to it.
    choose(cell, ten);
    EXPECT_EQ(cell->profilePopUp()->itemText(0), QStringLiteral("Specific to this recipe"));

    // A profile the library no longer has selects the first item and the recipe keeps its copy.
    editor.recipe().set(
        "Profile", Value::dictionary({ { "UUID", "deleted" }, { "ProfileName", "Old kit" } }));
    // The change is reported first and the cells are refreshed after it, so the pop-up meets a
    // UUID that matches no library entry.
    editor.valueChangedForKey("Profile", "test");
    editor.undoPerformed();
    EXPECT_EQ(cell->profilePopUp()->currentIndex(), 0);
    // Falling back to the first item is for display only and must not count as a pick, and the
    // profile chosen earlier must not reappear in the record.
    EXPECT_NE(storedRecipe(recipeUUID)["Profile"]["UUID"].toString(), ten["UUID"].toString());
    editor.removeObservations();
}

TEST_F(ProfileCell, ABatchTakesTheBrewDayValuesOfTheProfile)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    auto *cell = editor.findChild<BRWProfileCellController *>();
    ASSERT_NE(cell, nullptr);
    choose(cell, ten);
    const Value batch = storedBatch(batchUUID);
    // The profile's PreferredSpargeMethod is stored as SpargeMethod on the batch, while the ratio
    // and the thermal mass keep their keys. The numbers are the ones written by the profile
    // helper.
    EXPECT_EQ(batch["SpargeMethod"].toString(), QStringLiteral("Batch Sparge"));
    EXPECT_NEAR(number(batch["WaterGrainRatio"]), 3.0, 1e-6);
    EXPECT_NEAR(number(batch["MTThermalMass"]), 2500.0, 1e-6);
    EXPECT_EQ(batch["ModifiedRecipe"]["Profile"]["UUID"].toString(), ten["UUID"].toString());
    // The copy of the profile belongs to the brewed recipe only; a second one on the batch could
    // drift away from it.
    EXPECT_FALSE(batch.contains("Profile"));
    editor.removeObservations();
}

} // namespace
