// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe browser against the real store: the rows of a group, all recipes and all batches,
// the posted selection, the search over the recipes' texts and the confirmed delete.
#include "ProgramStoreAfresh.h"
#include "RecordingStore.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/BRWNotificationNames.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeBrowserList.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipeSearchIndex.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWGroupMasterViewController.h"
#include "shell/BRWSegmentedCell.h"
#include "shell/ImportHandOver.h"
#include "shell/ImportPanel.h"
#include "shell/RecipeBrowserActions.h"
#include "shell/RecipePasteboard.h"
#include "shell/ZymoraAppDelegate.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWHops.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QUrl>

#include <QItemSelectionModel>
#include <QLineEdit>

using namespace BRWNotificationNames;

namespace
{

// The pages finish what they deferred (a batch's availability check, deletions) against this
// test's store, not the next test's.
void drainEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Posted {
    QString uuid; // "<null>" for the null selection
    bool isBatch = false;
};

class RecipeBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openProgramStoreAfresh();
        groupUUID = recipes().recipeGroups().createGroup().uuid();
        ASSERT_FALSE(groupUUID.isEmpty());
        // Three recipes, two of them in the group; the pale ale has two batches.
        pale = makeRecipe(QStringLiteral("Harvest Pale"), QStringLiteral("Dry hopped with Cascade"), true);
        stout = makeRecipe(QStringLiteral("Harvest Stout"), QStringLiteral("Roasty"), true);
        lager = makeRecipe(QStringLiteral("Winter Lager"), QStringLiteral("Cascade at flameout"), false);
        firstBatch = recipes().batchCreation().addBatchToRecipeWithUUID(pale)["UUID"].toString();
        secondBatch = recipes().batchCreation().addBatchToRecipeWithUUID(pale)["UUID"].toString();
        NotificationCenter::defaultCenter().addObserver(
            this, BRWRecipeOrBatchSelectedNotification, nullptr, [this](const Notification &note) {
                const Value uuid = note.userInfo["UUID"];
                posts.push_back({ uuid.isNull() ? QStringLiteral("<null>") : uuid.toString(),
                    note.userInfo["isBatch"].boolValue() });
            });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        AlertService::installPresenter({});
        drainEvents();
        BRWCoreDataModel::sharedInstance().resetForTesting();
    }

    static BRWRecipes &recipes() { return BRWRecipes::sharedInstance(); }
    QString makeRecipe(const QString &title, const QString &notes, bool inGroup)
    {
        const QString uuid
            = recipes().createRecipeAndAddToGroupWithUUID(inGroup ? groupUUID : QString())["UUID"].toString();
        Value recipe = recipes().recipeForUUID(uuid);
        recipe.set(QStringLiteral("RecipeTitle"), Value(title));
        recipe.set(QStringLiteral("Notes"), Value(notes));
        recipes().updateRecipe(recipe);
        return uuid;
    }
    static QStringList topLevelUUIDs(const BRWGroupMasterViewController &browser)
    {
        QStringList uuids;
        for (const auto &row : browser.displayItems())
            uuids.append(row.uuid);
        return uuids;
    }
    // The rows of this test's own recipes (the store file keeps earlier tests' recipes).
    QStringList ownUUIDs(const BRWGroupMasterViewController &browser) const
    {
        QStringList uuids;
        for (const QString &uuid : topLevelUUIDs(browser))
            if (uuid == pale || uuid == stout || uuid == lager)
                uuids.append(uuid);
        return uuids;
    }
    // Adds the row to the browser's selection, as a click with the control key does.
    static void select(const BRWGroupMasterViewController &browser, const QModelIndex &row)
    {
        browser.outlineView()->selectionModel()->select(
            row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Waits for the deferred first selection.
    bool firstPost()
    {
        return TestSupport::waitFor([this] { return !posts.empty(); });
    }
    // How often the model announced each kind of change while the action ran.
    struct RowChanges {
        int reset = 0, inserted = 0, removed = 0, moved = 0, changed = 0;
    };
    static RowChanges rowChangesOf(BRWRecipeListModel *model, const std::function<void()> &action)
    {
        RowChanges counted;
        const QMetaObject::Connection connections[] {
            QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&] { ++counted.reset; }),
            QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++counted.inserted; }),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { ++counted.removed; }),
            QObject::connect(model, &QAbstractItemModel::rowsMoved, [&] { ++counted.moved; }),
            QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++counted.changed; })
        };
        action();
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
        return counted;
    }

    QString groupUUID, pale, stout, lager, firstBatch, secondBatch;
    std::vector<Posted> posts;
};

TEST_F(RecipeBrowser, AGroupListsItsRecipesWithTheirBatchesAndPostsTheSelection)
{
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(groupUUID);
    EXPECT_EQ(topLevelUUIDs(browser), QStringList({ pale, stout }));
    const BRWRecipeListModel *model = browser.listModel();
    const QModelIndex paleRow = model->index(0, 0);
    ASSERT_EQ(model->rowCount(paleRow), 2);
    EXPECT_EQ(model->index(0, 0, paleRow).data().toString().left(3), QStringLiteral("   "));
    EXPECT_EQ(BRWGroupMasterViewController::uuidOfRow(model->index(0, 0, paleRow)), firstBatch);

    // The first row is posted once the event loop has turned.
    EXPECT_TRUE(posts.empty());
    ASSERT_TRUE(firstPost());
    EXPECT_EQ(posts.back().uuid, pale);
    EXPECT_FALSE(posts.back().isBatch);

    browser.outlineView()->setExpanded(paleRow, true);
    browser.outlineView()->clearSelection();
    select(browser, model->index(1, 0, paleRow));
    EXPECT_EQ(posts.back().uuid, secondBatch);
    EXPECT_TRUE(posts.back().isBatch);

    // Several rows selected post nothing more.
    const size_t count = posts.size();
    select(browser, model->index(1, 0));
    EXPECT_EQ(posts.size(), count);
    browser.removeObservations();
}

TEST_F(RecipeBrowser, AllRecipesAndAllBatchesSets)
{
    BRWGroupMasterViewController all(nullptr);
    all.setGroupUUID(QString());
    EXPECT_EQ(ownUUIDs(all), QStringList({ pale, stout, lager }));

    BRWGroupMasterViewController batches(nullptr);
    batches.setGroupUUID(BRWGroupMasterViewController::AllBatchesGroupUUID);
    EXPECT_TRUE(topLevelUUIDs(batches).contains(firstBatch));
    EXPECT_TRUE(topLevelUUIDs(batches).contains(secondBatch));
    EXPECT_FALSE(topLevelUUIDs(batches).contains(pale));
    for (int row = 0; row < int(batches.displayItems().size()); ++row)
        EXPECT_EQ(batches.listModel()->rowCount(batches.listModel()->index(row, 0)), 0);
    EXPECT_FALSE(batches.segmentedControl()->isEnabled());
    ASSERT_TRUE(firstPost());
    // Rows of the all-batches set are always posted as batches.
    const auto batchPost
        = std::find_if(posts.begin(), posts.end(), [](const Posted &p) { return p.isBatch; });
    ASSERT_NE(batchPost, posts.end());
    EXPECT_TRUE(batchPost->uuid == firstBatch || batchPost->uuid == secondBatch);
    all.removeObservations();
    batches.removeObservations();
}

TEST_F(RecipeBrowser, SearchNeedsEveryWordSomewhereInTheRecipe)
{
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(QString());
    ASSERT_TRUE(firstPost());
    const struct {
        const char *term;
        QStringList expected;
    } cases[] = {
        { "harvest cascade", { pale } },
        { "CASCADE", { pale, lager } },
        { "harvest", { pale, stout } },
        { "   ", { pale, stout, lager } },
        { "harvest porter", {} },
        { "zzqx", {} },
    };
    for (const auto &c : cases) {
        browser.searchField()->setText(QString::fromLatin1(c.term));
        EXPECT_TRUE(TestSupport::waitFor([&] { return ownUUIDs(browser) == c.expected; })) << c.term;
        EXPECT_EQ(ownUUIDs(browser), c.expected) << c.term;
    }
    // A search that leaves nothing posts the null selection.
    EXPECT_EQ(posts.back().uuid, QStringLiteral("<null>"));
    EXPECT_FALSE(BRWGroupMasterViewController::recipeContainsString(Value(), QStringLiteral("ANY")));
    browser.removeObservations();
}

TEST_F(RecipeBrowser, SearchWaitsForAPauseInTypingAndFollowsTheStore)
{
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(QString());
    ASSERT_TRUE(firstPost());
    // Each keystroke starts the pause again; the list changes only once typing stops.
    for (const QString &typed : { QStringLiteral("h"), QStringLiteral("ha"), QStringLiteral("har") }) {
        browser.searchField()->setText(typed);
        EXPECT_EQ(ownUUIDs(browser), QStringList({ pale, stout, lager })) << typed.toStdString();
    }
    ASSERT_TRUE(TestSupport::waitFor([&] { return ownUUIDs(browser) == QStringList({ pale, stout }); }));

    // A recipe changed, added or removed while the search stands is found (or not) at once.
    Value lagerRecipe = recipes().recipeForUUID(lager);
    lagerRecipe.set(QStringLiteral("Notes"), Value(QStringLiteral("Harvest moon")));
    recipes().updateRecipe(lagerRecipe);
    EXPECT_EQ(ownUUIDs(browser), QStringList({ pale, stout, lager }));
    const QString added = makeRecipe(QStringLiteral("Harvest Porter"), QString(), false);
    EXPECT_TRUE(topLevelUUIDs(browser).contains(added));
    recipes().removeRecipeWithUUID(stout);
    EXPECT_FALSE(ownUUIDs(browser).contains(stout));
    browser.removeObservations();
}

TEST_F(RecipeBrowser, DeleteAsksFirstAndSelectsTheRowThatTookThePlace)
{
    // In a group a delete takes the recipes out of the group; they stay in the library.
    recipes().recipeGroups().addRecipeWithUUID(lager, groupUUID);
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(groupUUID);
    ASSERT_TRUE(firstPost());
    browser.outlineView()->clearSelection();
    select(browser, browser.listModel()->index(1, 0));
    ASSERT_EQ(posts.back().uuid, stout);

    // Without an answer the alert takes its first button, "Cancel".
    AlertService::clearRecorded();
    browser.deleteItems();
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded().first().title, QStringLiteral("Delete Items"));
    EXPECT_EQ(topLevelUUIDs(browser), QStringList({ pale, stout, lager }));

    AlertService::installPresenter([](const AlertService::Alert &) { return 1; });
    browser.deleteItems();
    EXPECT_EQ(topLevelUUIDs(browser), QStringList({ pale, lager }));
    EXPECT_EQ(posts.back().uuid, lager);
    // Past the end: the last row.
    browser.deleteItems();
    EXPECT_EQ(topLevelUUIDs(browser), QStringList({ pale }));
    EXPECT_EQ(posts.back().uuid, pale);
    browser.deleteItems();
    EXPECT_TRUE(browser.displayItems().empty());
    EXPECT_EQ(posts.back().uuid, QStringLiteral("<null>"));
    EXPECT_TRUE(recipes().recipeForUUID(stout).isDictionary());
    browser.removeObservations();
}

TEST_F(RecipeBrowser, NewRecipeAndBatchAreSelectedAndRefusalsBeep)
{
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(groupUUID);
    ASSERT_TRUE(firstPost());
    browser.addRecipe();
    ASSERT_EQ(browser.displayItems().size(), 3u);
    const QString added = posts.back().uuid;
    EXPECT_NE(added, pale);
    EXPECT_TRUE(topLevelUUIDs(browser).contains(added));

    browser.addBatch();
    EXPECT_TRUE(posts.back().isBatch);
    EXPECT_EQ(recipes().parentRecipeUUIDForBatchWithUUID(posts.back().uuid), added);

    const int beeps = RecipeBrowserActions::beepCount();
    browser.outlineView()->clearSelection();
    browser.duplicateItem();
    browser.promoteBatch();
    EXPECT_EQ(RecipeBrowserActions::beepCount(), beeps + 2);
    browser.removeObservations();
}

TEST_F(RecipeBrowser, ExportLeavesOutBatchesWhereOnlyRecipesGo)
{
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(groupUUID);
    ASSERT_TRUE(firstPost());
    int asked = 0;
    browser.setFolderChooser([&asked] {
        ++asked;
        return QString(); // cancelled: nothing is queued
    });
    const QModelIndex paleRow = browser.listModel()->index(0, 0);
    browser.outlineView()->setExpanded(paleRow, true);

    // A batch alone cannot go to BeerXML (tag 2): nothing to export, no folder asked.
    browser.outlineView()->clearSelection();
    select(browser, browser.listModel()->index(0, 0, paleRow));
    AlertService::clearRecorded();
    browser.exportItems(2);
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded().first().title, QStringLiteral("Nothing to Export"));
    EXPECT_EQ(asked, 0);

    // With a recipe as well the batch is left out and the folder is asked for.
    select(browser, paleRow);
    AlertService::clearRecorded();
    browser.exportItems(2);
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded().first().title, QStringLiteral("Ignored Some Items"));
    EXPECT_EQ(asked, 1);

    // HTML (tag 3) takes batches; an unknown tag exports nothing.
    AlertService::clearRecorded();
    browser.exportItems(3);
    browser.exportItems(9);
    EXPECT_TRUE(AlertService::recorded().isEmpty());
    EXPECT_EQ(asked, 2);
    browser.removeObservations();
}

} // namespace

TEST_F(RecipeBrowser, OrderMissingIngredientsOrdersWhatTheInventoryLacksFromTheFirstSupplier)
{
    // The pale ale needs 30 g of a hop that the inventory does not hold.
    const QString hop = BRWHops::sharedInstance().createItem()["UUID"].toString();
    Value recipe = recipes().recipeForUUID(pale);
    recipe.set(QStringLiteral("HopIngredients"),
        Value::array({ Value::dictionary({ { "UUID", hop }, { "Variety", "Cascade" },
            { "Amount", "30.000000" }, { "Alpha", "6.0" }, { "Form", "Loose Pellet Hops" } }) }));
    recipes().updateRecipe(recipe);
    QStringList opened;
    NotificationCenter::defaultCenter().addObserver(&opened, BRWOpenOrderNotification, nullptr,
        [&opened](const Notification &note) { opened << note.userInfo["UUID"].toString(); });

    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(groupUUID);
    ASSERT_TRUE(firstPost());
    browser.selectItemWithUUID(pale);

    // Without a supplier nothing is ordered, and the brewer is told why.
    AlertService::clearRecorded();
    for (const BRWSummary &supplier : BRWSuppliers::sharedInstance().summariesForAllSuppliers())
        BRWSuppliers::sharedInstance().removeItemWithUUID(supplier.uuid());
    browser.createOrderFromMissing();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded().first().title, QStringLiteral("No Supplier"));

    const QString supplier = BRWSuppliers::sharedInstance().createItem()["UUID"].toString();
    browser.createOrderFromMissing();
    ASSERT_EQ(opened.size(), 1);
    const Value order = BRWOrders::sharedInstance().itemWithUUID(opened.first());
    EXPECT_EQ(order["SupplierUUID"].toString(), supplier);
    const Value items = BRWOrders::sharedInstance().orderItemsForOrderWithUUID(opened.first());
    ASSERT_EQ(items.size(), 1);
    EXPECT_DOUBLE_EQ(items[0]["Amount"].doubleValue(), 30.0);
    NotificationCenter::defaultCenter().removeObserver(&opened);
    browser.removeObservations();
}

TEST_F(RecipeBrowser, DeleteKeyInAllBatchesDeletesTheBatchesAfterAsking)
{
    AlertService::installPresenter([](const AlertService::Alert &) { return 1; });
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(BRWGroupMasterViewController::AllBatchesGroupUUID);
    ASSERT_TRUE(firstPost());
    browser.selectItemWithUUID(firstBatch);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(browser.outlineView(), &press);
    EXPECT_FALSE(recipes().batchWithUUID(firstBatch).isDictionary());
    EXPECT_TRUE(recipes().batchWithUUID(secondBatch).isDictionary());
    EXPECT_TRUE(recipes().recipeForUUID(pale).isDictionary()) << "its recipe stays";
    EXPECT_FALSE(topLevelUUIDs(browser).contains(firstBatch));
    browser.removeObservations();
}

TEST_F(RecipeBrowser, ADragCarriesTheSelectedRecipesButNotTheirBatches)
{
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(groupUUID);
    ASSERT_TRUE(firstPost());
    BRWRecipesOutlineView *outline = browser.outlineView();
    outline->clearSelection();
    const BRWRecipeListModel *model = browser.listModel();
    QModelIndexList rows;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex item = model->index(i, 0);
        outline->setExpanded(item, true);
        select(browser, item);
        rows << item;
        if (model->rowCount(item) > 0) {
            select(browser, model->index(0, 0, item));
            rows << model->index(0, 0, item);
        }
    }
    EXPECT_EQ(outline->selectedRowsInOrder(), rows);
    ASSERT_EQ(rows.size(), 3); // two recipes and the pale ale's first batch
    EXPECT_EQ(outline->recipeCount(rows), 2);
    std::unique_ptr<QMimeData> data(outline->mimeData(rows));
    const auto dragged = RecipePasteboard::uuidsFromData(data->data(RecipePasteboard::Type));
    ASSERT_TRUE(dragged.has_value());
    EXPECT_EQ(*dragged, QStringList({ pale, stout }));
    browser.removeObservations();
}

TEST_F(RecipeBrowser, ImportHandsTheChosenFilesToTheApplication)
{
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    QList<QUrl> handed;
    ImportHandOver::setHandler([&handed](const QList<QUrl> &urls) { handed = urls; });
    ImportPanel::setChooser([](QWidget *) { return QStringList { QStringLiteral("/tmp/old.rec") }; });
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(QString());
    // "Import..." is the second item and needs no selection.
    QAction *item = browser.actionsMenu()->actions().at(1);
    browser.outlineView()->clearSelection();
    browser.updateMenu();
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.first().toLocalFile(), QStringLiteral("/tmp/old.rec"));
    ImportPanel::setChooser({});
    ImportHandOver::setHandler({});
    browser.removeObservations();
}

// One save changes the rows of the objects it wrote and no others: a new recipe is one inserted
// row, a renamed one is moved to its new place and changed, a deleted one is one removed row, and
// the undo of each does the opposite. The list never starts over; the other rows, the selection
// and the posted selection stay as they were.
TEST_F(RecipeBrowser, OneSaveChangesExactlyTheRowsOfWhatItWrote)
{
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(QString());
    ASSERT_TRUE(firstPost());
    BRWRecipeListModel *model = browser.listModel();
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    ASSERT_NE(undo, nullptr);
    browser.selectItemWithUUID(stout);
    const size_t postsBefore = posts.size();
    const QPersistentModelIndex stoutRow(model->index(model->rowOfUUID(stout), 0));
    const auto storeOrder = [] {
        QStringList uuids;
        for (const BRWSummary &summary : recipes().summariesForAllRecipes())
            uuids.append(summary.uuid());
        return uuids;
    };
    QString added;
    const struct {
        const char *what;
        std::function<void()> action;
        int inserted, removed, moved, changed;
    } cases[] = {
        { "insert",
            [&] { added = recipes().createRecipeAndAddToGroupWithUUID(QString())["UUID"].toString(); }, 1, 0,
            0, 0 },
        { "undo of the insert", [&] { undo->undo(); }, 0, 1, 0, 0 },
        { "rename",
            [&] {
                Value recipe = recipes().recipeForUUID(pale);
                recipe.set(QStringLiteral("RecipeTitle"), Value(QStringLiteral("Zzyzx Pale")));
                recipes().updateRecipe(recipe);
            },
            0, 0, 1, 1 },
        { "undo of the rename", [&] { undo->undo(); }, 0, 0, 1, 1 },
        { "delete", [&] { recipes().removeRecipeWithUUID(lager); }, 0, 1, 0, 0 },
        { "undo of the delete", [&] { undo->undo(); }, 1, 0, 0, 0 },
    };
    for (const auto &c : cases) {
        const auto [reset, inserted, removed, moved, changed] = rowChangesOf(model, c.action);
        EXPECT_EQ(reset, 0) << c.what;
        EXPECT_EQ(inserted, c.inserted) << c.what;
        EXPECT_EQ(removed, c.removed) << c.what;
        EXPECT_EQ(moved, c.moved) << c.what;
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_EQ(topLevelUUIDs(browser), storeOrder()) << c.what;
        ASSERT_TRUE(stoutRow.isValid()) << c.what;
        EXPECT_EQ(BRWRecipeListModel::uuidOf(stoutRow), stout) << c.what;
        EXPECT_EQ(stoutRow.data().toString(), QStringLiteral("Harvest Stout")) << c.what;
        EXPECT_EQ(browser.selectedRowsInOrder(), QModelIndexList({ QModelIndex(stoutRow) })) << c.what;
        EXPECT_EQ(posts.size(), postsBefore) << c.what;
    }
    EXPECT_FALSE(topLevelUUIDs(browser).contains(added));
    EXPECT_TRUE(topLevelUUIDs(browser).contains(lager));
    EXPECT_EQ(model->index(model->rowOfUUID(pale), 0).data().toString(), QStringLiteral("Harvest Pale"));
    browser.removeObservations();
}

// The search, with its index built in the background and kept by the saves' changes, finds what
// a plain scan of every stored recipe finds: after a save, its undo and a reload of the store.
TEST_F(RecipeBrowser, SearchFindsWhatAPlainScanFindsAfterSavesUndoAndReload)
{
    BRWRecipeSearchIndex &index = BRWRecipeSearchIndex::sharedInstance();
    index.invalidate(); // built from nothing
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(QString());
    ASSERT_TRUE(firstPost());
    const QString term = QStringLiteral("cascade HARVEST");
    const auto scan = [&term] {
        QStringList found;
        for (const BRWSummary &summary : recipes().summariesForAllRecipes())
            if (BRWGroupMasterViewController::recipeContainsString(
                    recipes().recipeForUUID(summary.uuid()), term))
                found.append(summary.uuid());
        return found;
    };
    const auto settled = [&] {
        return TestSupport::waitFor([&] { return index.isComplete() && topLevelUUIDs(browser) == scan(); });
    };
    browser.searchField()->setText(term);
    EXPECT_TRUE(settled()) << "the index built";
    EXPECT_EQ(ownUUIDs(browser), QStringList({ pale }));

    // The stout comes to name Cascade: found at once; its undo takes it away again.
    Value recipe = recipes().recipeForUUID(stout);
    recipe.set(QStringLiteral("Notes"), Value(QStringLiteral("Cascade late")));
    recipes().updateRecipe(recipe);
    EXPECT_EQ(topLevelUUIDs(browser), scan()) << "after the save";
    EXPECT_EQ(ownUUIDs(browser), QStringList({ pale, stout }));
    BRWCoreDataModel::sharedInstance().undoManager()->undo();
    EXPECT_EQ(topLevelUUIDs(browser), scan()) << "after the undo";
    EXPECT_EQ(ownUUIDs(browser), QStringList({ pale }));

    // A reload of the whole store builds the index again.
    BRWCoreDataModel::sharedInstance().postReloadNotification();
    EXPECT_TRUE(settled()) << "after the reload";
    EXPECT_EQ(ownUUIDs(browser), QStringList({ pale }));
    browser.removeObservations();
}

TEST_F(RecipeBrowser, ALongListIsSearchedInTheBackgroundAndShowsWhatTheSearchFinds)
{
    // Every list counts as long here.
    struct Threshold {
        int before = BRWRecipeBrowserList::backgroundSearchFrom();
        Threshold() { BRWRecipeBrowserList::setBackgroundSearchFrom(1); }
        ~Threshold() { BRWRecipeBrowserList::setBackgroundSearchFrom(before); }
    } threshold;
    BRWRecipeSearchIndex::sharedInstance().buildNow();
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(QString());
    ASSERT_TRUE(firstPost());
    const auto shown
        = [&browser] { return TestSupport::waitFor([&browser] { return !browser.isSearching(); }); };

    browser.searchField()->setText(QStringLiteral("cascade HARVEST"));
    browser.searchTextChanged(true);
    EXPECT_TRUE(browser.isSearching()) << "the window does not wait for the search";
    EXPECT_TRUE(shown());
    EXPECT_EQ(ownUUIDs(browser), QStringList({ pale }));

    // A save while the search runs: it looks again, over the list as the save left it.
    browser.searchTextChanged(true);
    Value recipe = recipes().recipeForUUID(stout);
    recipe.set(QStringLiteral("Notes"), Value(QStringLiteral("Cascade late")));
    recipes().updateRecipe(recipe);
    EXPECT_TRUE(shown());
    EXPECT_EQ(ownUUIDs(browser), QStringList({ pale, stout }));

    browser.searchField()->setText(QStringLiteral("roasty"));
    browser.searchTextChanged(true);
    EXPECT_TRUE(shown());
    EXPECT_EQ(ownUUIDs(browser), QStringList()) << "the stout's notes no longer say so";
    browser.removeObservations();
}

// A search made while the search index is still being read changes no row until the index is
// in, and then shows the whole result: here the two recipes that name Cascade only in their notes,
// in a short list searched at once and in a long one searched in the background.
TEST_F(RecipeBrowser, ASearchStartedBeforeTheIndexIsInEndsWithTheWholeResult)
{
    const int backgroundFrom = BRWRecipeBrowserList::backgroundSearchFrom();
    for (const int from : { backgroundFrom, 1 }) {
        BRWRecipeBrowserList::setBackgroundSearchFrom(from);
        BRWRecipeSearchIndex::sharedInstance().invalidate();
        BRWGroupMasterViewController browser(nullptr);
        browser.setGroupUUID(QString());
        ASSERT_TRUE(firstPost());
        const QStringList before = ownUUIDs(browser);
        browser.searchField()->setText(QStringLiteral("cascade"));
        browser.searchTextChanged(true);
        EXPECT_FALSE(BRWRecipeSearchIndex::sharedInstance().isComplete()) << from;
        EXPECT_EQ(ownUUIDs(browser), before) << from;
        EXPECT_TRUE(TestSupport::waitFor([&browser] { return !browser.isSearching(); })) << from;
        EXPECT_EQ(ownUUIDs(browser), QStringList({ pale, lager })) << from;
        browser.removeObservations();
    }
    BRWRecipeBrowserList::setBackgroundSearchFrom(backgroundFrom);
}

// The all-batches set follows a save row by row too: a new batch comes in at the top (the newest
// brewed), a deleted one leaves, its undo brings it back to its place, and nothing is read again
// whole.
TEST_F(RecipeBrowser, AllBatchesFollowsEachSaveByTheBatchesItWrote)
{
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(BRWGroupMasterViewController::AllBatchesGroupUUID);
    ASSERT_TRUE(firstPost());
    BRWRecipeListModel *model = browser.listModel();
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    ASSERT_NE(undo, nullptr);
    const auto storeOrder = [] {
        QStringList uuids;
        for (const BRWSummary &summary : recipes().allBatchSummariesNewestFirst())
            uuids.append(summary.uuid());
        return uuids;
    };
    ASSERT_TRUE(topLevelUUIDs(browser).contains(firstBatch));
    QString added;
    // Gives batches other dates of brewing, in one save.
    const auto brew = [](const std::vector<std::pair<QString, QDate>> &dates) {
        for (const auto &[uuid, date] : dates)
            BRWRecipeEntities::batchWithUUID(uuid)->setValue(
                QStringLiteral("dateBrewed"), Value::fromDateTime(QDateTime(date, QTime(12, 0), Qt::UTC)));
        BRWCoreDataModel::sharedInstance().save();
    };
    const auto brewBoth = [&](QDate first, QDate second) {
        brew({ { firstBatch, first }, { secondBatch, second } });
    };
    const struct {
        const char *what;
        std::function<void()> action;
        int inserted, removed;
    } cases[] = {
        { "new batch",
            [&] { added = recipes().batchCreation().addBatchToRecipeWithUUID(stout)["UUID"].toString(); }, 1,
            0 },
        { "delete", [&] { recipes().removeBatchWithUUID(firstBatch); }, 0, 1 },
        { "undo of the delete", [&] { undo->undo(); }, 1, 0 },
        // Two batches given other dates of brewing in one save, then the two dates swapped.
        { "two dates in one save", [&] { brewBoth(QDate(2002, 5, 1), QDate(2001, 5, 1)); }, 2, 2 },
        { "the same two swapped", [&] { brewBoth(QDate(2001, 5, 1), QDate(2002, 5, 1)); }, 2, 2 },
    };
    for (const auto &c : cases) {
        const RowChanges counted = rowChangesOf(model, c.action);
        const int reset = counted.reset, inserted = counted.inserted, removed = counted.removed;
        EXPECT_EQ(reset, 0) << c.what;
        EXPECT_EQ(inserted, c.inserted) << c.what;
        EXPECT_EQ(removed, c.removed) << c.what;
        EXPECT_EQ(topLevelUUIDs(browser), storeOrder()) << c.what;
    }
    EXPECT_EQ(topLevelUUIDs(browser).value(0), added) << "the newest brewed comes first";
    EXPECT_TRUE(topLevelUUIDs(browser).contains(firstBatch));

    // One save that moves a batch from the middle of the list to its end and another from the
    // end to the middle: each finds its place among batches that all stand at their dates.
    QStringList more;
    for (int i = 0; i < 3; ++i)
        more.append(recipes().batchCreation().addBatchToRecipeWithUUID(stout)["UUID"].toString());
    brew({ { added, QDate(2020, 1, 1) }, { firstBatch, QDate(2010, 1, 1) }, { more[0], QDate(2009, 12, 1) },
        { more[1], QDate(2009, 6, 1) }, { more[2], QDate(2003, 1, 1) }, { secondBatch, QDate(2000, 1, 1) } });
    ASSERT_EQ(topLevelUUIDs(browser), storeOrder());
    for (const QString &middle : { more[0], secondBatch }) {
        const QString &end = middle == more[0] ? secondBatch : more[0];
        brew({ { middle, QDate(2001, 1, 1) }, { end, QDate(2008, 1, 1) } });
        EXPECT_EQ(topLevelUUIDs(browser), storeOrder()) << (middle == more[0] ? "middle to end" : "and back");
    }
    browser.removeObservations();
}
