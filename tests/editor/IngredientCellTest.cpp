// SPDX-License-Identifier: GPL-3.0-or-later
// The ingredient cells in the editor against the real store: what a new addition starts with, which
// library item it copies, what an empty library does, the row texts, colours and plain names.
#include "IngredientFixture.h"

#include "editor/BRWIngredientAddition.h"
#include "editor/BRWIngredientCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "kit/BRWIngredientTVRowView.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "store/BRWHops.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace
{

using IngredientCell = IngredientFixture;

// Exercises what happens between a library item and a row in the editor: an addition is copied
// from the item, given starting values, stored with the recipe and shown in a cell. Some tests
// click the cell's action button in a real editor, others call BRWIngredientAddition directly with
// made-up items. The fixture leaves the libraries empty, so a test has to create its library items
// before clicking. The colour test also needs the availabilities engine to be given the batch and
// recalculated before it reads the rows.
const QString kHops = QStringLiteral("HopIngredients");

TEST_F(IngredientCell, ANewHopCopiesTheFirstHopThenTheLastAdditionsHop)
{
    // Cascade is made before Amarillo, so receiving Amarillo on the first click shows that the
    // order of creation does not decide.
    const Value cascade
        = libraryItem(kHops, Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "6.0" } }));
    const Value amarillo
        = libraryItem(kHops, Value::dictionary({ { "Variety", "Amarillo" }, { "Alpha", "9.0" } }));
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    // A duration set here lets the check on Minutes below show that the value is taken from the
    // recipe.
    editor.recipe().set("BoilDuration", Value("75"));
    BRWIngredientCellController *hops = cell(editor, kHops);
    ASSERT_NE(hops, nullptr);
    // The first by name is Amarillo.
    hops->actionButtonClicked(0);
    hops->removePopover();
    Value list = editor.recipe()[kHops];
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]["UUID"].toString(), amarillo["UUID"].toString());
    // The next repeats the last addition's hop, whichever the library lists first.
    list[0].set("UUID", cascade["UUID"]);
    // The list shares its elements with the editor's recipe, so this click sees the identifier
    // just written to the first addition.
    hops->actionButtonClicked(0);
    hops->removePopover();
    list = editor.recipe()[kHops];
    ASSERT_EQ(list.size(), 2);
    const Value added = list[1];
    // Only the identifier of the first addition was changed, and its Variety is still Amarillo.
    // Cascade here therefore comes from looking the hop up in the library, not from copying the
    // previous row.
    EXPECT_EQ(added["Variety"].toString(), QStringLiteral("Cascade"));
    EXPECT_EQ(added["When"].toString(), QStringLiteral("In Mash"));
    EXPECT_EQ(added["Minutes"].toString(), QStringLiteral("75"));
    EXPECT_EQ(added["Amount"].toString(), QStringLiteral("0.000000"));
    EXPECT_EQ(added["IngredientDeducted"].toString(), QStringLiteral("0"));
    EXPECT_FALSE(added.contains("Description"));
    // Stored with the recipe.
    EXPECT_EQ(storedRecipe(recipeUUID)[kHops].size(), 2);
    // Called while the editor still exists, before it is destroyed at the end of the scope.
    editor.removeObservations();
}

TEST_F(IngredientCell, NewAdditionTextsByKind)
{
    const Value recipe = Value::dictionary({ { "BoilDuration", "60" } });
    // This choice has to come back as "Loose Pellet Hops", and the loop expects that Form for
    // every kind, not just for hops.
    UserDefaults::standard().set(QStringLiteral("HopForm"), Value(2));
    // Holds what differs between kinds; the values they share are checked in the loop.
    struct Case {
        const char *listKey;
        Value item;
        const char *when;
        const char *amount;
    };
    // The fermentables show how When is chosen. Sugar and extract that are not grain start with
    // the boil, and the lower-case name shows that case does not matter. "Extract Pale Malt"
    // contains the same word but is marked as grain, so it is mashed; honey is neither grain nor
    // named as sugar or extract and is mashed too. Yeast has no time and starts at 1 instead of
    // zero.
    const Case cases[] {
        { "FermentableIngredients", Value::dictionary({ { "Ingredient", "Corn Sugar" }, { "IsGrain", "0" } }),
            "Start Of Boil", "0.000000" },
        { "FermentableIngredients",
            Value::dictionary({ { "Ingredient", "light dry extract" }, { "IsGrain", "0" } }), "Start Of Boil",
            "0.000000" },
        { "FermentableIngredients",
            Value::dictionary({ { "Ingredient", "Extract Pale Malt" }, { "IsGrain", "1" } }),
            "In Mash/Steeped", "0.000000" },
        { "FermentableIngredients", Value::dictionary({ { "Ingredient", "Honey" }, { "IsGrain", "0" } }),
            "In Mash/Steeped", "0.000000" },
        { "HopIngredients", Value::dictionary({ { "Variety", "Saaz" } }), "In Mash", "0.000000" },
        { "OtherIngredients", Value::dictionary({ { "Ingredient", "Irish Moss" } }), "In Mash", "0.000000" },
        { "YeastIngredients", Value::dictionary({ { "Name", "US-05" }, { "Description", "x" } }), "", "1" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listKey);
        const Value added = BRWIngredientAddition::additionFromLibraryItem(c.listKey, c.item, recipe);
        EXPECT_EQ(added["When"].toString(), QString::fromLatin1(c.when));
        EXPECT_EQ(added["Amount"].toString(), QString::fromLatin1(c.amount));
        EXPECT_EQ(added["Percentage"].toString(), QStringLiteral("0.000000"));
        EXPECT_EQ(added["Form"].toString(), QStringLiteral("Loose Pellet Hops"));
        EXPECT_EQ(added["Minutes"].toString(), QStringLiteral("60"));
        EXPECT_FALSE(added.contains("Description"));
        // An equality between two truths checks both directions: hops must have the key and the
        // other kinds must not.
        EXPECT_EQ(added.contains("IBUForAddition"), QString::fromLatin1(c.listKey) == kHops);
        // The library item itself is not changed.
        EXPECT_FALSE(c.item.contains("Amount"));
    }
    const Value yeast = BRWIngredientAddition::additionFromLibraryItem(
        "YeastIngredients", Value::dictionary({ { "Name", "US-05" } }), recipe);
    EXPECT_EQ(yeast["YeastAmountType"].toString(), QStringLiteral("Commercial Pack"));
    EXPECT_EQ(yeast["UsageNote"].toString(), QString());
    // Yeast is counted in packs, so the starting amount of 1 reads as a whole number with its
    // unit, without decimals.
    EXPECT_EQ(BRWIngredientAddition::amountText("YeastIngredients", yeast), QStringLiteral("1 pack"));
    EXPECT_EQ(BRWIngredientAddition::packText(3), QStringLiteral("3 packs"));
}

TEST_F(IngredientCell, AnEmptyLibraryAddsNothingAndMakesNoLibraryItem)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    for (const char *key :
        { "FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients" }) {
        SCOPED_TRACE(key);
        BRWIngredientCellController *list = cell(editor, key);
        ASSERT_NE(list, nullptr);
        list->actionButtonClicked(0);
        list->removePopover();
        const Value additions = editor.recipe()[key];
        // A recipe may have no list at all or an empty one; both mean that nothing was added.
        EXPECT_TRUE(!additions.isArray() || additions.isEmpty());
        EXPECT_FALSE(list->removeButton()->isEnabled());
    }
    // Asked of the library itself, because a click that made a new hop there could still leave the
    // recipe's list empty.
    EXPECT_TRUE(BRWHops::sharedInstance().allItems().isEmpty());
    editor.removeObservations();
}

TEST_F(IngredientCell, RowsShowNamesAsPlainTextAndCostFromOneWholeUnit)
{
    // Markup in both the name and the description shows the two treatments: the row prints the
    // name literally, while the tool tip is rich text and needs the description escaped.
    libraryItem(
        kHops, Value::dictionary({ { "Variety", "<b>Bold</b> & Co" }, { "Description", "<i>x</i>" } }));
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    BRWIngredientCellController *hops = cell(editor, kHops);
    hops->actionButtonClicked(0);
    hops->removePopover();
    BRWIngredientTVRowView *row = hops->rowView(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->textField()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->textField()->text(), QStringLiteral("<b>Bold</b> & Co"));
    EXPECT_TRUE(hops->toolTipForRow(0).contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;")));
    EXPECT_FALSE(hops->toolTipForRow(0).contains(QStringLiteral("<i>")));

    // With an amount of 1 the cost is 0.5 and gives no text; raised to 1.0 it does, so the bound
    // itself is included.
    Value addition = Value::dictionary(
        { { "Batches", Value::array({ Value::dictionary({ { "Amount", "1" }, { "Cost", "0.5" } }) }) } });
    EXPECT_TRUE(BRWIngredientAddition::costText(addition).isEmpty());
    addition["Batches"][0].set("Cost", Value("1.0"));
    EXPECT_FALSE(BRWIngredientAddition::costText(addition).isEmpty());
    editor.removeObservations();
}

TEST_F(IngredientCell, InABatchAShortAdditionIsRedAndADeductedOneGrey)
{
    // The fixture has emptied the inventory and no stock is made here, so an addition with an
    // amount above zero is short.
    libraryItem(kHops, Value::dictionary({ { "Variety", "Cascade" } }));
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    BRWIngredientCellController *hops = cell(editor, kHops);
    hops->actionButtonClicked(0);
    hops->removePopover();
    hops->actionButtonClicked(0);
    hops->removePopover();
    Value list = editor.recipe()[kHops];
    ASSERT_EQ(list.size(), 2);
    list[0].set("Amount", Value("50.000000"));
    list[1].set("Amount", Value("50.000000"));
    // Both additions want the same 50 of the same hop, so the deducted mark alone accounts for the
    // different colours.
    list[1].set("IngredientDeducted", Value("1"));
    // The engine is shared and works on the batch it was last given, so the batch is set before
    // recalculating and the colours are read after that.
    BRWAvailabilitiesEngine::sharedInstance().setBatch(editor.item());
    BRWAvailabilitiesEngine::sharedInstance().recalculateAvailabilitiesWithAdvisories(nullptr);
    EXPECT_EQ(hops->valueColourForRow(0), QColor(Qt::red));
    EXPECT_EQ(hops->valueColourForRow(1), QColor(Qt::darkGray));
    editor.removeObservations();
}

} // namespace
