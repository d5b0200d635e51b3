// SPDX-License-Identifier: GPL-3.0-or-later
// The volumes and processes cells in the editor against the real store: typed values, the derived
// water added, the recipe's own profile, whole minutes, and what bad input leaves behind.
#include "EditorFixture.h"

#include "calculations/DecimalPlaces.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWProcessesCellController.h"
#include "editor/BRWTitleCellController.h"
#include "editor/BRWVolumesCellController.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWProfiles.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace
{

// The tests here drive cell controllers inside an editor built on the stack: text goes in through
// the fixture's type helper, and results are read back with storedRecipe or storedBatch, so a
// value that reached only the widget would fail.
class EditorCells : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the two settings are written after it, before a test
        // builds its editor. A test that needs other units overrides them in its own body, as the
        // US gallons test does.
        EditorFixture::SetUp();
        // Metric units and Celsius, so typed numbers read as litres and degrees.
        UserDefaults::standard().set(QStringLiteral("Units"), Value(2));
        UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(2));
    }
    // Every stored number of the recipe is plain C-locale number text.
    static void expectCleanNumbers(const Value &recipe, const QStringList &keys)
    {
        for (const QString &key : keys) {
            const QString text = recipe[key].toString();
            SCOPED_TRACE(key.toStdString() + " = " + text.toStdString());
            bool ok = false;
            const double value = text.toDouble(&ok);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(std::isfinite(value));
        }
    }
};

TEST_F(EditorCells, AVolumeEditDerivesTheWaterAddedAndMakesTheProfileTheRecipesOwn)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWVolumesCellController *>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->title(), QStringLiteral("Volumes"));
    // Read before the first edit, because a volume edit empties the UUID of the recipe's profile
    // and the library entry could not be looked up afterwards.
    const QString libraryProfile = editor.recipe()["Profile"]["UUID"].toString();

    // Litres are stored as millilitres: 21 l is 21000 and 19 l is 19000, so the water added comes
    // out as 21000 - 19000 = 2000.
    type(cell->pitchingTextField(), "21 l");
    type(cell->transferredField(), "19 l");
    Value stored = storedRecipe(recipeUUID);
    EXPECT_NEAR(stored["VolumeAtPitching"].doubleValue(), 21000, 0.5);
    EXPECT_NEAR(stored["VolumeWaterAdded"].doubleValue(), 2000, 0.5);
    // Typing the water added itself is replaced by the derived value.
    type(cell->waterAddedTextField(), "5 l");
    EXPECT_NEAR(storedRecipe(recipeUUID)["VolumeWaterAdded"].doubleValue(), 2000, 0.5);
    // Pitching less than was transferred would give 18000 - 19000 = -1000 ml. The derived water
    // stops at zero, so no negative volume reaches the record.
    type(cell->pitchingTextField(), "18 l");
    stored = storedRecipe(recipeUUID);
    EXPECT_NEAR(stored["VolumeWaterAdded"].doubleValue(), 0, 0.001);
    // The empty UUID together with the fixed name marks a profile that belongs to the recipe
    // alone. The new pitching volume is written into that copy too, so recipe and profile agree on
    // 18000 ml.
    EXPECT_EQ(stored["Profile"]["UUID"].toString(), QString());
    EXPECT_EQ(stored["Profile"]["ProfileName"].toString(), QStringLiteral("Specific to this recipe"));
    EXPECT_NEAR(stored["Profile"]["VolumeAtPitching"].doubleValue(), 18000, 0.5);
    // The library's profile keeps its own name.
    if (!libraryProfile.isEmpty()) {
        // A change made to a shared library profile would affect other recipes that use it, so the
        // rename must stop at the recipe's copy. The guard skips this when the recipe started
        // without a library profile.
        EXPECT_NE(BRWProfiles::sharedInstance().itemWithUUID(libraryProfile)["ProfileName"].toString(),
            QStringLiteral("Specific to this recipe"));
    }
    editor.removeObservations();
}

TEST_F(EditorCells, TheWaterAddedReadsInTheUnitOfTheVolumesBesideIt)
{
    // Replaces the metric setting from SetUp, and comes before the editor is built so that its
    // fields start out in US units.
    UserDefaults::standard().set(QStringLiteral("Units"), Value(0));
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWVolumesCellController *>();
    ASSERT_NE(cell, nullptr);
    // A US quart of water (946.35 ml) topping up 5 US gallons (18927.06 ml) to the fermenter.
    Value recipe = editor.recipe();
    // These values go straight into the recipe, past the text fields, so nothing is derived here
    // and updateCell is needed to show them. They are consistent by themselves: 19873.41 -
    // 18927.06 = 946.35.
    recipe.set("VolumeToFermenter", Value("18927.060000"));
    recipe.set("VolumeAtPitching", Value("19873.410000"));
    recipe.set("VolumeWaterAdded", Value("946.350000"));
    cell->updateCell();
    EXPECT_EQ(cell->transferredField()->text(), QStringLiteral("5.00 US gals"));
    // 946.35 / 3785.41 is 0.25, so the small amount reads as a part of the gallons used by its
    // neighbours and not as one quart.
    EXPECT_EQ(cell->waterAddedTextField()->text(), QStringLiteral("0.25 US gals"));
    editor.removeObservations();
}

TEST_F(EditorCells, ProcessesStoreWholeMinutesAndEnglishWords)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWProcessesCellController *>();
    ASSERT_NE(cell, nullptr);
    // The tag is used twice: it picks the text field to type in and, as an index into fieldKeys,
    // the record key to compare. Both orders must therefore stay the same.
    struct Case {
        int tag;
        const char *typed;
        const char *stored;
    };
    // The rows run in order on one recipe. "90.7" is not whole minutes, so it is refused and the
    // 75 of the row before remains; moving that row would change what it must expect. Minutes are
    // stored as bare digits, with a typed unit dropped, while tags 0 and 2 are stored with six
    // decimals.
    const Case cases[] { { 1, "75", "75" }, { 1, "90.7", "75" }, { 1, "90", "90" }, { 3, "20 mins", "20" },
        { 0, "72", "72.000000" }, { 2, "19", "19.000000" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        type(cell->field(c.tag), c.typed);
        EXPECT_EQ(storedRecipe(recipeUUID)[BRWProcessesCellController::fieldKeys()[c.tag]].toString(),
            QString::fromLatin1(c.stored));
    }
    // The field shows the last accepted value with a unit after it, so only the number and the
    // space are compared.
    EXPECT_TRUE(cell->boilDurationTextField()->text().startsWith(QStringLiteral("90 ")));

    // This local name hides the fixture's type helper for the rest of the test, so any further
    // typing has to be done above this line.
    QComboBox *type = cell->typePopUp();
    // QComboBox does not emit activated when the index is set from code. The test emits it by hand
    // to stand in for a user's pick; setting the index alone would not look like one.
    type->setCurrentIndex(3);
    emit type->activated(3);
    EXPECT_EQ(storedRecipe(recipeUUID)["MashType"].toString(), QStringLiteral("Extract with Mini-mash"));
    QComboBox *fermentability = cell->wortFermentabilityPopup();
    fermentability->setCurrentIndex(2);
    emit fermentability->activated(2);
    EXPECT_EQ(storedRecipe(recipeUUID)["WortFermentability"].toString(), QStringLiteral("High"));
    editor.removeObservations();
}

TEST_F(EditorCells, InABatchTheCellsEditTheBrewedRecipeAndTheBatchTitle)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    // Kept from before the edits, so that the last checks can tell whether a change made in the
    // batch leaked into the recipe it came from.
    const QString recipeTitle = storedRecipe(recipeUUID)["RecipeTitle"].toString();
    type(editor.findChild<BRWTitleCellController *>()->titleTextField(), "Brew day one");
    type(editor.findChild<BRWProcessesCellController *>()->boilDurationTextField(), "45");
    auto *volumes = editor.findChild<BRWVolumesCellController *>();
    // The same cell class serves recipes and batches; its heading changes from "Volumes" to
    // "Target Volumes" when the editor holds a batch.
    EXPECT_EQ(volumes->title(), QStringLiteral("Target Volumes"));
    type(volumes->finalTextField(), "20 l");
    // Read once after all three edits. The title lands on the batch itself, while boil time,
    // volume and profile land in its ModifiedRecipe, where a volume edit makes the profile the
    // recipe's own just as it does outside a batch.
    const Value batch = storedBatch(batchUUID);
    EXPECT_EQ(batch["BatchTitle"].toString(), QStringLiteral("Brew day one"));
    EXPECT_EQ(batch["ModifiedRecipe"]["BoilDuration"].toString(), QStringLiteral("45"));
    EXPECT_NEAR(batch["ModifiedRecipe"]["FinalBatchVolume"].doubleValue(), 20000, 0.5);
    EXPECT_EQ(batch["ModifiedRecipe"]["Profile"]["ProfileName"].toString(),
        QStringLiteral("Specific to this recipe"));
    // The recipe it was brewed from keeps its own title and boil time.
    EXPECT_EQ(storedRecipe(recipeUUID)["RecipeTitle"].toString(), recipeTitle);
    // This check means something only while the fixture's recipe starts with a boil time other
    // than 45.
    EXPECT_NE(storedRecipe(recipeUUID)["BoilDuration"].toString(), QStringLiteral("45"));
    editor.removeObservations();
}

TEST_F(EditorCells, AForeignMashTypeShowsFullMashAndIsKeptUntilTheUserPicks)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    // "Decoction" is not a choice of the pop-up, so it is written into the item directly. The
    // undoPerformed call then makes the cells show the item again, although no undo took place.
    editor.item().set("MashType", Value("Decoction"));
    editor.valueChangedForKey("MashType", "test");
    editor.undoPerformed();
    auto *cell = editor.findChild<BRWProcessesCellController *>();
    // An unknown type falls back to the first choice on screen only. Writing that index back would
    // silently turn "Decoction" into a full mash just by opening the recipe.
    EXPECT_EQ(cell->typePopUp()->currentIndex(), 0);
    EXPECT_EQ(storedRecipe(recipeUUID)["MashType"].toString(), QStringLiteral("Decoction"));
    editor.removeObservations();
}

TEST_F(EditorCells, BadInputKeepsTheStoredValueInEveryLocale)
{
    for (const char *localeName : { "C", "de_DE" }) {
        SCOPED_TRACE(localeName);
        // The order matters: first the default locale, then the number formatter, then the editor,
        // so that the fields are filled and read under the locale being tested.
        QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
        DecimalPlaces::createFormatter();
        BRWItemEditorDetailViewController editor(nullptr);
        editor.setUuid(recipeUUID);
        auto *processes = editor.findChild<BRWProcessesCellController *>();
        auto *volumes = editor.findChild<BRWVolumesCellController *>();
        auto *title = editor.findChild<BRWTitleCellController *>();
        // Gives the boil field a known good value. It is typed before the undo count is read,
        // since this accepted edit may itself add a step.
        type(processes->boilDurationTextField(), "60");
        const Value before = storedRecipe(recipeUUID);
        const int steps = BRWCoreDataModel::sharedInstance().undoManager()->undoCount();
        // The list mixes text that is no number, blanks, an overflow (1e400 exceeds a double),
        // negatives and non-finite words. The long row of nines is a finite double, so a
        // finiteness check alone would let it through; the second minus is the Unicode sign, which
        // needs fromUtf8.
        for (const char *typed :
            { "abc", "", "  ", "1e400", "-500", "\u2212500", "99999999999999999999", "nan", "inf" }) {
            SCOPED_TRACE(typed);
            // Nine inputs go through five process fields and six volume fields, 99 commits in all,
            // and not one of them may be stored.
            for (int tag = 0; tag < 5; ++tag)
                type(processes->field(tag), QString::fromUtf8(typed));
            for (int tag = 0; tag < 6; ++tag)
                type(volumes->field(tag), QString::fromUtf8(typed));
        }
        // An empty title is refused like a bad number; the field must return to the old title.
        type(title->titleTextField(), QString());
        // Nothing was taken: no step, the record as it was, the fields show the kept values.
        EXPECT_EQ(BRWCoreDataModel::sharedInstance().undoManager()->undoCount(), steps);
        const Value after = storedRecipe(recipeUUID);
        for (const QString &key :
            BRWProcessesCellController::fieldKeys() + BRWVolumesCellController::volumeKeys())
            EXPECT_EQ(after[key].toString(), before[key].toString()) << key.toStdString();
        EXPECT_EQ(after["RecipeTitle"].toString(), before["RecipeTitle"].toString());
        EXPECT_TRUE(processes->boilDurationTextField()->text().startsWith(QStringLiteral("60 ")));
        EXPECT_EQ(title->titleTextField()->text(), before["RecipeTitle"].toString());

        // The decimal separator of the locale in use reads; the record holds C-locale text.
        const bool german = QLocale().decimalPoint() == QLatin1String(",");
        type(processes->temperatureField(), german ? "18,5" : "18.5");
        EXPECT_EQ(
            storedRecipe(recipeUUID)["FermentationTemperature"].toString(), QStringLiteral("18.500000"));
        // Both spellings must store the same amount: 19.5 l is 19500 ml. In the German pass the
        // clean number checks below also show that no comma reached the record.
        type(volumes->finalTextField(), german ? "19,5 l" : "19.5 l");
        EXPECT_NEAR(storedRecipe(recipeUUID)["FinalBatchVolume"].doubleValue(), 19500, 0.5);
        expectCleanNumbers(storedRecipe(recipeUUID), BRWVolumesCellController::volumeKeys());
        expectCleanNumbers(
            storedRecipe(recipeUUID), { "MashEfficiency", "FermentationTemperature", "SteepTemperature" });
        editor.removeObservations();
    }
    // The default locale is shared by the whole process, so it is put back for the tests that
    // follow, and the formatter is made again after it for the same reason.
    QLocale::setDefault(QLocale::c());
    DecimalPlaces::createFormatter();
}

} // namespace
