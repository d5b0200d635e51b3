// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop starts an exchange and merges: it keeps the result and tells the handheld with its
// last message, on which alone the handheld keeps it. When that message is lost the handheld rolls
// back, while the desktop's record says the handheld holds all it was given: a recipe or a
// supplier made on the desktop must then not be taken for one the handheld deleted, at the next
// exchange whoever starts it, with the clocks together or apart. After an exchange that did reach
// the handheld, a deletion made on the handheld still travels.
#include "SyncStoreFixture.h"

#include "sync/BRWSyncMainStore.h"

#include <QThread>

using namespace SyncFixtures;

namespace
{

constexpr int kHandheldRecipe = 400;
constexpr int kHandheldSupplier = 108;
constexpr int kDesktopItem = 700;
constexpr int kBatch = 710;
constexpr int kPicture = 720;
constexpr int kSuppliers = 8;

// What follows the exchange the desktop starts.
enum class Then {
    HandheldStartsThenDesktop, // its last message lost; the handheld starts the next, then the desktop
    DesktopStarts, // its last message lost; the desktop starts the next
    HandheldDeletes, // the exchange reaches the handheld, which deletes an item of its own; the
                     // desktop starts
    HandheldEdits, // the exchange reaches the handheld, which edits the item; the desktop starts
    HandheldEditsAndStarts, // as above, and the handheld starts
    // After the first exchange one side edits the handheld's item and the other deletes it; the
    // desktop starts: the edit is kept on both sides, and the log says so.
    EditedHereDeletedThere,
    DeletedHereEditedThere,
    DesktopDeletes, // the exchange reaches the handheld; the desktop deletes its item and starts
    // The exchange reaches the handheld, which deletes the item and starts the next: nothing tells
    // the desktop whether it got the item, so the desktop keeps it and says so; then the desktop starts.
    HandheldDeletesAndStarts,
    // The handheld gives its recipe a picture, the desktop then edits the recipe, the handheld
    // starts: each keeps its own change, which the desktop names, and the next sync gives the
    // handheld the desktop's copy with the picture.
    HandheldPictureThenDesktopEditsAndHandheldStarts,
    ListUnreadable, // its last message lost, the desktop's list of what it may lack does not read
    // The exchange reaches the handheld; the desktop gives the handheld's recipe a batch, then the
    // handheld deletes the recipe; the desktop starts, or the handheld and then the desktop.
    DesktopBatchThenTheDesktopStarts,
    DesktopBatchThenTheHandheldStarts,
    // The mirror: the handheld gives the recipe a batch, the desktop deletes it; the desktop starts.
    HandheldBatchThenTheDesktopStarts,
    // What the handheld's own rule keeps from the desktop, named where the desktop sees it: the
    // desktop deletes the last supplier and the handheld starts (it takes the empty library for
    // none), then the desktop starts; the handheld makes a recipe, starts an exchange whose last
    // message is lost, and starts the next (its rule drops the recipe as deleted on the desktop).
    LastSupplierDeletedThenTheHandheldStarts,
    HandheldRecipeLostThenTheHandheldStarts,
    HandheldRecipeLostInTheFirstSyncThenTheHandheldStarts, // the desktop has no record yet
};

struct LostCase {
    const char *name;
    bool recipe; // the desktop makes a recipe, else a supplier
    int handheldAhead; // seconds the handheld's clock runs ahead of the desktop's
    Then then;
};

void PrintTo(const LostCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncLostLastMessage : public SyncStoreTest, public testing::WithParamInterface<LostCase>
{
protected:
    void SetUp() override
    {
        SyncStoreTest::SetUp();
        desktopSide.keepsItems = true; // the desktop is this program; the handheld goes by dates
        handheldSide.byDatesAlone = true;
    }
    Value handheldNow() const { return Value::date(Value::now().dateValue() + GetParam().handheldAhead); }
    // One exchange more; each side that finishes it notes the end on its own clock.
    void exchange(int endsSoFar, bool desktopStarts)
    {
        connecting.reset();
        listening.reset();
        sockets = std::make_unique<SyncTest::LoopbackPair>();
        if (desktopStarts) {
            ASSERT_TRUE(connectEngines(nullptr, &handheld));
            connecting->setDelegate(&desktopSide);
            listening->setDelegate(&handheldSide);
        } else {
            ASSERT_TRUE(connectEngines(&handheld, nullptr));
        }
        const int handheldBefore = handheldSide.finalized;
        const int desktopBefore = desktopSide.finalized;
        connecting->startConversation();
        ASSERT_TRUE(waitForEnds(endsSoFar + 2));
        if (handheldSide.finalized > handheldBefore)
            handheldSide.lastSync = handheldNow();
        if (desktopSide.finalized > desktopBefore)
            desktopSide.lastSync = Value::now();
        QThread::msleep(5);
    }
    void removeItem(BRWSyncDataStore &store, int n = kDesktopItem)
    {
        if (GetParam().recipe) {
            store.removeRecipe(uuidFor(n));
        } else {
            Value suppliers = store.library(kSuppliers).mutableCopy();
            suppliers.remove(uuidFor(n));
            store.replaceLibrary(kSuppliers, suppliers);
        }
        if (&store == &handheld)
            handheld.commitSetUp();
        else
            ASSERT_TRUE(BRWSyncMainStore::sharedInstance().save(nullptr));
        QThread::msleep(5);
    }
    // A new batch of the recipe, linked as the store links them.
    static void giveBatch(BRWSyncDataStore &store, const QString &recipeUUID, const Value &made)
    {
        store.addBatch(made);
        Value index = store.recipeIndex();
        Value entry = index[recipeUUID].mutableCopy();
        Value batches = entry["Batches"].isArray() ? entry["Batches"].mutableCopy() : Value::array();
        batches.append(made);
        entry.set("Batches", batches);
        index.set(recipeUUID, entry);
        store.rebuildObjectGraph(index);
    }
    // The handheld starts an exchange that gives the desktop recipe n, but its last message is
    // lost after the desktop had its whole result; then it starts the next. The desktop keeps what
    // it was sent, so the recipe is on both devices, and no line says it was lost.
    void loseTheHandheldsLastMessage(int n)
    {
        const QString lost = uuidFor(n);
        const int ends = completed + errored + aborted;
        const int desktopEnds = desktopSide.finalized;
        handheldSide.onFinalize = [this] { sockets->accepted->abort(); };
        exchange(ends, false);
        handheldSide.onFinalize = nullptr;
        EXPECT_EQ(desktopSide.finalized, desktopEnds);
        EXPECT_TRUE(BRWSyncMainStore::sharedInstance().recipe(lost).isDictionary());
        EXPECT_EQ(desktopSide.statuses.filter("what it sent is kept on this computer").size(), 1)
            << desktopSide.statuses.join('\n').toStdString();
        exchange(ends + 2, false);
        EXPECT_TRUE(BRWSyncMainStore::sharedInstance().recipe(lost).isDictionary());
        EXPECT_TRUE(handheld.recipe(lost).isDictionary());
        EXPECT_EQ(desktopSide.statuses.filter(lost).size(), 0)
            << desktopSide.statuses.join('\n').toStdString();
    }
    bool holds(BRWSyncDataStore &store) const
    {
        const QString uuid = uuidFor(kDesktopItem);
        return GetParam().recipe ? store.recipe(uuid).isDictionary()
                                 : store.library(kSuppliers).contains(uuid);
    }
    // The item's name (a recipe's title).
    QString nameIn(BRWSyncDataStore &store) const
    {
        const QString uuid = uuidFor(kDesktopItem);
        return GetParam().recipe ? store.recipe(uuid)["RecipeTitle"].toString()
                                 : store.library(kSuppliers)[uuid]["Name"].toString();
    }
    MemorySyncStore handheld;
    TestCoordinator &desktopSide = listeningCoordinator;
    TestCoordinator &handheldSide = connectingCoordinator;
};

TEST_P(SyncLostLastMessage, LosesNothingTheDesktopMade)
{
    const LostCase &c = GetParam();
    // A first exchange brings the handheld's recipe and an item of each library to the empty desktop.
    handheld.clockAhead = c.handheldAhead;
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k)
        handheld.working.libraries[k].set(uuidFor(kHandheldSupplier - kSuppliers + k),
            libraryItem(kHandheldSupplier - kSuppliers + k, QStringLiteral("Item %1").arg(k), handheldNow()));
    handheld.addRecipe(recipe(kHandheldRecipe, "Pocket Pils", handheldNow()));
    handheld.commitSetUp();
    if (c.then == Then::HandheldRecipeLostInTheFirstSyncThenTheHandheldStarts) {
        loseTheHandheldsLastMessage(kHandheldRecipe);
        return;
    }
    exchange(0, false);
    ASSERT_EQ(completed, 2);
    BRWSyncMainStore &desktop = BRWSyncMainStore::sharedInstance();
    ASSERT_TRUE(desktop.recipe(uuidFor(kHandheldRecipe)).isDictionary());

    if (c.then == Then::LastSupplierDeletedThenTheHandheldStarts) {
        const QString supplier = uuidFor(kHandheldSupplier);
        ASSERT_EQ(desktop.library(kSuppliers).size(), 1);
        removeItem(desktop, kHandheldSupplier);
        exchange(2, false);
        EXPECT_EQ(completed, 4);
        EXPECT_FALSE(desktop.library(kSuppliers).contains(supplier));
        EXPECT_EQ(desktopSide.statuses
                      .filter("The supplier 'Item 8' was deleted on this computer since the "
                              "last sync, but the other device keeps it")
                      .size(),
            1)
            << desktopSide.statuses.join('\n').toStdString();
        // As the line says, a sync started here takes the deletion there.
        exchange(4, true);
        EXPECT_EQ(completed, 6);
        EXPECT_FALSE(desktop.library(kSuppliers).contains(supplier));
        EXPECT_FALSE(handheld.library(kSuppliers).contains(supplier));
        return;
    }
    if (c.then == Then::HandheldRecipeLostThenTheHandheldStarts) {
        handheld.addRecipe(recipe(kHandheldRecipe + 1, "Pocket Lager", handheldNow()));
        handheld.commitSetUp();
        QThread::msleep(5);
        loseTheHandheldsLastMessage(kHandheldRecipe + 1);
        return;
    }
    // The desktop makes an item and starts an exchange that gives it to the handheld.
    if (c.recipe) {
        desktop.addRecipe(recipe(kDesktopItem, "Desk Dunkel", Value::now()));
    } else {
        Value suppliers = desktop.library(kSuppliers);
        suppliers.set(uuidFor(kDesktopItem), libraryItem(kDesktopItem, "Desk Supplier", Value::now()));
        desktop.replaceLibrary(kSuppliers, suppliers);
    }
    ASSERT_TRUE(desktop.save(nullptr));
    QThread::msleep(5);
    if (c.then == Then::HandheldEdits || c.then == Then::HandheldEditsAndStarts) {
        exchange(2, true);
        ASSERT_EQ(completed, 4);
        ASSERT_TRUE(holds(handheld));
        // The handheld's edit, stamped by its clock, may lie before the desktop's copy.
        if (c.recipe) {
            Value edited = handheld.working.recipes[uuidFor(kDesktopItem)].mutableCopy();
            edited.set("RecipeTitle", "Pocket Dunkel");
            edited.set("DateLastModified", handheldNow());
            handheld.addRecipe(edited);
        } else {
            Value edited = handheld.working.libraries[kSuppliers][uuidFor(kDesktopItem)].mutableCopy();
            edited.set("Name", "Pocket Dunkel");
            edited.set("DateLastModified", handheldNow());
            handheld.working.libraries[kSuppliers].set(uuidFor(kDesktopItem), edited);
        }
        handheld.commitSetUp();
        exchange(4, c.then == Then::HandheldEdits);
        EXPECT_EQ(completed, 6);
        EXPECT_EQ(nameIn(desktop), "Pocket Dunkel");
        EXPECT_EQ(nameIn(handheld), "Pocket Dunkel");
        return;
    }
    if (c.then == Then::EditedHereDeletedThere || c.then == Then::DeletedHereEditedThere) {
        const int own = c.recipe ? kHandheldRecipe : kHandheldSupplier;
        const bool desktopEdits = c.then == Then::EditedHereDeletedThere;
        BRWSyncDataStore &editor = desktopEdits ? static_cast<BRWSyncDataStore &>(desktop) : handheld;
        if (c.recipe) {
            Value edited = editor.recipe(uuidFor(own)).mutableCopy();
            edited.set("RecipeTitle", "Edited");
            edited.set("DateLastModified", desktopEdits ? Value::now() : handheldNow());
            editor.addRecipe(edited);
        } else {
            Value suppliers = editor.library(kSuppliers).mutableCopy();
            Value edited = suppliers[uuidFor(own)].mutableCopy();
            edited.set("Name", "Edited");
            edited.set("DateLastModified", desktopEdits ? Value::now() : handheldNow());
            suppliers.set(uuidFor(own), edited);
            editor.replaceLibrary(kSuppliers, suppliers);
        }
        removeItem(desktopEdits ? handheld : static_cast<BRWSyncDataStore &>(desktop), own);
        handheld.commitSetUp();
        ASSERT_TRUE(desktop.save(nullptr));
        exchange(2, true);
        EXPECT_EQ(completed, 4);
        const QString title = c.recipe ? "the recipe 'Edited'" : "the supplier 'Edited'";
        const QString line = desktopEdits ? "The other device deleted " + title
                + ", which was changed on this computer since the last sync: the change is kept on both."
                                          : "T" + title.mid(1)
                + " was deleted on this computer and changed on the other device since the last sync: the "
                  "change is kept on both.";
        EXPECT_EQ(desktopSide.statuses.count(line), 1) << desktopSide.statuses.join('\n').toStdString();
        for (BRWSyncDataStore *store :
            { static_cast<BRWSyncDataStore *>(&desktop), static_cast<BRWSyncDataStore *>(&handheld) })
            EXPECT_TRUE(c.recipe ? store->recipe(uuidFor(own)).isDictionary()
                                 : store->library(kSuppliers).contains(uuidFor(own)));
        return;
    }
    if (c.then == Then::HandheldPictureThenDesktopEditsAndHandheldStarts) {
        const QString pils = uuidFor(kHandheldRecipe);
        const QString picture = uuidFor(kPicture);
        handheld.addImage(png(Qt::red), png(Qt::red), picture);
        Value index = handheld.recipeIndex();
        Value entry = index[pils].mutableCopy();
        entry.set("Images", Value::array({ picture }));
        entry.set("DateLastModified", handheldNow());
        index.set(pils, entry);
        handheld.rebuildObjectGraph(index);
        Value withPicture = handheld.recipe(pils).mutableCopy();
        withPicture.set("DateLastModified", handheldNow());
        handheld.addRecipe(withPicture);
        handheld.commitSetUp();
        QThread::msleep(5);
        Value edited = desktop.recipe(pils).mutableCopy();
        edited.set("RecipeTitle", "Desk Pils");
        edited.set("DateLastModified", Value::now());
        desktop.addRecipe(edited);
        ASSERT_TRUE(desktop.save(nullptr));
        exchange(2, false);
        EXPECT_EQ(completed, 4);
        EXPECT_EQ(desktopSide.statuses.filter("Both devices changed the recipe 'Desk Pils'").size(), 1)
            << desktopSide.statuses.join('\n').toStdString();
        EXPECT_EQ(handheld.recipe(pils)["RecipeTitle"], Value("Pocket Pils"));
        // The next sync gives the handheld the desktop's copy, which has taken the picture.
        exchange(4, false);
        EXPECT_EQ(completed, 6);
        EXPECT_EQ(desktopSide.statuses.filter("is now on the other device too").size(), 1)
            << desktopSide.statuses.join('\n').toStdString();
        for (BRWSyncDataStore *store :
            { static_cast<BRWSyncDataStore *>(&desktop), static_cast<BRWSyncDataStore *>(&handheld) }) {
            EXPECT_EQ(store->recipe(pils)["RecipeTitle"], Value("Desk Pils"));
            EXPECT_EQ(store->recipeIndex()[pils]["Images"], Value::array({ picture }));
            EXPECT_FALSE(store->thumbnailData(picture).isEmpty());
        }
        return;
    }
    if (c.then == Then::DesktopDeletes || c.then == Then::HandheldDeletesAndStarts) {
        exchange(2, true);
        int ends = 4;
        ASSERT_EQ(completed, ends);
        ASSERT_TRUE(holds(handheld));
        removeItem(c.then == Then::DesktopDeletes ? static_cast<BRWSyncDataStore &>(desktop) : handheld);
        exchange(ends, c.then != Then::HandheldDeletesAndStarts);
        EXPECT_EQ(completed, ends + 2);
        if (c.then != Then::HandheldDeletesAndStarts) {
            EXPECT_FALSE(holds(desktop));
            EXPECT_FALSE(holds(handheld));
            return;
        }
        // The handheld's rule dropped it there; kept here, and named for what is known.
        EXPECT_TRUE(holds(desktop));
        EXPECT_FALSE(holds(handheld));
        const QString line = desktopSide.statuses.filter(nameIn(desktop)).join(QLatin1Char('\n'));
        EXPECT_TRUE(line.contains("not knowing whether that sync reached it")) << line.toStdString();
        EXPECT_FALSE(line.contains("changed on this computer")) << line.toStdString();
        exchange(ends + 2, true);
        EXPECT_TRUE(holds(handheld));
        return;
    }
    if (c.then == Then::DesktopBatchThenTheDesktopStarts || c.then == Then::DesktopBatchThenTheHandheldStarts
        || c.then == Then::HandheldBatchThenTheDesktopStarts) {
        exchange(2, true);
        ASSERT_EQ(completed, 4);
        const QString pils = uuidFor(kHandheldRecipe);
        const QString newBatch = uuidFor(kBatch);
        const bool onDesktop = c.then != Then::HandheldBatchThenTheDesktopStarts;
        giveBatch(onDesktop ? static_cast<BRWSyncDataStore &>(desktop) : handheld, pils,
            batch(kBatch, "Pils #1", onDesktop ? Value::now() : handheldNow()));
        QThread::msleep(5);
        if (onDesktop)
            handheld.removeRecipe(pils);
        else
            desktop.removeRecipe(pils);
        handheld.commitSetUp();
        ASSERT_TRUE(desktop.save(nullptr));
        int ends = 4;
        if (c.then == Then::DesktopBatchThenTheHandheldStarts) {
            exchange(ends, false);
            ends += 2;
            // The handheld's rule deletes the recipe there; this side keeps it, changed here.
            EXPECT_TRUE(desktop.recipe(pils).isDictionary());
            EXPECT_TRUE(desktop.batch(newBatch).isDictionary());
        }
        exchange(ends, true);
        EXPECT_EQ(completed, ends + 2);
        for (BRWSyncDataStore *store :
            { static_cast<BRWSyncDataStore *>(&desktop), static_cast<BRWSyncDataStore *>(&handheld) }) {
            EXPECT_TRUE(store->recipe(pils).isDictionary()) << (store == &handheld);
            EXPECT_TRUE(store->batch(newBatch).isDictionary()) << (store == &handheld);
        }
        return;
    }
    if (c.then == Then::HandheldDeletes) {
        exchange(2, true);
        ASSERT_EQ(completed, 4);
        ASSERT_TRUE(holds(handheld));
        // The handheld deletes an item of its own: the exchange that gave it the desktop's item
        // ended on its side, so its deletion travels.
        const QString own = uuidFor(c.recipe ? kHandheldRecipe : kHandheldSupplier);
        if (c.recipe)
            handheld.removeRecipe(own);
        else
            handheld.working.libraries[kSuppliers].remove(own);
        handheld.commitSetUp();
        exchange(4, true);
        EXPECT_EQ(completed, 6);
        EXPECT_TRUE(holds(desktop));
        EXPECT_TRUE(holds(handheld));
        if (c.recipe) {
            EXPECT_FALSE(desktop.recipe(own).isDictionary());
            EXPECT_FALSE(handheld.recipe(own).isDictionary());
        } else {
            EXPECT_FALSE(desktop.library(kSuppliers).contains(own));
            EXPECT_FALSE(handheld.library(kSuppliers).contains(own));
        }
        return;
    }
    // The handheld never hears the exchange's end and rolls back; the desktop has kept it.
    desktopSide.onFinalize = [this] { sockets->accepted->abort(); };
    exchange(2, true);
    desktopSide.onFinalize = nullptr;
    ASSERT_EQ(desktopSide.finalized, 2);
    ASSERT_EQ(handheldSide.finalized, 1);
    ASSERT_FALSE(holds(handheld));
    int ends = 4;
    // As the partner records answer for a list kept that no longer reads.
    if (c.then == Then::ListUnreadable)
        desktopSide.undelivered = Value(false);
    if (c.then == Then::HandheldStartsThenDesktop) {
        exchange(ends, false);
        ends += 2;
        EXPECT_EQ(completed + errored + aborted, ends);
        EXPECT_TRUE(holds(desktop));
    }
    for (int round = 0; round < 2; ++round, ends += 2) {
        SCOPED_TRACE(round);
        exchange(ends, true);
        EXPECT_EQ(completed + errored + aborted, ends + 2);
        EXPECT_TRUE(holds(desktop));
        EXPECT_TRUE(holds(handheld));
    }
    EXPECT_TRUE(desktop.recipe(uuidFor(kHandheldRecipe)).isDictionary());
    EXPECT_TRUE(handheld.recipe(uuidFor(kHandheldRecipe)).isDictionary());
}

const LostCase kCases[] = {
    { "RecipeThenTheHandheldStarts", true, 0, Then::HandheldStartsThenDesktop },
    { "RecipeThenTheHandheldStarts120sAhead", true, 120, Then::HandheldStartsThenDesktop },
    { "RecipeThenTheDesktopStarts", true, 0, Then::DesktopStarts },
    { "RecipeThenTheDesktopStarts120sAhead", true, 120, Then::DesktopStarts },
    { "SupplierThenTheHandheldStarts", false, 0, Then::HandheldStartsThenDesktop },
    { "SupplierThenTheHandheldStarts120sAhead", false, 120, Then::HandheldStartsThenDesktop },
    { "SupplierThenTheDesktopStarts", false, 0, Then::DesktopStarts },
    { "SupplierThenTheDesktopStarts120sAhead", false, 120, Then::DesktopStarts },
    // The exchange reached the handheld: a deletion made there travels.
    { "RecipeDeliveredThenDeletedOnTheHandheld", true, 0, Then::HandheldDeletes },
    { "SupplierDeliveredThenDeletedOnTheHandheld", false, 0, Then::HandheldDeletes },
    // It reached the handheld, whose edit of what it took is kept, though dated before that copy.
    { "RecipeDeliveredThenEditedOnTheHandheld120sBehind", true, -120, Then::HandheldEdits },
    { "SupplierDeliveredThenEditedOnTheHandheld120sBehind", false, -120, Then::HandheldEdits },
    // The handheld's edit of a library item, dated before the desktop's copy by a clock behind,
    // is kept when the handheld starts, as a recipe's is.
    { "SupplierDeliveredThenEditedOnTheHandheld30sBehindWhichStarts", false, -30,
        Then::HandheldEditsAndStarts },
    { "SupplierDeliveredThenEditedOnTheHandheld1hBehindWhichStarts", false, -3600,
        Then::HandheldEditsAndStarts },
    // The very copy given, found again, tells that the exchange reached the handheld: a deletion
    // on the desktop after it travels.
    { "RecipeDeliveredThenDeletedOnTheDesktop", true, 0, Then::DesktopDeletes },
    { "SupplierDeliveredThenDeletedOnTheDesktop", false, 0, Then::DesktopDeletes },
    { "RecipeDeliveredThenDeletedOnTheHandheldWhichStarts", true, 0, Then::HandheldDeletesAndStarts },
    { "SupplierDeliveredThenDeletedOnTheHandheldWhichStarts", false, 0, Then::HandheldDeletesAndStarts },
    // A deletion undone by an edit made on the other side is named.
    { "RecipeEditedHereDeletedThere", true, 0, Then::EditedHereDeletedThere },
    { "SupplierEditedHereDeletedThere", false, 0, Then::EditedHereDeletedThere },
    { "RecipeDeletedHereEditedThere", true, 0, Then::DeletedHereEditedThere },
    { "SupplierDeletedHereEditedThere", false, 0, Then::DeletedHereEditedThere },
    // What the handheld's rule drops of its own change is named where the desktop sees it.
    { "HandheldPictureThenDesktopEdits", true, 0, Then::HandheldPictureThenDesktopEditsAndHandheldStarts },
    // A list kept that does not read makes the record untrusted: nothing it gave is deleted.
    { "RecipeThenTheListDoesNotRead", true, 0, Then::ListUnreadable },
    { "SupplierThenTheListDoesNotRead", false, 0, Then::ListUnreadable },
    // A recipe that got a batch counts as changed against the other side's deletion.
    { "DesktopBatchThenTheDesktopStarts", true, 0, Then::DesktopBatchThenTheDesktopStarts },
    { "DesktopBatchThenTheHandheldStarts", true, 0, Then::DesktopBatchThenTheHandheldStarts },
    { "HandheldBatchThenTheDesktopStarts", true, 0, Then::HandheldBatchThenTheDesktopStarts },
    // Where the handheld's rule makes the outcome impossible, the desktop names the difference.
    { "LastSupplierDeletedThenTheHandheldStarts", false, 0, Then::LastSupplierDeletedThenTheHandheldStarts },
    { "HandheldRecipeLostThenTheHandheldStarts", true, 0, Then::HandheldRecipeLostThenTheHandheldStarts },
    { "HandheldRecipeLostInTheFirstSyncThenTheHandheldStarts", true, 0,
        Then::HandheldRecipeLostInTheFirstSyncThenTheHandheldStarts },
};

INSTANTIATE_TEST_SUITE_P(Rows, SyncLostLastMessage, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<LostCase> &info) { return std::string(info.param.name); });

} // namespace
