// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryEditorTestSupport.h"

#include "library-editors/BRWIngredientMasterViewController.h"
#include "library-editors/BRWMashScheduleMasterViewController.h"
#include "library-editors/BRWSupplierInsetViewController.h"
#include "library-editors/BRWSuppliersMasterViewController.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWFermentables.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOrders.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWSuppliers.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

#include <memory>

namespace
{

using List = BRWIngredientMasterViewController;

// Checks the master lists of the libraries: what they show, which row is selected after a change,
// and what they tell the editor beside them. A list gets its library, name key and ingredient type
// before its view is loaded, because loading fills it from them. Actions then go through the same
// methods as the buttons, and their effects are read from displayItems, the table, the store and
// the fixture's records of "ItemSelected" posts and alert texts. The fixture answers each delete
// question with alertAnswer, so a test sets that before it clicks delete.
std::unique_ptr<List> makeList(BRWCachingModel &library, const QString &nameKey, const QString &type)
{
    auto list = std::make_unique<List>(nullptr);
    list->setModelClass(&library);
    list->setNameKey(nameKey);
    list->setIngredientType(type);
    list->loadViewIfNeeded();
    return list;
}

// Keeps the menu's order, so comparing the result checks the order and number of the entries as
// well as their wording.
QStringList actionTitles(QMenu *menu)
{
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    return titles;
}

} // namespace

// Adds a stock of five malts whose names begin with the letter of their place in the list, which
// makes row numbers easy to follow: row 2 is C Pilsner.
class LibraryListTest : public LibraryEditorTest
{
protected:
    // Five fermentables, listed in name order A..E.
    void makeFermentables()
    {
        // Created out of name order on purpose, so a list that showed items in the order of
        // creation would fail.
        for (const char *name : { "D Munich", "B Pale Ale Malt", "E Wheat", "A Crystal", "C Pilsner" })
            uuids.append(
                makeItem(BRWFermentables::sharedInstance(), { { "Ingredient", name } })["UUID"].toString());
    }
    // In order of creation and not of display: uuids[4] is C Pilsner, although it is listed in row
    // 2.
    QStringList uuids;
};

TEST_F(LibraryListTest, ListsShowTheLibraryWithoutItsPlaceholder)
{
    struct Case {
        BRWCachingModel *library;
        QString nameKey;
        QString type;
        // A function, so the expected items are fetched when the case runs and each library can
        // name its own way of leaving out the placeholder.
        std::function<Value()> expected;
    };
    auto &yeasts = BRWYeasts::sharedInstance();
    auto &waters = BRWWaters::sharedInstance();
    auto &schedules = BRWMashSchedules::sharedInstance();
    for (const char *name : { "Zulu Yeast", "Alpha Yeast" })
        makeItem(yeasts, { { "Name", name } });
    for (const char *name : { "Soft", "Burton" })
        makeItem(waters, { { "Name", name } });
    for (const char *name : { "Single Infusion", "Step" })
        makeItem(schedules, { { "ScheduleName", name } });
    const Case cases[] = {
        { &yeasts, "Name", "Yeast", [&] { return yeasts.allItemsWithoutNoChosenYeastOption(); } },
        { &waters, "Name", "", [&] { return waters.allItemsWithoutNoChosenWaterOption(); } },
        { &schedules, "ScheduleName", "", [&] { return schedules.allItemsWithoutNoChosenScheduleOption(); } },
    };
    for (const Case &c : cases) {
        auto list = makeList(*c.library, c.nameKey, c.type);
        // The unfiltered library has the placeholder as its first item, and that gives the name
        // which must not be listed.
        const Value all = c.library->allItems();
        const QStringList shown = names(list->displayItems(), c.nameKey);
        EXPECT_EQ(shown, names(c.expected(), c.nameKey)) << c.nameKey.toStdString();
        EXPECT_FALSE(shown.contains(all[0][c.nameKey].toString())) << "placeholder listed";
        // The table must have exactly one row for each item, since rows are used as indexes into
        // displayItems.
        EXPECT_EQ(list->tableView()->count(), list->displayItems().size());
    }
}

TEST_F(LibraryListTest, FirstSelectionPostsRowZeroOnceAndSearchFilters)
{
    makeFermentables();
    // An item with a null name, which the search has to cope with.
    makeItem(BRWFermentables::sharedInstance(), { { "Ingredient", Value() } });
    auto list = makeList(BRWFermentables::sharedInstance(), "Ingredient", "Fermentable");
    // The first selection is not expected at once, so the test runs until a post has arrived.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !selected.isEmpty(); }));
    // The condition never comes true, so this only lets 150 ms pass, time in which a second,
    // unwanted post would show up.
    TestSupport::waitFor([] { return false; }, 150);
    const QString first = list->displayItems()[0]["UUID"].toString();
    EXPECT_EQ(selected, QStringList { first });

    // The search matches inside the name: "ale" is found in "Pale", and none of the other four
    // malts contains it.
    list->searchField()->setText(QStringLiteral("ale"));
    EXPECT_EQ(names(list->displayItems(), "Ingredient"), QStringList { "B Pale Ale Malt" });
    EXPECT_EQ(list->tableView()->count(), 1);
    list->searchField()->setText(QString());
    EXPECT_EQ(list->displayItems().size(), 6); // the nameless item shows only without a search
    EXPECT_EQ(selected.size(), 1) << "searching posts nothing";
}

TEST_F(LibraryListTest, SeveralSelectedRowsPostNothingAndDuplicateBeeps)
{
    makeFermentables();
    auto list = makeList(BRWFermentables::sharedInstance(), "Ingredient", "Fermentable");
    selected.clear();
    // An editor can show only one item, so a selection of two rows is not announced.
    list->selectRows({ 1, 2 });
    EXPECT_TRUE(selected.isEmpty());
    // Action 1 is "Duplicate Ingredient". It stays enabled with two rows selected, and the refusal
    // comes as a beep when it is used.
    EXPECT_TRUE(list->segmentMenu()->actions()[1]->isEnabled());
    // The beep counter is static and runs on across lists and tests, so only the difference means
    // anything.
    const int beeps = BRWGeneralPurposeMasterViewController::beepCount();
    const int before = BRWFermentables::sharedInstance().allItems().size();
    list->duplicateItem();
    EXPECT_EQ(BRWGeneralPurposeMasterViewController::beepCount(), beeps + 1);
    EXPECT_EQ(BRWFermentables::sharedInstance().allItems().size(), before);
    list->selectRows({ 2 });
    EXPECT_EQ(selected, QStringList { list->displayItems()[2]["UUID"].toString() });
    EXPECT_EQ(actionTitles(list->segmentMenu()),
        (QStringList { "Create Ingredient", "Duplicate Ingredient", "Export Selection" }));
}

TEST_F(LibraryListTest, DeleteSelectsTheNextRowAndCancelKeepsEverything)
{
    // Rows to delete and the item expected to be selected afterwards. Deleting rows 2 and 3 leaves
    // A, B and E, and E Wheat moves up into row 2. Deleting rows 3 and 4 leaves nothing below, so
    // the selection falls back to the last row, C Pilsner. Both end in row 2, which is why the
    // name is compared too.
    struct Case {
        QList<int> rows;
        QString nowSelected; // name of the item selected afterwards
    };
    const Case cases[] = { { { 2, 3 }, "E Wheat" }, { { 3, 4 }, "C Pilsner" } };
    for (const Case &c : cases) {
        // Both cases run on the store of one test, so it is emptied and filled again before each.
        BRWFermentables::sharedInstance().removeItems(BRWFermentables::sharedInstance().allItems());
        uuids.clear();
        makeFermentables();
        auto list = makeList(BRWFermentables::sharedInstance(), "Ingredient", "Fermentable");
        list->selectRows(c.rows);
        alertAnswer = 0; // Cancel
        // Segment 1 is delete. The presenter reads alertAnswer when the question comes up, so the
        // same click cancels here and deletes further down.
        list->clickSegmentedControl(1);
        EXPECT_EQ(list->displayItems().size(), 5);
        alertAnswer = 1;
        // Cleared so that exactly one post is counted for the whole delete, however many rows
        // went.
        selected.clear();
        list->clickSegmentedControl(1);
        EXPECT_EQ(BRWFermentables::sharedInstance().allItems().size(), 3);
        EXPECT_EQ(list->tableView()->count(), 3);
        EXPECT_EQ(list->selectedRows(), QList<int> { 2 });
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(BRWFermentables::sharedInstance().itemWithUUID(selected[0])["Ingredient"].toString(),
            c.nowSelected);
        EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete Items"));
    }
    // Two cases, each asked twice: once cancelled and once confirmed.
    EXPECT_EQ(alerts.size(), 4);
}

// The first row deleted, the next one moves into its place and the list keeps that index selected:
// the editor beside still shows the row the list selects, and what is typed there lands in it.
TEST_F(LibraryListTest, AfterDeletingTheFirstRowTheEditorShowsTheNewSelection)
{
    auto &suppliers = BRWSuppliers::sharedInstance();
    for (const char *name : { "A Malt Shop", "B Hop Farm", "C Yeast Lab" })
        makeItem(suppliers, { { "Name", name } });
    auto list = std::make_unique<BRWSuppliersMasterViewController>(nullptr);
    list->setModelClass(&suppliers);
    list->setNameKey(QStringLiteral("Name"));
    list->loadViewIfNeeded();
    // Created before the first row is selected, so it receives that post. As the later local it is
    // also destroyed before the list.
    BRWSupplierInsetViewController editor(nullptr);
    editor.setModelClass(&suppliers);
    list->selectRows({ 0 });
    ASSERT_EQ(editor.item()["Name"].toString(), QStringLiteral("A Malt Shop"));
    alertAnswer = 1;
    // Two deletes out of three suppliers; the loop stops there because the last one cannot be
    // deleted.
    for (const char *next : { "B Hop Farm", "C Yeast Lab" }) {
        list->clickSegmentedControl(1);
        // The index is 0 before and after, so a list that only reacted to a changed index would
        // leave the editor on the deleted supplier.
        ASSERT_EQ(list->selectedRows(), QList<int> { 0 });
        EXPECT_EQ(editor.item()["Name"].toString(), QString::fromLatin1(next))
            << "the editor follows the list";
        editor.phoneTextField->setText(QStringLiteral("0113 496 0000"));
        editor.phoneTextField->setModified(true);
        emit editor.phoneTextField->editingFinished();
        // Looked up through the list's row and not through the editor, so the number must have
        // landed in the supplier the user sees selected.
        const QString shown = list->displayItems()[0]["UUID"].toString();
        EXPECT_EQ(suppliers.itemWithUUID(shown)["Phone"].toString(), QStringLiteral("0113 496 0000"));
    }
}

TEST_F(LibraryListTest, UndoOfADeleteSelectsTheRestoredItem)
{
    makeFermentables();
    auto list = makeList(BRWFermentables::sharedInstance(), "Ingredient", "Fermentable");
    list->selectRows({ 2 });
    alertAnswer = 1;
    list->clickSegmentedControl(1); // C Pilsner goes; D Munich moves into its row and is selected
    ASSERT_EQ(
        names(list->displayItems(), "Ingredient")[list->selectedRows().value(0)], QStringLiteral("D Munich"));
    // The post made by the delete is dropped, so what is found below comes from the undo.
    selected.clear();
    undo->undo();
    ASSERT_EQ(list->selectedRows(), QList<int> { 2 });
    EXPECT_EQ(list->displayItems()[2]["Ingredient"].toString(), QStringLiteral("C Pilsner"));
    // Only the last post counts, since it decides what the editor ends up showing. With no post at
    // all, value() gives an empty string and the check fails without reading out of bounds.
    EXPECT_EQ(selected.value(selected.size() - 1), uuids[4]) << "the editor is told";
    undo->redo(); // gone again: its row's new item is selected, as after the delete
    EXPECT_EQ(
        names(list->displayItems(), "Ingredient")[list->selectedRows().value(0)], QStringLiteral("D Munich"));
}

TEST_F(LibraryListTest, LastSupplierCannotBeDeleted)
{
    makeItem(BRWSuppliers::sharedInstance(), { { "Name", "Only Supplier" }, { "Location", "Leeds" } });
    auto list = std::make_unique<BRWSuppliersMasterViewController>(nullptr);
    list->setModelClass(&BRWSuppliers::sharedInstance());
    list->setNameKey(QStringLiteral("Name"));
    list->loadViewIfNeeded();
    list->undoPerformed();
    EXPECT_FALSE(list->segmentButton(1)->isEnabled()) << "a delete that could only beep is not offered";
    // Selecting the only row must not enable the button again.
    list->selectRows({ 0 });
    EXPECT_FALSE(list->segmentButton(1)->isEnabled());
    const int beeps = BRWGeneralPurposeMasterViewController::beepCount();
    // Called directly, this passes by the disabled button, so the method has to refuse on its own:
    // it beeps and never gets as far as the question.
    list->clickSegmentedControl(1);
    EXPECT_EQ(BRWGeneralPurposeMasterViewController::beepCount(), beeps + 1);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(BRWSuppliers::sharedInstance().allItems().size(), 1);
}

TEST_F(LibraryListTest, DeleteQuestionSaysWhatTheDeleteTouches)
{
    auto &waters = BRWWaters::sharedInstance();
    auto &suppliers = BRWSuppliers::sharedInstance();
    auto &fermentables = BRWFermentables::sharedInstance();
    auto &orders = BRWOrders::sharedInstance();
    makeItem(waters, { { "Name", " No Water Profile Chosen" } }); // the placeholder, first in name order
    const QString burton = makeItem(waters, { { "Name", "Burton" } })["UUID"].toString();
    const QString soft = makeItem(waters, { { "Name", "Soft" } })["UUID"].toString();
    // New recipes take the placeholder as base and target water. Soft is the base of one recipe and
    // the target of another, whose base is Burton; a third recipe uses neither.
    auto &recipes = BRWRecipes::sharedInstance();
    // One inner list per recipe: Soft as base, then Soft as target with Burton as base, then
    // neither. Soft is therefore used by two recipes and Burton by one.
    const std::vector<std::vector<std::pair<QString, QString>>> uses {
        { { "BaseWaterProfileUsedUUID", soft } },
        { { "TargetWaterProfileUsedUUID", soft }, { "BaseWaterProfileUsedUUID", burton } }, {}
    };
    for (const auto &waterKeys : uses) {
        Value recipe = recipes.createRecipe();
        for (const auto &[key, water] : waterKeys)
            recipe.set(key, water);
        // The recipe is stored before a batch is made from it, so the batch is brewed from a
        // recipe that already names its waters. That one batch involves both Burton and Soft, so
        // it is counted for each of them.
        recipes.updateRecipe(recipe);
        // A batch brewed from the recipe that treats Burton water keeps it in the recipe it brewed.
        if (recipe["BaseWaterProfileUsedUUID"].toString() == burton)
            recipes.batchCreation().addBatchToRecipeWithUUID(recipe["UUID"].toString());
    }
    const QString shop = makeItem(suppliers, { { "Name", "Malt Shop" } })["UUID"].toString();
    // A second supplier is needed because the only one cannot be deleted, and then no question
    // would be asked for Malt Shop.
    makeItem(suppliers, { { "Name", "Hop Farm" } });
    const QString pils = makeItem(fermentables, { { "Ingredient", "Pilsner" } })["UUID"].toString();
    const QString munich = makeItem(fermentables, { { "Ingredient", "Munich" } })["UUID"].toString();
    const QString order = orders.createOrderForSupplierWithUUID(shop)["UUID"].toString();
    orders.createOrderItemForOrderWithUUID(order, pils, QStringLiteral("Fermentable"));

    struct Case {
        BRWCachingModel *library;
        QString nameKey;
        QString type; // for the ingredient list
        QString deleted;
        QString said; // "" when nothing beyond the items is touched
    };
    // The numbers follow from the setup above, and the wording follows the number: "2 recipes use"
    // for Soft, "1 recipe uses" for Burton. Munich is in no order, so its question has no second
    // sentence.
    const Case cases[] = {
        { &waters, "Name", "", soft,
            "2 recipes use them and will then show no water profile. 1 batch brews with them and its "
            "brew-day page will then show no water treatment." },
        { &waters, "Name", "", burton,
            "1 recipe uses them and will then show no water profile. 1 batch brews with them and its "
            "brew-day page will then show no water treatment." },
        { &fermentables, "Ingredient", "Fermentable", pils,
            "The 1 order line for them is removed from its order too." },
        { &suppliers, "Name", "", shop, "Its 1 order stays listed under the supplier's name." },
        { &fermentables, "Ingredient", "Fermentable", munich, "" },
    };
    // Cancelling also keeps the store the same for each case, so deleting Soft cannot change the
    // counts expected for Burton.
    alertAnswer = 0; // Cancel: only the question is looked at
    for (const Case &c : cases) {
        // Held by the common base class, because suppliers have a list class of their own while
        // the other libraries share the ingredient list.
        std::unique_ptr<BRWGeneralPurposeMasterViewController> list;
        if (c.library == &suppliers)
            list = std::make_unique<BRWSuppliersMasterViewController>(nullptr);
        else
            list = std::make_unique<List>(nullptr);
        // The cast gives null for the supplier list, which has no ingredient type to set.
        if (auto *ingredients = qobject_cast<List *>(list.get()))
            ingredients->setIngredientType(c.type);
        list->setModelClass(c.library);
        list->setNameKey(c.nameKey);
        list->loadViewIfNeeded();
        // Searched by UUID, since the row depends on the sorting. It stays -1 when the item is not
        // listed, and the assertion then stops the test before a wrong row is selected.
        int row = -1;
        for (int i = 0; i < list->displayItems().size(); ++i)
            if (list->displayItems()[i]["UUID"].toString() == c.deleted)
                row = i;
        ASSERT_GE(row, 0);
        list->selectRows({ row });
        // Emptied so that alerts[0] is the question for this case.
        alerts.clear();
        list->clickSegmentedControl(1);
        ASSERT_EQ(alerts.size(), 1) << c.said.toStdString();
        const QString question = QStringLiteral("Are you sure you want to delete the selected items?");
        // The extra sentence follows after a single space; without one, the plain question must
        // end with no trailing space.
        EXPECT_EQ(alerts[0], c.said.isEmpty() ? question : question + QLatin1Char(' ') + c.said);
    }
    EXPECT_EQ(waters.allItems().size(), 3) << "cancelled: nothing deleted";
    EXPECT_EQ(orders.allOrders().size(), 1);
}

TEST_F(LibraryListTest, CreateShowsTheNewItemUnlessTheSearchHidesIt)
{
    makeFermentables();
    auto list = makeList(BRWFermentables::sharedInstance(), "Ingredient", "Fermentable");
    selected.clear();
    list->createItem();
    ASSERT_EQ(selected.size(), 1);
    // The default of -1 makes an empty selection fail the assertion below and not pass for row 0.
    const int row = list->selectedRows().value(0, -1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->displayItems()[row]["UUID"].toString(), selected[0]);
    EXPECT_EQ(list->tableView()->count(), 6);

    list->searchField()->setText(QStringLiteral("wheat"));
    selected.clear();
    // The new item does not match "wheat", so it is stored but not listed, and no post is made:
    // the editor must not move to an item the list cannot show.
    list->createItem();
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(list->tableView()->count(), 1);
    // Five malts and the two created here, the hidden one included.
    EXPECT_EQ(BRWFermentables::sharedInstance().allItems().size(), 7);
}

TEST_F(LibraryListTest, RenameReselectsByUUIDAfterTheSave)
{
    makeFermentables();
    auto list = makeList(BRWFermentables::sharedInstance(), "Ingredient", "Fermentable");
    list->selectRows({ 0 });
    Value crystal
        = BRWFermentables::sharedInstance().itemWithUUID(list->displayItems()[0]["UUID"].toString());
    // The new name moves the item from the first row to the last of five. The selection has to
    // follow the item to row 4; staying at index 0 would leave B Pale Ale Malt selected.
    crystal.set(QStringLiteral("Ingredient"), QStringLiteral("Z Crystal"));
    BRWFermentables::sharedInstance().updateItem(crystal);
    EXPECT_EQ(list->selectedRows(), QList<int> { 4 });
    EXPECT_EQ(list->displayItems()[4]["Ingredient"].toString(), QStringLiteral("Z Crystal"));
}

TEST_F(LibraryListTest, ScheduleTotalsRoundHalfAwayFromZero)
{
    struct Case {
        double first, second, total;
    };
    // The steps are added first and rounded once: 10.4 + 20.4 = 30.8 gives 31, where rounding each
    // step would give 30. The second case is an exact half, 30.5, which goes up to 31; rounding to
    // even would give 30.
    for (const Case &c : { Case { 10.4, 20.4, 31 }, Case { 10.5, 20.0, 31 }, Case { 0, 0, 0 } }) {
        Value schedule = Value::dictionary({ { "Steps",
            Value::array({ Value::dictionary({ { "Duration", c.first } }),
                Value::dictionary({ { "Duration", c.second } }) }) } });
        EXPECT_EQ(BRWMashScheduleMasterViewController::totalDuration(schedule), c.total);
    }
    // A schedule without a "Steps" key counts as zero minutes and is not an error.
    EXPECT_EQ(BRWMashScheduleMasterViewController::totalDuration(Value::dictionary()), 0);
}

TEST_F(LibraryListTest, YeastSubtitleUsesTheStoredWordsPosition)
{
    // The empty YeastType reads as "Liquid", so an empty stored word still gets a name in the
    // subtitle. How the attenuation is written is left open: only the text before it and the
    // closing space are checked.
    const QString liquid = List::yeastSubtitle(
        Value::dictionary({ { "YeastType", "" }, { "BeerType", "Lager" }, { "Attenuation", "75.000000" } }));
    EXPECT_TRUE(liquid.startsWith(QStringLiteral("Liquid Lager Yeast, Attenuation: ")))
        << liquid.toStdString();
    EXPECT_TRUE(liquid.endsWith(QLatin1Char(' ')));
}

TEST_F(LibraryListTest, RowsArePlainEntriesOfTheNamesAndTwoLineRowsAreTaller)
{
    makeFermentables();
    // Kept in a library of its own, so each list has at least one row whose height can be
    // measured.
    makeItem(BRWOtherIngredients::sharedInstance(), { { "Ingredient", "Irish Moss" } });
    auto malts = makeList(BRWFermentables::sharedInstance(), "Ingredient", "Fermentable");
    auto others = makeList(BRWOtherIngredients::sharedInstance(), "Ingredient", "Other");
    QStringList shown;
    for (int row = 0; row < malts->tableView()->count(); ++row) {
        // The rows must be plain text entries, with the name held in the entry itself. A widget
        // set on a row would make itemWidget return something other than null.
        QListWidgetItem *entry = malts->tableView()->item(row);
        shown << entry->text();
        EXPECT_EQ(malts->tableView()->itemWidget(entry), nullptr) << "a widget for every row";
    }
    EXPECT_EQ(shown, names(malts->displayItems(), "Ingredient"));
    const auto rowHeight
        = [](BRWIngredientMasterViewController &list) { return list.tableView()->sizeHintForRow(0); };
    // Only the order of the two heights is compared, because the pixel values depend on the font
    // and style of the machine.
    EXPECT_GT(rowHeight(*malts), rowHeight(*others)) << "name and subtitle against the name alone";
}
