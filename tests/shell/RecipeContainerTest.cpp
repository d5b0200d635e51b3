// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe and batch container against the real store: the selection notification picks the
// page, the mode survives the container, a recipe never stays in the instructions mode.
#include "ProgramStoreAfresh.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/BRWNotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWInstructionsDetailViewController.h"
#include "shell/BRWNoRecipeViewController.h"
#include "shell/BRWRecipeBatchViewController.h"
#include "store/BRWCoreDataModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QLabel>
#include <QLayout>
#include <QToolButton>

using namespace BRWNotificationNames;

namespace
{

// The pages finish what they deferred (a batch's availability check, deletions) against this
// test's store, not the next test's.
void drainEvents()
{
    // Work run in one pass can queue more events or deletions, so the passes repeat. The explicit
    // send is needed because processEvents() leaves deferred deletions pending when no event loop
    // runs around it.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Each test gets a new store holding one recipe and one batch made from it. The tests never hand
// an item to the container directly: they post the selection notification and look at the page
// that results. Each test calls removeObservations() before its container goes out of scope, so
// that later posts are not delivered to it.
class RecipeContainer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store must be open before the recipe is made, and the recipe must exist before a
        // batch can be added to it. If either UUID comes back empty, the fatal assertion keeps the
        // test body from running.
        openProgramStoreAfresh();
        BRWRecipes &recipes = BRWRecipes::sharedInstance();
        recipeUUID = recipes.createRecipeAndAddToGroupWithUUID(QString())["UUID"].toString();
        batchUUID = recipes.batchCreation().addBatchToRecipeWithUUID(recipeUUID)["UUID"].toString();
        ASSERT_FALSE(recipeUUID.isEmpty());
        ASSERT_FALSE(batchUUID.isEmpty());
    }
    void TearDown() override
    {
        // The test's container is already destroyed here, but work it queued may remain. That work
        // has to run while the store is still open, so the reset comes second.
        drainEvents();
        BRWCoreDataModel::sharedInstance().resetForTesting();
    }

    static void select(const Value &uuid, bool isBatch)
    {
        // A null UUID stands for "nothing to select" and brings the placeholder. The isBatch flag
        // travels with the UUID, and the tests set it to match the kind of item.
        NotificationCenter::defaultCenter().post(BRWRecipeOrBatchSelectedNotification, nullptr,
            Value::dictionary({ { "UUID", uuid }, { "isBatch", Value(isBatch) } }));
    }
    static QString shownUUID(const BRWRecipeBatchViewController &container)
    {
        // The cast gives null for a page that shows no item, or for no page. The marker text then
        // makes a comparison with a UUID fail readably instead of dereferencing null.
        auto *page = dynamic_cast<BRWItemPage *>(container.contentViewController());
        return page ? page->uuid() : QStringLiteral("<no page>");
    }
    static long long storedMode()
    {
        return UserDefaults::standard().integer(BRWDefaultsCatalogue::RecipeViewerMode);
    }

    QString recipeUUID;
    QString batchUUID;
};

TEST_F(RecipeContainer, SelectionPicksThePageAndTheSameItemTwiceKeepsIt)
{
    BRWRecipeBatchViewController container(nullptr);
    int swaps = 0;
    // Connected after construction, so the page the container starts with is not counted as a
    // swap.
    QObject::connect(&container, &BRWViewController::contentChanged, [&swaps] { ++swaps; });
    EXPECT_TRUE(dynamic_cast<BRWItemViewerDetailViewController *>(container.contentViewController()));
    // The container is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() asks whether the child would appear if the container did.
    EXPECT_FALSE(container.inspectorButton()->isVisibleTo(&container));

    select(Value(), false);
    EXPECT_TRUE(dynamic_cast<BRWNoRecipeViewController *>(container.contentViewController()));
    EXPECT_TRUE(container.showingNoRecipesScreen());
    EXPECT_FALSE(container.modeSegmentedControl()->isVisibleTo(&container));
    EXPECT_FALSE(container.inspectorButton()->isVisibleTo(&container));
    EXPECT_EQ(swaps, 1);
    // A second empty selection keeps the placeholder.
    BRWViewController *placeholder = container.contentViewController();
    select(Value(), false);
    // Comparing pointers proves that the page object was kept; a type check would also pass for a
    // new placeholder.
    EXPECT_EQ(container.contentViewController(), placeholder);

    select(Value(batchUUID), true);
    EXPECT_FALSE(container.showingNoRecipesScreen());
    EXPECT_TRUE(container.modeSegmentedControl()->isVisibleTo(&container));
    EXPECT_TRUE(dynamic_cast<BRWItemViewerDetailViewController *>(container.contentViewController()));
    EXPECT_EQ(shownUUID(container), batchUUID);
    EXPECT_TRUE(container.modeSegment(BRWRecipeBatchViewController::InstructionsMode)->isEnabled());
    // Viewer to placeholder was the first swap, placeholder to viewer the second.
    EXPECT_EQ(swaps, 2);

    BRWViewController *viewer = container.contentViewController();
    select(Value(batchUUID), true);
    EXPECT_EQ(container.contentViewController(), viewer);
    // Going from a batch to its recipe changes the UUID inside the same viewer, so the count stays
    // at 2. Only the instructions segment reacts to the change of kind.
    select(Value(recipeUUID), false);
    EXPECT_EQ(container.contentViewController(), viewer);
    EXPECT_EQ(shownUUID(container), recipeUUID);
    EXPECT_FALSE(container.modeSegment(BRWRecipeBatchViewController::InstructionsMode)->isEnabled());
    EXPECT_EQ(swaps, 2);
    container.removeObservations();
}

TEST_F(RecipeContainer, ThePageTakesAllTheHeightTheBarLeaves)
{
    BRWRecipeBatchViewController container(nullptr);
    select(Value(recipeUUID), false);
    // The same container is resized from 900 down to 500, so the page must shrink as well as grow.
    for (const int height : { 900, 500 }) {
        container.resize(1000, height);
        container.show();
        container.layout()->activate();
        QCoreApplication::processEvents();
        const QWidget *page = container.contentViewController();
        ASSERT_NE(page, nullptr);
        const int bar = container.modeSegmentedControl()->parentWidget()->height();
        // This limit gives the next check its force: a bar of 400 in a 900 window would let a page
        // of only 488 pass.
        EXPECT_LT(bar, 60) << "the mode bar is one row high";
        // The 12 pixels allow for margins and spacing. With a bar of 40, a 900 window needs a page
        // of at least 848.
        EXPECT_GE(page->height(), height - bar - 12) << "window height " << height;
    }
    container.hide();
    container.removeObservations();
}

// A search in the list that hides the item on view leaves it on view, with a line saying so;
// the line goes when the list shows it again or another item is chosen.
TEST_F(RecipeContainer, AnItemHiddenByTheSearchStaysOnViewWithALineSayingSo)
{
    BRWRecipeBatchViewController container(nullptr);
    select(Value(recipeUUID), false);
    const auto listShows = [](const QStringList &uuids) {
        NotificationCenter::defaultCenter().post(BRWRecipeListShowsNotification, nullptr,
            Value::dictionary({ { "UUIDs", Value::arrayFrom(uuids) } }));
    };
    // The steps run in order on one container, so the last one also proves that a line already
    // showing goes away. The item's position in the list does not matter: the recipe is first in
    // one step and second in another.
    const struct {
        QStringList listed;
        bool lineShown;
    } steps[] = {
        { { recipeUUID, batchUUID }, false },
        { { QStringLiteral("another recipe") }, true },
        { {}, true },
        { { batchUUID, recipeUUID }, false },
    };
    for (const auto &step : steps) {
        listShows(step.listed);
        EXPECT_EQ(container.filteredOutLine()->isVisibleTo(&container), step.lineShown) << step.listed.size();
        EXPECT_FALSE(container.showingNoRecipesScreen()) << "the item stays on view";
    }
    // The last step left the line hidden, so it is brought back first; otherwise the check after
    // the selection would prove nothing.
    listShows({});
    select(Value(batchUUID), true);
    EXPECT_FALSE(container.filteredOutLine()->isVisibleTo(&container)) << "chosen in the list";
    EXPECT_EQ(container.filteredOutLine()->textFormat(), Qt::PlainText);
    container.removeObservations();
}

TEST_F(RecipeContainer, TheModeIsRememberedAndKeepsTheShownItem)
{
    {
        // The inner scope destroys this container before the next is built, leaving the stored
        // default as the only way for the mode to carry over.
        BRWRecipeBatchViewController container(nullptr);
        EXPECT_EQ(container.selectedMode(), BRWRecipeBatchViewController::ViewerMode);
        select(Value(batchUUID), true);
        container.chooseMode(BRWRecipeBatchViewController::InstructionsMode);
        EXPECT_EQ(storedMode(), BRWRecipeBatchViewController::InstructionsMode);
        EXPECT_TRUE(dynamic_cast<BRWInstructionsDetailViewController *>(container.contentViewController()));
        // No selection is posted after the mode change, so the container itself must hand the
        // shown UUID to the new page.
        EXPECT_EQ(shownUUID(container), batchUUID);
        container.removeObservations();
    }
    // A new container starts in the mode last used.
    BRWRecipeBatchViewController next(nullptr);
    EXPECT_EQ(next.selectedMode(), BRWRecipeBatchViewController::InstructionsMode);
    EXPECT_TRUE(dynamic_cast<BRWInstructionsDetailViewController *>(next.contentViewController()));

    // A recipe has no instructions: the viewer comes back and the stored mode follows.
    select(Value(recipeUUID), false);
    // Both casts are checked because a cast to the viewer type alone would also succeed for a
    // class derived from it.
    EXPECT_FALSE(dynamic_cast<BRWInstructionsDetailViewController *>(next.contentViewController()));
    EXPECT_TRUE(dynamic_cast<BRWItemViewerDetailViewController *>(next.contentViewController()));
    EXPECT_EQ(shownUUID(next), recipeUUID);
    EXPECT_EQ(next.selectedMode(), BRWRecipeBatchViewController::ViewerMode);
    EXPECT_EQ(storedMode(), BRWRecipeBatchViewController::ViewerMode);
    EXPECT_FALSE(next.modeSegment(BRWRecipeBatchViewController::InstructionsMode)->isEnabled());
    // The disabled segment cannot be chosen.
    next.chooseMode(BRWRecipeBatchViewController::InstructionsMode);
    EXPECT_EQ(storedMode(), BRWRecipeBatchViewController::ViewerMode);
    next.removeObservations();
}

TEST_F(RecipeContainer, AnEmptyListThenANewRecipeInTheInstructionsModeShowsTheViewer)
{
    // Set before construction, since the container takes its starting mode from the stored value.
    UserDefaults::standard().set(BRWDefaultsCatalogue::RecipeViewerMode, Value(2));
    BRWRecipeBatchViewController container(nullptr);
    // The placeholder replaces the starting page, so the recipe arrives with no instructions page
    // to leave, only the stored mode to correct.
    select(Value(), false);
    select(Value(recipeUUID), false);
    EXPECT_FALSE(container.showingNoRecipesScreen());
    EXPECT_TRUE(dynamic_cast<BRWItemViewerDetailViewController *>(container.contentViewController()));
    EXPECT_FALSE(dynamic_cast<BRWInstructionsDetailViewController *>(container.contentViewController()));
    EXPECT_EQ(shownUUID(container), recipeUUID);
    // Selecting the recipe has rewritten the stored 2 as 0. Plain numbers are used here, so
    // renumbering the enum would not go unnoticed.
    EXPECT_EQ(storedMode(), 0);
    container.removeObservations();
}

TEST_F(RecipeContainer, TheInspectorToggleIsStoredAndAnnounced)
{
    BRWRecipeBatchViewController container(nullptr);
    EXPECT_FALSE(UserDefaults::standard().object(BRWDefaultsCatalogue::ShowRecipeInspector).isNull());
    int announced = 0;
    // Registered after construction, so only what the click causes is counted.
    NotificationCenter::defaultCenter().addObserver(this, BRWRecipeInspectorStateChangedNotification,
        &container, [&](const Notification &) { ++announced; });
    // click() runs its handlers before returning, so the results can be checked without processing
    // events.
    container.inspectorButton()->click();
    EXPECT_TRUE(UserDefaults::standard().boolValue(BRWDefaultsCatalogue::ShowRecipeInspector));
    EXPECT_EQ(announced, 1);
    // The handler holds a reference to the local counter and must be gone before the counter is.
    NotificationCenter::defaultCenter().removeObserver(this);
    container.removeObservations();
}

} // namespace
