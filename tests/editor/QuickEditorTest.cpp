// SPDX-License-Identifier: GPL-3.0-or-later
// The quick editors: slider ranges, the share rules of the grist, bitterness scaling, one
// recalculation a step, and that a panel closed by an undo writes nothing back.
#include "IngredientFixture.h"

#include "calculations/LocalizedNumbers.h"
#include "calculations/RecalculationCount.h"
#include "editor/BRWFermentablesQuickEditorViewController.h"
#include "editor/BRWHopsQuickEditorViewController.h"
#include "editor/BRWIngredientCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWQETableViewCellView.h"
#include "platform/UndoManager.h"
#include "store/BRWCoreDataModel.h"

#include <QLineEdit>
#include <QSlider>

namespace
{

using QuickEditors = IngredientFixture;

// Gives access to the undo manager shared by the whole store, so undo().undo() takes back one step
// and undo().undoCount() only reads how many there are.
UndoManager &undo()
{
    return *BRWCoreDataModel::sharedInstance().undoManager();
}

TEST_F(QuickEditors, HopSliderTopsFollowTheEffectiveMinutes)
{
    // A steep duration of zero keeps the hop stand out of these cases, leaving the addition's own
    // time to decide.
    const Value recipe = Value::dictionary({ { "SteepDuration", "0" }, { "SteepTemperature", "80" } });
    const struct {
        const char *when;
        const char *minutes;
        // The rows sit on both sides of the steps: 16 minutes still gives 10 and 20 gives 25, 31
        // still gives 25 and 45 gives 100. In two rows label and minutes differ by one, and both
        // readings fall in the same band.
        double top;
    } cases[] { { "20 Min From End", "20", 25 }, { "15 Min From End", "16", 10 },
        { "45 Min From End", "45", 100 }, { "30 Min From End", "31", 25 }, { "Dry-Hopped", "0", 10 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        const Value hop = Value::dictionary({ { "When", c.when }, { "Minutes", c.minutes } });
        EXPECT_EQ(BRWHopsQuickEditorViewController::sliderMaximumForMinutes(
                      BRWHopsQuickEditorViewController::effectiveMinutes(hop, recipe)),
            c.top);
    }
    // In the fermenter the hop stand does not count.
    const Value stand = Value::dictionary({ { "SteepDuration", "30" }, { "SteepTemperature", "95" } });
    // A dry hop goes in after the stand, so even 30 minutes at 95 degrees must leave its effective
    // time at zero.
    EXPECT_EQ(BRWHopsQuickEditorViewController::effectiveMinutes(
                  Value::dictionary({ { "When", "In Fermenter" }, { "Minutes", "0" } }), stand),
        0.0);
}

TEST_F(QuickEditors, FermentableRowTopsByColourAndName)
{
    const struct {
        int row;
        const char *name;
        const char *colour;
        // Pale tops at 100 in the first row and at 50 below it, so the row counts as well as the
        // malt. In later rows colour 10 and colour 100 both give 25 and 500 gives 10. Cane sugar
        // is paler than Pale yet gets 25, which comes from its name.
        double top;
    } cases[] { { 0, "Pale", "3", 100 }, { 1, "Pale", "3", 50 }, { 1, "Crystal", "60", 25 },
        { 1, "Roast", "500", 10 }, { 1, "Cane sugar", "0", 25 }, { 1, "Munich", "10", 25 },
        { 1, "Black", "100", 25 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BRWFermentablesQuickEditorViewController::sliderMaximumForRow(
                      c.row, Value::dictionary({ { "Ingredient", c.name }, { "Color", c.colour } })),
            c.top);
    }
}

// Supplies four library fermentables with equal colour and extract, so the share of a row depends
// on its amount alone and can be worked out by hand.
class GristEditor : public QuickEditors
{
protected:
    void SetUp() override
    {
        QuickEditors::SetUp();
        for (const char *name : { "A Pale", "B Munich", "C Crystal", "D Pale Two" })
            libraryItem("FermentableIngredients",
                Value::dictionary({ { "Ingredient", name }, { "Color", "3.0" }, { "Extract", "80.0" },
                    { "IsGrain", "1" } }));
    }
    BRWIngredientCellController *fill(BRWItemEditorDetailViewController &editor, const QList<double> &shares)
    {
        BRWIngredientCellController *list = cell(editor, "FermentableIngredients");
        // Rows are added through the list's own button, one for each share, and the pop-over that
        // opens is closed before the next. The library holds four items, enough for the longest
        // list used here.
        for (int i = 0; i < shares.size(); ++i) {
            list->actionButtonClicked(0);
            list->removePopover();
        }
        Value grist = editor.recipe()["FermentableIngredients"];
        // A share is multiplied by 50 to get grammes: 80, 15 and 5 become 4000, 750 and 250, a
        // total of 5000. asprintf writes a decimal point in any locale, as the record needs.
        for (int i = 0; i < shares.size(); ++i)
            grist[i].set("Amount", Value(QString::asprintf("%f", shares[i] * 50)));
        // Until this call the percentages do not reflect the amounts just set; a quick editor
        // opened earlier would start from old shares.
        editor.valueChangedForKey("Amount", "Fermentables");
        return list;
    }
};

TEST_F(GristEditor, MovingARowGivesTheFirstTheRemainderAndRefusesPast100)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    BRWIngredientCellController *list = fill(editor, { 80, 15, 5 });
    BRWFermentablesQuickEditorViewController quick(nullptr, editor.item(), false, "FermentableIngredients");
    // The list is the delegate through which a step reaches the item editor. It is set before
    // awakeFromNib, so it is in place when the panel sets itself up.
    quick.setDelegate(list);
    quick.awakeFromNib();
    Value grist = editor.recipe()["FermentableIngredients"];
    EXPECT_NEAR(grist[1]["Percentage"].doubleValue(), 15.0, 0.01);
    // Each step is one recalculation of the recipe, the item editor's.
    std::uint64_t recalculations = RecalculationCount::recipes();
    // Moving the slider from code and calling the handler are two separate acts; the handler is
    // what applies the step.
    quick.rowView(1)->setSliderValue(20);
    quick.sliderValueChanged(1);
    EXPECT_EQ(RecalculationCount::recipes() - recalculations, 1u);
    // The shares were 80, 15 and 5. Row 1 goes to 20 and row 2 keeps its 5, so the first row takes
    // what is left: 100 - 20 - 5 = 75.
    EXPECT_NEAR(grist[0]["Percentage"].doubleValue(), 75.0, 0.01);
    EXPECT_NEAR(grist[1]["Percentage"].doubleValue(), 20.0, 0.01);
    // The OG target: 60 points rescales to 1.060 with the shares kept.
    recalculations = RecalculationCount::recipes();
    // The statistic slider counts gravity points, so 60 means 1 + 60 / 1000 = 1.060. Its tag takes
    // the place of a row number in the same handler.
    quick.statSlider()->setValue(60);
    quick.sliderValueChanged(BRWAbstractQuickEditorViewController::kStatisticTag);
    EXPECT_EQ(RecalculationCount::recipes() - recalculations, 1u);
    EXPECT_NEAR(editor.recipe()["ExpectedOriginalGravity"].doubleValue(), 1.060, 0.0005);
    EXPECT_NEAR(grist[0]["Percentage"].doubleValue(), 75.0, 0.01);
    // Typed 1.200 is held to 150 points.
    quick.statTextField()->setText(QStringLiteral("1.200"));
    quick.textFieldValueChanged(BRWAbstractQuickEditorViewController::kStatisticTag);
    // 1.200 would be 200 points. The slider stops at its top of 150, so a typed value cannot go
    // past what can be dragged.
    EXPECT_EQ(quick.statSlider()->value(), 150);
    quick.closeEditor();
    editor.removeObservations();
}

TEST_F(GristEditor, AShareThatWouldPassAHundredIsRefused)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    // Rows 1 and 2 already make up 100 and the first row has nothing to give, so 5 more in the
    // last row would need 105.
    BRWIngredientCellController *list = fill(editor, { 0, 50, 50, 0 });
    BRWFermentablesQuickEditorViewController quick(nullptr, editor.item(), false, "FermentableIngredients");
    quick.setDelegate(list);
    quick.awakeFromNib();
    Value grist = editor.recipe()["FermentableIngredients"];
    quick.rowView(3)->setSliderValue(5);
    quick.sliderValueChanged(3);
    // A refusal has two parts: the share stays at zero, and the slider goes back to it, so the
    // panel does not show a value the recipe lacks.
    EXPECT_NEAR(grist[3]["Percentage"].doubleValue(), 0.0, 0.01);
    EXPECT_NEAR(quick.rowView(3)->sliderValue(), 0.0, 0.01);
    quick.closeEditor();
    editor.removeObservations();
}

TEST_F(QuickEditors, HopSliderScalesTheAmountAndAClosedPanelLeavesAnUndoAlone)
{
    libraryItem("HopIngredients", Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "6.0" } }));
    libraryItem("FermentableIngredients",
        Value::dictionary(
            { { "Ingredient", "Pale" }, { "Color", "3.0" }, { "Extract", "80.0" }, { "IsGrain", "1" } }));
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    BRWIngredientCellController *malt = cell(editor, "FermentableIngredients");
    malt->actionButtonClicked(0);
    malt->removePopover();
    // The bitterness of a hop is worked out for a wort, so the recipe gets 5 kg of malt before the
    // hop is given its time and amount.
    editor.recipe()["FermentableIngredients"][0].set("Amount", Value("5000.000000"));
    BRWIngredientCellController *hops = cell(editor, "HopIngredients");
    hops->actionButtonClicked(0);
    hops->removePopover();
    Value hop = editor.recipe()["HopIngredients"][0];
    hop.set("When", Value("60 Min From End"));
    hop.set("Minutes", Value("60"));
    hop.set("Amount", Value("20.000000"));
    editor.valueChangedForKey("Amount", "Hops");
    const double ibu = hop["IBUForAddition"].doubleValue();
    // The slider scales the amount by the ratio of new to old bitterness; starting near zero,
    // doubling would show nothing.
    ASSERT_GT(ibu, 1.0);

    // Opened through the list and not built on the stack as in the grist tests, because the list
    // must own the panel for the undo below to close it.
    hops->quickEditClicked();
    auto *quick = qobject_cast<BRWHopsQuickEditorViewController *>(hops->popover());
    ASSERT_NE(quick, nullptr);
    // isHidden tells whether the slider itself was hidden, whereas isVisible would also be false
    // merely because the panel is not on screen.
    EXPECT_TRUE(quick->statSlider()->isHidden());
    // Twice the bitterness: twice the amount, in one recalculation (the item editor's), which the
    // row then shows.
    const std::uint64_t recalculations = RecalculationCount::recipes();
    quick->rowView(0)->setSliderValue(2 * ibu);
    quick->sliderValueChanged(0);
    EXPECT_EQ(RecalculationCount::recipes() - recalculations, 1u);
    hop = editor.recipe()["HopIngredients"][0];
    // Bitterness grows in proportion to the amount, so 20 g becomes 40 g. The slider may round the
    // requested value to its step, hence the half gramme allowed.
    EXPECT_NEAR(hop["Amount"].doubleValue(), 40.0, 0.5);
    // The bitterness the slider asks for, at its step.
    EXPECT_NEAR(hop["IBUForAddition"].doubleValue(), quick->rowView(0)->sliderValue(), 0.01);
    EXPECT_TRUE(quick->rowView(0)->valueTextField()->text().startsWith(
        LocalizedNumbers::localizedStringWithDecimalPlaces(hop["IBUForAddition"].toString(), 1)));
    const double stepped = storedRecipe(recipeUUID)["HopIngredients"][0]["Amount"].doubleValue();
    EXPECT_NEAR(stepped, 40.0, 0.5);

    // An undo reloads the item; the panel closes on the old dictionary and writes nothing.
    undo().undo();
    // The panel is gone after this, so the quick pointer must not be used again.
    EXPECT_EQ(hops->popover(), nullptr);
    // Lets work that was put off to the event loop run first; a late write from the closing panel
    // would then show in the two checks below.
    drainEvents();
    EXPECT_NEAR(storedRecipe(recipeUUID)["HopIngredients"][0]["Amount"].doubleValue(), 20.0, 0.01);
    // Read through the editor again, because the hop variable may still refer to the dictionary
    // from before the undo.
    EXPECT_NEAR(editor.recipe()["HopIngredients"][0]["Amount"].doubleValue(), 20.0, 0.01);
    editor.removeObservations();
}

TEST_F(QuickEditors, ADestroyedPanelStoresNothing)
{
    libraryItem("HopIngredients", Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "6.0" } }));
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    BRWIngredientCellController *hops = cell(editor, "HopIngredients");
    hops->actionButtonClicked(0);
    hops->removePopover();
    // Counted after the hop was added, so that only a step made by the panel's destruction can
    // change the number.
    const int steps = undo().undoCount();
    {
        BRWHopsQuickEditorViewController quick(nullptr, editor.item(), false, "HopIngredients");
        quick.setDelegate(hops);
        // The amount is changed without reporting it, so only memory holds 33. If the destructor
        // stored the item at the closing brace, both the record and the undo count would give it
        // away.
        editor.recipe()["HopIngredients"][0].set("Amount", Value("33.000000"));
    }
    EXPECT_EQ(undo().undoCount(), steps);
    EXPECT_NE(
        storedRecipe(recipeUUID)["HopIngredients"][0]["Amount"].toString(), QStringLiteral("33.000000"));
    editor.removeObservations();
}

} // namespace
