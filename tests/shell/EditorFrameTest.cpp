// SPDX-License-Identifier: GPL-3.0-or-later
// The editor frame against the real store: the cells and links in order, one shared dictionary,
// the change road (recalculate, refresh, one undo step), undo in place, an item that vanishes.
#include "editor/EditorFixture.h"

#include "editor/BRWEditorListView.h"
#include "editor/BRWItemEditorCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWLinkView.h"
#include "kit/BRWNotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWItemViewerDetailViewController.h"
#include "shell/BRWNoRecipeViewController.h"
#include "shell/BRWRecipeBatchViewController.h"
#include "store/BRWCoreDataModel.h"

#include <QPushButton>
#include <QToolButton>

namespace
{

// Adds readers for what the editor shows to the fixture, which supplies the stored recipe and
// batch. The tests compare three things with each other: the editor's own item, the cells that
// share it, and the copy read back from the store.
class EditorFrame : public EditorFixture
{
protected:
    static QStringList titles(const BRWItemEditorDetailViewController &editor)
    {
        QStringList result;
        for (BRWItemEditorCellController *cell : editor.cellControllers())
            result.append(cell->title());
        return result;
    }
    static QStringList linkTitles(const BRWItemEditorDetailViewController &editor)
    {
        QStringList result;
        for (QPushButton *button : editor.linkView()->buttons())
            result.append(button->text());
        return result;
    }
    // This is the undo manager of the shared model and not one of the editor's own, so tests
    // compare its count with a value taken beforehand instead of with a fixed number.
    static UndoManager &undo() { return *BRWCoreDataModel::sharedInstance().undoManager(); }
};

// The expected titles serve both the cells and the links, which ties the two lists to the same
// order. The row count of the list view is held to the same length.
TEST_F(EditorFrame, RecipeAndBatchShowTheirCellsAndLinksInOrder)
{
    const QStringList recipeTitles { "Title", "Style", "Profile", "Volumes", "Stats", "Processes",
        "Fermentables", "Hops", "Other Ingredients", "Yeasts", "Water", "Mash Schedule", "Mash Parameters",
        "Conditioning", "Notes", "Images" };
    const QStringList batchTitles { "Title", "Dates", "Style", "Profile", "Target Volumes", "Actual Volumes",
        "Target Stats", "Actual Stats", "Processes", "Inventory", "Fermentables", "Hops", "Other Ingredients",
        "Yeasts", "Water", "Mash Schedule", "Mash Parameters", "Conditioning", "General Notes", "Mash Notes",
        "Boil Notes", "Fermentation Notes", "Packaging Notes", "Tasting Notes", "Images" };
    struct Case {
        QString uuid;
        bool isBatch;
        QStringList titles;
    };
    for (const Case &c :
        { Case { recipeUUID, false, recipeTitles }, Case { batchUUID, true, batchTitles } }) {
        SCOPED_TRACE(c.isBatch ? "batch" : "recipe");
        BRWItemEditorDetailViewController editor(nullptr);
        editor.setUuid(c.uuid);
        EXPECT_EQ(editor.isBatch(), c.isBatch);
        EXPECT_EQ(titles(editor), c.titles);
        EXPECT_EQ(linkTitles(editor), c.titles);
        EXPECT_EQ(editor.listView()->numberOfRows(), c.titles.size());
        // One shared dictionary: every cell holds the editor's item; a batch's recipe is the very
        // dictionary under "ModifiedRecipe".
        for (BRWItemEditorCellController *cell : editor.cellControllers())
            EXPECT_TRUE(cell->item().isSameContainer(editor.item()));
        // For a batch the recipe is a part of the batch's dictionary and no copy, so a change made
        // through recipe() is already in the item that gets stored. For a recipe both are the same
        // dictionary.
        EXPECT_TRUE(
            editor.recipe().isSameContainer(c.isBatch ? editor.item()["ModifiedRecipe"] : editor.item()));
        // The notes and ingredient cells got their keys.
        EXPECT_EQ(editor.cellControllers()[c.isBatch ? 10 : 6]->keyName(),
            QStringLiteral("FermentableIngredients"));
        // The positions count from 0 in the title lists above: 14 is "Notes" of a recipe, 19 is
        // "Mash Notes" of a batch. A cell added or moved ahead of them shifts these numbers and
        // the 6 and 10 used for the fermentables.
        EXPECT_EQ(
            editor.cellControllers()[c.isBatch ? 19 : 14]->keyName(), c.isBatch ? "BatchNotes" : "Notes");
        editor.removeObservations();
    }
}

TEST_F(EditorFrame, TheSameItemAgainKeepsTheCells)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    const auto cells = editor.cellControllers();
    editor.setUuid(recipeUUID);
    // The lists hold pointers, so equality means the very same cell objects. Cells built anew with
    // the same titles would fail.
    EXPECT_EQ(editor.cellControllers(), cells);
    editor.removeObservations();
}

TEST_F(EditorFrame, AnEditIsOneUndoStepAndUndoRedoReloadInPlace)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    const auto cells = editor.cellControllers();
    const QString before = storedRecipe(recipeUUID)["RecipeTitle"].toString();
    // The shared undo manager may already hold steps, so the edit is measured from this count.
    const int steps = undo().undoCount();

    // An edit has two parts in this order: the value goes into the shared dictionary, then the
    // editor is told which key changed. Only the second call brings the change to the store.
    editor.item().set("RecipeTitle", Value("Oatmeal Stout"));
    editor.valueChangedForKey("RecipeTitle", "Title");
    EXPECT_EQ(storedRecipe(recipeUUID)["RecipeTitle"].toString(), QStringLiteral("Oatmeal Stout"));
    EXPECT_EQ(undo().undoCount(), steps + 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Update Recipe"));
    // A report without a change stores nothing and adds no step.
    editor.valueChangedForKey("", "Title");
    EXPECT_EQ(undo().undoCount(), steps + 1);

    // Nothing drains the event queue between the undo and the checks, so the store and the editor
    // must both have the old title by the time undo() returns.
    undo().undo();
    EXPECT_EQ(storedRecipe(recipeUUID)["RecipeTitle"].toString(), before);
    EXPECT_EQ(editor.item()["RecipeTitle"].toString(), before);
    EXPECT_EQ(editor.cellControllers(), cells);
    // The cells survive the undo, but each must hold the dictionary that the editor holds now. A
    // cell left with another one would take later edits into a dictionary the editor does not
    // store.
    for (BRWItemEditorCellController *cell : editor.cellControllers())
        EXPECT_TRUE(cell->item().isSameContainer(editor.item()));
    undo().redo();
    EXPECT_EQ(editor.item()["RecipeTitle"].toString(), QStringLiteral("Oatmeal Stout"));
    editor.removeObservations();
}

TEST_F(EditorFrame, ABatchEditRecalculatesItsRecipeAndStoresTheBatch)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    const QString recipeTitle = storedRecipe(recipeUUID)["RecipeTitle"].toString();
    // The change is made in the recipe inside the batch. The checks below find "75" under the
    // stored batch's "ModifiedRecipe", while the stored recipe must show something else.
    editor.recipe().set("BoilDuration", Value("75"));
    editor.valueChangedForKey("BoilDuration", "Processes");
    EXPECT_EQ(storedBatch(batchUUID)["ModifiedRecipe"]["BoilDuration"].toString(), QStringLiteral("75"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Update Batch"));
    // The recipe the batch came from is not touched.
    EXPECT_EQ(storedRecipe(recipeUUID)["RecipeTitle"].toString(), recipeTitle);
    // This relies on the fixture's recipe not having a boil duration of 75. If it had, the check
    // would fail although nothing was overwritten.
    EXPECT_NE(storedRecipe(recipeUUID)["BoilDuration"].toString(), QStringLiteral("75"));
    editor.removeObservations();
}

// A batch shows its recipe's figures as the first edit would work them out, not as an earlier
// calculation left them, and showing it stores nothing.
TEST_F(EditorFrame, ABatchShowsItsRecipeFiguresWorkedOutAfresh)
{
    Value batch = storedBatch(batchUUID);
    // Plants a figure that cannot come from a calculation, as the recipe has no fermentables. The
    // ASSERT confirms that it reached the store; otherwise the comparison of 1.050000 with
    // 1.000000 further down would prove nothing.
    batch["ModifiedRecipe"].set("ExpectedOriginalGravity", Value("1.050000"));
    BRWRecipes::sharedInstance().updateBatch(batch, true);
    ASSERT_EQ(storedBatch(batchUUID)["ModifiedRecipe"]["ExpectedOriginalGravity"].toString(),
        QStringLiteral("1.050000"));

    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    // The recipe has no fermentables: no extract, so water's gravity.
    EXPECT_EQ(editor.recipe()["ExpectedOriginalGravity"].toString(), QStringLiteral("1.000000"));
    // The stale figure must still be in the store: the fresh calculation belongs to the editor's
    // item alone until an edit is made.
    EXPECT_EQ(storedBatch(batchUUID)["ModifiedRecipe"]["ExpectedOriginalGravity"].toString(),
        QStringLiteral("1.050000"));
    editor.removeObservations();
}

TEST_F(EditorFrame, AnItemThatLeavesTheStoreIsLetGoAndTakesNoEdits)
{
    for (bool isBatch : { false, true }) {
        SCOPED_TRACE(isBatch ? "batch" : "recipe");
        // The framework has already run this once before the test body. It is run again in each
        // pass, so that the batch pass does not start from a store whose recipe the first pass
        // removed.
        SetUp();
        BRWItemEditorDetailViewController editor(nullptr);
        int vanished = 0;
        QObject::connect(
            &editor, &BRWItemEditorDetailViewController::itemVanished, [&vanished] { ++vanished; });
        editor.setUuid(isBatch ? batchUUID : recipeUUID);
        // Keeps a handle on the dictionary, so that the late edit below can still be written after
        // the item has gone from the store.
        Value item = editor.item();
        // Gone behind the editor's back (a sync), then edited before any reload.
        if (isBatch)
            BRWRecipes::sharedInstance().removeBatchWithUUID(batchUUID);
        else
            BRWRecipes::sharedInstance().removeRecipeWithUUID(recipeUUID);
        item.set("Notes", Value("late"));
        // The report of the edit is what makes the editor notice the loss. It must announce it
        // once and drop item, cells and links together, leaving nothing through which an edit
        // could still be made.
        editor.valueChangedForKey("Notes", "Notes");
        EXPECT_EQ(vanished, 1);
        EXPECT_TRUE(editor.cellControllers().isEmpty());
        EXPECT_TRUE(editor.item().isNull());
        EXPECT_TRUE(editor.linkView()->buttons().isEmpty());
        // A reload (undo, sync) that does not find it lets go the same way.
        editor.valueChangedForKey("Notes", "Notes");
        editor.removeObservations();
        // Delivers what is still queued while this pass's editor exists, so that it does not run
        // on into the next pass.
        drainEvents();
    }
}

TEST_F(EditorFrame, TheContainerShowsTheEditorAndThePlaceholderWhenTheItemVanishes)
{
    BRWRecipeBatchViewController container(nullptr);
    // The container learns of the selection only through this notification, so it has to be
    // constructed before the post. No editor is handed to it: it makes its own once the mode is
    // chosen.
    NotificationCenter::defaultCenter().post(BRWNotificationNames::BRWRecipeOrBatchSelectedNotification,
        nullptr, Value::dictionary({ { "UUID", Value(recipeUUID) }, { "isBatch", Value(false) } }));
    EXPECT_TRUE(container.modeSegment(BRWRecipeBatchViewController::EditorMode)->isEnabled());
    container.chooseMode(BRWRecipeBatchViewController::EditorMode);
    // The cast gives null if the container shows any other kind of page, and the ASSERT then stops
    // the test before the pointer is used.
    auto *editor = dynamic_cast<BRWItemEditorDetailViewController *>(container.contentViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->uuid(), recipeUUID);
    EXPECT_TRUE(container.inspectorButton()->isVisibleTo(&container));
    EXPECT_EQ(editor->cellControllers().size(), 16);

    // Undo of the batch's and the recipe's creation: the editor leaves for the placeholder.
    BRWRecipes::sharedInstance().removeRecipeWithUUID(recipeUUID);
    // The removal is followed by a reload notification and a turn of the event queue before the
    // container is examined. The editor pointer is not used from here on, as the container has put
    // another controller in its place.
    BRWCoreDataModel::sharedInstance().postReloadNotification();
    drainEvents();
    EXPECT_TRUE(container.showingNoRecipesScreen());
    EXPECT_TRUE(dynamic_cast<BRWNoRecipeViewController *>(container.contentViewController()));
    container.removeObservations();
}

} // namespace
