// SPDX-License-Identifier: GPL-3.0-or-later
// The mash schedule, mash parameters and conditioning cells: schedules chosen by "UUID" and shown
// again after an undo, stored English words behind localized menu titles, typed numbers rounded
// to one decimal or refused, and the brew-day values that belong to the batch.
#include "EditorFixture.h"

#include "calculations/DecimalPlaces.h"
#include "editor/BRWConditioningCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWMashCellController.h"
#include "editor/BRWMashParametersCellController.h"
#include "kit/BRWMashGraphViewController.h"
#include "platform/NumberText.h"
#include "platform/PropertyList.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWMashSchedules.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>

namespace
{

// Covers three cells of the editor that turn menu choices and typed text into stored values. A
// test sets the control, calls selectionChanged or finishes editing, and then reads the recipe or
// batch back from the store. Where a value belongs matters throughout: a batch keeps brew-day
// values itself, while acid, pH and carbonation go into its own "ModifiedRecipe". SetUp fixes the
// units so that typed numbers without a unit have a known meaning, and undoPerformed is what makes
// the cells show changed data again.
class MashCells : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        UserDefaults::standard().set(QStringLiteral("Units"), Value(2));
        UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(2));
    }
    // Stores a schedule in the library with steps at 60, 65, 70 and so on. The first lasts 45.6,
    // to show rounding, and the second is a decoction, so a schedule of one step has none.
    static Value schedule(const QString &name, int steps)
    {
        BRWMashSchedules &schedules = BRWMashSchedules::sharedInstance();
        Value made = schedules.createItem();
        made.set("ScheduleName", Value(name));
        Value all = Value::array();
        for (int i = 0; i < steps; ++i)
            all.append(Value::dictionary(
                { { "StepType", i == 1 ? BRWMashGraphViewController::decoctionStepType() : "Rest at" },
                    { "Temperature", NumberText::fromDouble(60 + 5 * i) },
                    { "Duration", i == 0 ? "45.6" : "20" }, { "UUID", QStringLiteral("step-%1").arg(i) } }));
        made.set("Steps", all);
        schedules.updateItem(made);
        return made;
    }
    static void choose(QComboBox *popUp, const QString &title)
    {
        // findText gives -1 for a missing title. The assertion leaves only this helper, not the
        // test that called it.
        const int index = popUp->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        // Setting the index from code does not emit activated, which Qt keeps for a user's pick,
        // so the tests call selectionChanged themselves.
        popUp->setCurrentIndex(index);
    }
};

TEST_F(MashCells, ChoosingAScheduleShowsItsStepsAndGraphAndUndoShowsTheOldOne)
{
    // Both schedules are in the library before the editor opens, so its menu can offer them.
    schedule("Decoction", 3);
    schedule("Single", 1);
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWMashCellController *>();
    ASSERT_NE(cell, nullptr);
    // Two choices are made in turn, so that the undo further down has an earlier schedule to
    // return to.
    choose(cell->mashSchedulePopUp(), "Single");
    cell->selectionChanged();
    choose(cell->mashSchedulePopUp(), "Decoction");
    cell->selectionChanged();
    EXPECT_EQ(
        storedRecipe(recipeUUID)["MashSchedule"]["ScheduleName"].toString(), QStringLiteral("Decoction"));
    EXPECT_EQ(cell->tableView()->count(), 3);
    // The decoction step brings a second line to the graph; the schedule with a single rest has
    // one.
    EXPECT_EQ(cell->graphViewController()->numberOfLines(), 2);
    // 45.6 minutes shows as 46; the decoction step by its type.
    EXPECT_EQ(cell->rowTexts(0).value(1), QStringLiteral("for 46 minutes"));
    EXPECT_EQ(cell->rowTexts(1).value(0), BRWMashGraphViewController::decoctionStepType());

    // The choice is a copy: changing it leaves the library's schedule alone.
    cell->currentSchedule().set("ScheduleName", Value("Changed"));
    EXPECT_EQ(BRWMashSchedules::sharedInstance().allItems().size() > 0, true);
    // Searched by name through the whole library, so the check does not depend on the order of its
    // items.
    bool libraryKept = false;
    const Value all = BRWMashSchedules::sharedInstance().allItems();
    for (int i = 0; i < all.size(); ++i)
        libraryKept = libraryKept || all[i]["ScheduleName"].toString() == QStringLiteral("Decoction");
    EXPECT_TRUE(libraryKept);

    // Undo: the table and graph show the single step again.
    BRWCoreDataModel::sharedInstance().undoManager()->undo();
    // The undo manager restores the data, and this call makes the open editor show it.
    editor.undoPerformed();
    EXPECT_EQ(cell->mashSchedulePopUp()->currentText(), QStringLiteral("Single"));
    EXPECT_EQ(cell->tableView()->count(), 1);
    EXPECT_EQ(cell->graphViewController()->numberOfLines(), 1);
    editor.removeObservations();
}

TEST_F(MashCells, ASchedulesGoneFromTheLibraryOrWithoutUUIDStillShows)
{
    schedule("Beta", 1);
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWMashCellController *>();
    ASSERT_NE(cell, nullptr);
    // A schedule as it might arrive from elsewhere: it has a name and an identifier, but the
    // library has no such item and there are no steps to draw.
    Value imported = Value::dictionary(
        { { "ScheduleName", "Alpha imported" }, { "UUID", "not-in-library" }, { "Steps", Value::array() } });
    editor.recipe().set("MashSchedule", imported);
    editor.valueChangedForKey("MashSchedule", "test");
    // Nothing has been undone at this point; the call serves to make the cells read the recipe
    // afresh.
    editor.undoPerformed();
    EXPECT_EQ(cell->mashSchedulePopUp()->currentText(), QStringLiteral("Alpha imported"));
    const int alpha = cell->mashSchedulePopUp()->currentIndex();
    // The schedule missing from the library is put into the menu in name order, ahead of Beta, and
    // not added at the end.
    EXPECT_LT(alpha, cell->mashSchedulePopUp()->findText("Beta"));
    EXPECT_EQ(cell->tableView()->count(), 0);
    // The graph still answers for its first line when there are no steps, with an empty list of
    // points.
    EXPECT_TRUE(cell->graphViewController()->pointsOfLine(0).isEmpty());

    for (const Value &odd : { Value::dictionary({ { "ScheduleName", "No id" } }), Value() }) {
        // The null value stands for a recipe without a schedule, so the key is taken out instead
        // of being set to null.
        if (odd.isNull())
            editor.recipe().remove("MashSchedule");
        else
            editor.recipe().set("MashSchedule", odd);
        editor.valueChangedForKey("MashSchedule", "test");
        editor.undoPerformed();
        // Without an identifier, or without a schedule, there is nothing to match and the menu
        // rests on its first entry.
        EXPECT_EQ(cell->mashSchedulePopUp()->currentIndex(), 0);
    }
    editor.removeObservations();
}

TEST_F(MashCells, MashParametersStoreEnglishWordsAndOneDecimal)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    auto *cell = editor.findChild<BRWMashParametersCellController *>();
    ASSERT_NE(cell, nullptr);
    QComboBox *sparge = cell->spargingMethodPopUp();
    ASSERT_EQ(sparge->count(), 3);
    EXPECT_EQ(sparge->itemText(2), QStringLiteral("Brew in a Bag"));
    sparge->setCurrentIndex(2);
    cell->selectionChanged(sparge);
    // The menu title and the stored word differ on purpose: the store keeps the longer English
    // text whatever the menu shows.
    EXPECT_EQ(storedBatch(batchUUID)["SpargeMethod"].toString(), QStringLiteral("Brew in a Bag/No Sparge"));
    // The ratio cannot be edited while this method is chosen, and picking another one must make it
    // editable again.
    EXPECT_FALSE(cell->waterGrainRatioTextField()->isEnabled());
    sparge->setCurrentIndex(1);
    cell->selectionChanged(sparge);
    EXPECT_TRUE(cell->waterGrainRatioTextField()->isEnabled());

    cell->acidPopUp()->setCurrentIndex(4);
    cell->selectionChanged(cell->acidPopUp());
    // Acid is part of the batch's copy of the recipe, whereas the sparge method above was found on
    // the batch itself.
    EXPECT_EQ(storedBatch(batchUUID)["ModifiedRecipe"]["Acid"].toString(),
        QStringLiteral("Hydrochloric/Sulfuric Blend"));

    type(cell->phTextField(), "5.25");
    // 5.25 is exact in binary and so a true tie, which goes to the even digit: 5.2, not 5.3.
    EXPECT_EQ(storedBatch(batchUUID)["ModifiedRecipe"]["MashpH"].toString(), QStringLiteral("5.2"));
    // 1.5 qt/lb = 1.5 x 0.946353 / 0.453592 = 3.13 l/kg, whatever the units default.
    type(cell->waterGrainRatioTextField(), "1.5 qts/lb");
    // The tolerance is tight enough to show that the ratio is not cut to one decimal, since 3.1
    // would be off by 0.03.
    EXPECT_NEAR(storedBatch(batchUUID)["WaterGrainRatio"].toString().toDouble(), 3.13, 0.01);
    type(cell->roomTemperatureTextField(), "18");
    // With the temperature default set in SetUp, a plain 18 is stored without conversion.
    EXPECT_NEAR(storedBatch(batchUUID)["RoomTemperature"].toString().toDouble(), 18, 1e-6);
    EXPECT_FALSE(storedBatch(batchUUID)["ModifiedRecipe"].contains("RoomTemperature"));

    // inRecipe tells where the key is kept: in the batch's "ModifiedRecipe", or on the batch
    // itself.
    struct Bad {
        QLineEdit *field;
        const char *key;
        bool inRecipe;
    };
    for (const Bad &bad : { Bad { cell->phTextField(), "MashpH", true },
             Bad { cell->waterGrainRatioTextField(), "WaterGrainRatio", false },
             Bad { cell->mashTunThermalMassTextField(), "MTThermalMass", false },
             Bad { cell->roomTemperatureTextField(), "RoomTemperature", false } }) {
        SCOPED_TRACE(bad.key);
        // Fetches the batch from the store on each call, so a value taken before typing can be
        // compared with one taken after.
        const auto read = [&] {
            const Value batch = storedBatch(batchUUID);
            return (bad.inRecipe ? batch["ModifiedRecipe"] : batch)[bad.key].toString();
        };
        // Whatever is stored now must survive, including a thermal mass this test has not typed.
        const QString kept = read();
        // Past every range: the tun's thermal mass is a weight, with the weights' 1,000 t.
        for (const char *typed : { "none", "-400", "1e10" }) {
            // The three inputs are text without a number, a value too low and a value too high;
            // each must leave the stored one in place.
            type(bad.field, typed);
            EXPECT_EQ(read(), kept) << typed;
        }
    }
    editor.removeObservations();
}

TEST_F(MashCells, ARecipesMashParametersHoldOnlyPhAndAcid)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWMashParametersCellController *>();
    ASSERT_NE(cell, nullptr);
    // The editor is never shown, so isVisible would be false for every field. isVisibleTo tells
    // whether the field would appear if the cell were shown.
    EXPECT_TRUE(cell->phTextField()->isVisibleTo(cell));
    EXPECT_FALSE(cell->roomTemperatureTextField()->isVisibleTo(cell));
    // A hidden field can still emit editingFinished from code, and a recipe must not take a room
    // temperature that way.
    type(cell->roomTemperatureTextField(), "20");
    EXPECT_FALSE(storedRecipe(recipeUUID).contains("RoomTemperature"));
    editor.removeObservations();
}

TEST_F(MashCells, ConditioningKeepsEnglishWordsAndShowsTheUsersDecimals)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    auto *cell = editor.findChild<BRWConditioningCellController *>();
    ASSERT_NE(cell, nullptr);
    // The indexes used below depend on the order of the entries, and a changed count is the first
    // sign that they have moved.
    ASSERT_EQ(cell->maturationPopUp()->count(), 22);
    cell->maturationPopUp()->setCurrentIndex(16);
    cell->selectionChanged(cell->maturationPopUp());
    cell->methodPopUp()->setCurrentIndex(4);
    cell->selectionChanged(cell->methodPopUp());
    Value recipe = storedBatch(batchUUID)["ModifiedRecipe"];
    EXPECT_EQ(recipe["Conditioning"].toString(), QStringLiteral("Matured for 4 months"));
    EXPECT_EQ(recipe["Carbonation"].toString(), QStringLiteral("Krausened with Wort"));
    // The batch changes its own copy, so the recipe it was brewed from must not pick up the new
    // carbonation.
    EXPECT_FALSE(storedRecipe(recipeUUID)["Carbonation"].toString() == QStringLiteral("Krausened with Wort"));

    // The formatter is made again after the locale changes, while the editor is already open; the
    // fixture's TearDown puts both back.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    DecimalPlaces::createFormatter();
    // 2.45 has no exact binary form and its nearest value lies slightly above, so it rounds up to
    // 2.5, unlike the exact tie of 5.25.
    type(cell->volumesTextField(), "2,45");
    EXPECT_EQ(
        storedBatch(batchUUID)["ModifiedRecipe"]["CarbonationVolumes"].toString(), QStringLiteral("2.5"));
    // The decimal comma is for display; the store keeps a point, so saved data does not depend on
    // the user's locale.
    EXPECT_EQ(cell->volumesTextField()->text(), QStringLiteral("2,5"));
    // Text, a negative number and one that is too high are all refused, and the 2.5 stored before
    // stays.
    for (const char *typed : { "fizzy", "-1", "80" }) {
        type(cell->volumesTextField(), typed);
        EXPECT_EQ(
            storedBatch(batchUUID)["ModifiedRecipe"]["CarbonationVolumes"].toString(), QStringLiteral("2.5"))
            << typed;
    }

    // A foreign word shows the first entry and stays stored until the user picks.
    editor.recipe().set("Carbonation", Value("Bottle conditioned"));
    editor.valueChangedForKey("Carbonation", "test");
    editor.undoPerformed();
    EXPECT_EQ(cell->methodPopUp()->currentIndex(), 0);
    // Falling back to the first entry is a matter of display and must not write that entry over
    // the stored word.
    EXPECT_EQ(storedBatch(batchUUID)["ModifiedRecipe"]["Carbonation"].toString(),
        QStringLiteral("Bottle conditioned"));
    editor.removeObservations();
}

} // namespace

// The shipped example recipes name their carbonation and conditioning from the cell's own lists,
// so an ale never falls back to the first entry ("Lagered for 1 week").
TEST(ExampleRecipes, CarbonationAndConditioningComeFromTheProgramsLists)
{
    // The environment variable, when set, takes the place of the source folder compiled into the
    // test.
    const QString path
        = QDir(qEnvironmentVariable("ZYMORA_SOURCE_DIR", QStringLiteral(ZYMORA_TEST_SOURCE_DIR)))
              .filePath(QStringLiteral("Resources/lists/Examples.plist"));
    const Value store = PropertyList::readFile(path);
    const Value recipes = store["Recipes"];
    // Without this check a file that could not be read, or one without recipes, would let the loop
    // pass with nothing examined.
    ASSERT_GT(recipes.size(), 0);
    const auto check = [](const Value &recipe) {
        // Names the recipe in a failure message, since the same two checks run for many of them.
        SCOPED_TRACE(recipe["RecipeTitle"].toString().toStdString());
        EXPECT_TRUE(BRWConditioningCellController::methods().contains(recipe["Carbonation"].toString()));
        EXPECT_TRUE(BRWConditioningCellController::maturations().contains(recipe["Conditioning"].toString()));
    };
    for (int i = 0; i < recipes.size(); ++i) {
        check(recipes[i]);
        // Each batch carries its own copy of the recipe with its own two words, so these are
        // checked as well.
        for (int b = 0; b < recipes[i]["Batches"].size(); ++b)
            check(recipes[i]["Batches"][b]["ModifiedRecipe"]);
    }
}
