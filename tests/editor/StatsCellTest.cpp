// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics cell in the editor against the real store: a drag is one change and one undo
// step, the final-gravity slider changes nothing, and stored formula indexes out of their lists
// name the first formula.
#include "EditorFixture.h"

#include "editor/BRWDoubleSlider.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWStatsCellController.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"

#include <QLabel>

namespace
{

// Drives the statistics cell inside a real editor and compares the stored recipe and the undo
// count before and after. Each test builds an editor and passes it to open(), which loads the
// recipe, gives it a known grist and finds the cell among the editor's children. The test then
// works the cell's sliders or labels directly, and ends with removeObservations() while the editor
// is still alive.
class StatsCell : public EditorFixture
{
protected:
    // The editor on the recipe, given two fermentables so that its gravity is above 1.
    void open(BRWItemEditorDetailViewController &editor)
    {
        editor.setUuid(recipeUUID);
        Value grist = Value::array();
        for (const char *amount : { "4000.000000", "500.000000" })
            grist.append(Value::dictionary(
                { { "Name", "Pale Malt" }, { "Amount", Value(amount) }, { "Extract", "80" }, { "Color", "3" },
                    { "IsGrain", "1" }, { "MustBeMashed", "0" }, { "When", "In Mash/Steeped" } }));
        editor.recipe().set("FermentableIngredients", grist);
        // The write above only alters the recipe in the editor. This call announces it, and the
        // gravity checked below and the stored amounts read by the tests depend on that.
        editor.valueChangedForKey("FermentableIngredients", "test");
        cell = editor.findChild<BRWStatsCellController *>();
        ASSERT_NE(cell, nullptr);
        // The drag test divides by og − 1, so a gravity close to 1 would leave it no usable scale.
        ASSERT_GT(editor.recipe()["ExpectedOriginalGravity"].doubleValue(), 1.01);
    }
    static int steps() { return BRWCoreDataModel::sharedInstance().undoManager()->undoCount(); }

    // Set by open() and owned by the editor, so it is valid only as long as that test's editor
    // lives.
    BRWStatsCellController *cell = nullptr;
};

TEST_F(StatsCell, ADragIsOneChangeAndOneUndoStep)
{
    BRWItemEditorDetailViewController editor(nullptr);
    open(editor);
    const double og = editor.recipe()["ExpectedOriginalGravity"].doubleValue();
    const double first = storedRecipe(recipeUUID)["FermentableIngredients"][0]["Amount"].doubleValue();
    // Counted after open(), whose own change of the grist may add steps; only the difference from
    // here on matters.
    const int before = steps();

    BRWDoubleSlider *slider = cell->ogSlider();
    slider->setSliderDown(true);
    for (int i = 1; i <= 20; ++i) {
        slider->setSliderPosition(slider->value() + 1);
        emit slider->sliderMoved(slider->value());
    }
    EXPECT_EQ(steps(), before); // nothing stored while dragging
    // Read before the release, because the commit recalculates the recipe and the slider may then
    // settle on a slightly different figure.
    const double target = slider->doubleValue();
    slider->setSliderDown(false); // the release commits
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(
        BRWCoreDataModel::sharedInstance().undoManager()->undoActionName(), QStringLiteral("Update Recipe"));
    // The amounts follow (target − 1) / (og − 1).
    const double expected = first * (target - 1) / (og - 1);
    // For example, a drag from 1.050 to 1.060 would scale by 0.060 / 0.050 = 1.2 and turn 4000 g
    // into 4800 g.
    EXPECT_NEAR(
        storedRecipe(recipeUUID)["FermentableIngredients"][0]["Amount"].doubleValue(), expected, 0.01);

    BRWCoreDataModel::sharedInstance().undoManager()->undo();
    EXPECT_NEAR(storedRecipe(recipeUUID)["FermentableIngredients"][0]["Amount"].doubleValue(), first, 0.001);
    EXPECT_NEAR(cell->ogSlider()->doubleValue(), og, 0.001);
    editor.removeObservations();
}

TEST_F(StatsCell, TheFinalGravitySliderChangesNothing)
{
    BRWItemEditorDetailViewController editor(nullptr);
    open(editor);
    const Value before = storedRecipe(recipeUUID);
    const int stepsBefore = steps();
    // A page step moves the slider without a press and release, so this covers the path a drag
    // does not take.
    cell->fgSlider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_EQ(storedRecipe(recipeUUID)["FermentableIngredients"], before["FermentableIngredients"]);
    // Back at the stored final gravity, held within the slider's range of 1.000 to 1.040.
    EXPECT_NEAR(
        cell->fgSlider()->doubleValue(), qMin(before["ExpectedFinalGravity"].doubleValue(), 1.04), 0.001);
    editor.removeObservations();
}

TEST_F(StatsCell, FormulaIndexesOutOfTheirListsNameTheFirstFormula)
{
    // Both indexes are stored before the editor exists, so the cell meets them when it is first
    // filled: one past the end of its list, one negative.
    UserDefaults::standard().set(QStringLiteral("BeerColorFormula"), Value(9));
    UserDefaults::standard().set(QStringLiteral("HopFormula"), Value(-3));
    BRWItemEditorDetailViewController editor(nullptr);
    open(editor);
    EXPECT_TRUE(cell->colorLabelTextField()->text().contains(QStringLiteral("Morey")));
    EXPECT_TRUE(cell->ibuLabelTextField()->text().contains(QStringLiteral("Tinseth")));
    UserDefaults::standard().set(QStringLiteral("BeerColorFormula"), Value(2));
    // The same cell must read the preference again here, which shows that the first formula was a
    // fallback for display and not a lasting choice.
    cell->updateCell();
    EXPECT_TRUE(cell->colorLabelTextField()->text().contains(QStringLiteral("Mosher")));
    editor.removeObservations();
}

TEST_F(StatsCell, EachSliderIsNamedByTheFigureItSets)
{
    BRWItemEditorDetailViewController editor(nullptr);
    open(editor);
    QStringList names;
    for (const BRWDoubleSlider *slider : cell->findChildren<BRWDoubleSlider *>())
        names << slider->accessibleName();
    // Sorting makes the check independent of the order of the child widgets. Comparing whole lists
    // also catches an extra slider or one without a name, which would add an empty string.
    names.sort();
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("ABV"), QStringLiteral("ABW"), QStringLiteral("Color"),
            QStringLiteral("Final Gravity"), QStringLiteral("IBU"), QStringLiteral("Original Gravity"),
            QStringLiteral("Pre-Boil Gravity") }));
    editor.removeObservations();
}

} // namespace
