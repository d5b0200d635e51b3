// SPDX-License-Identifier: GPL-3.0-or-later
// Deletions made on the merging side (a handheld) travel to the listening side (the desktop)
// after a finished exchange: the last item of a library, the last group, one of two items, a
// recipe, a batch, a picture, also when the handheld's clock runs ahead of the desktop's. A
// deletion of an item the desktop changed since that exchange would lose the edit: the desktop
// keeps the item, says what and why, and the exchange completes. With the two clocks apart
// (behind or ahead), no change made on either side since the last exchange is lost or undone.
#include "SyncStoreFixture.h"

#include "../support/TestSupport.h"
#include "platform/NotificationCenter.h"
#include "store/BRWCoreDataModel.h"
#include "sync/BRWSyncMainStore.h"

#include <QFile>
#include <QThread>

using namespace SyncFixtures;

namespace
{

constexpr int kLibraries = BRWSyncDataStore::kLibraryCount;
constexpr int kSecondFermentable = 200;
constexpr int kGroup = 300;
constexpr int kRecipe = 400;
constexpr int kKeptRecipe = 401; // so that the store always passes the consistency test
constexpr int kBatch = 500;
constexpr int kPicture = 600;
constexpr int kDesktopPicture = 601;

int itemOf(int k)
{
    return 100 + k;
}

enum class Target { Library, Group, Recipe, Batch, Picture };

// What happens between the exchanges, with the two clocks apart.
enum class Scenario {
    HandheldDeletes, // the handheld deletes the target; the handheld starts the exchange
    HandheldEdits, // the desktop changes a hop, then the handheld renames it; the desktop starts
    DesktopDeletes, // the desktop changes a supplier and a recipe, syncs, then deletes both
    DesktopAdds, // the desktop adds a supplier just after an exchange
    NothingChanges, // neither side changes anything: whoever starts, the desktop's store stays as it was
    LastMessageLost, // a recipe kept against a deletion reaches the handheld, which ends its side,
                     // but the desktop never hears of it; then the handheld edits the recipe
    KeptWithItsPicture, // the desktop changes a recipe the handheld deletes; the handheld's rule
                        // takes it back, with its picture, in the same exchange
    HandheldBehindEdits, // the desktop changes a recipe, syncs; the handheld, behind, edits it and
                         // starts the next exchange
};

struct DeletionCase {
    const char *name;
    Target target;
    int library; // the library the handheld deletes from (Target::Library)
    int item; // the item it deletes
    bool changedOnDesktop; // the desktop changed that item after the last exchange
    int handheldAhead; // seconds the handheld's clock runs ahead of the desktop's
    const char *refusal; // what the log names as kept, when the handheld's result would delete it
    Scenario scenario = Scenario::HandheldDeletes;
};

void PrintTo(const DeletionCase &c, std::ostream *os)
{
    *os << c.name;
}

// One side's libraries, groups, recipes, batches and pictures by identity.
struct Shape {
    QStringList libraries[kLibraries];
    QStringList groups, recipes, batches, pictures;
    bool operator==(const Shape &o) const
    {
        return std::equal(std::begin(libraries), std::end(libraries), std::begin(o.libraries))
            && groups == o.groups && recipes == o.recipes && batches == o.batches && pictures == o.pictures;
    }
    bool operator!=(const Shape &o) const { return !(*this == o); }
};

void PrintTo(const Shape &s, std::ostream *os)
{
    *os << "recipes " << s.recipes.join(",").toStdString() << " batches " << s.batches.join(",").toStdString()
        << " pictures " << s.pictures.join(",").toStdString();
}

QStringList sortedKeys(const Value &dictionary)
{
    QStringList keys = dictionary.keys();
    keys.sort();
    return keys;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

Shape shapeOf(BRWSyncDataStore &store)
{
    Shape shape;
    for (int k = 0; k < kLibraries; ++k)
        shape.libraries[k] = sortedKeys(store.library(k));
    const Value groups = store.groups()["Groups"];
    for (const Value &group : groups.items())
        shape.groups << group["UUID"].toString();
    const Value index = store.recipeIndex();
    for (const auto &[uuid, recipe] : index.map()) {
        shape.recipes << uuid;
        for (const Value &picture : recipe["Images"].items())
            shape.pictures << picture.toString();
        for (const Value &batch : recipe["Batches"].items()) {
            shape.batches << batch["UUID"].toString();
            for (const Value &picture : batch["Images"].items())
                shape.pictures << picture.toString();
        }
    }
    shape.groups = sorted(shape.groups);
    shape.recipes = sorted(shape.recipes);
    shape.batches = sorted(shape.batches);
    shape.pictures = sorted(shape.pictures);
    return shape;
}

class SyncDeletion : public SyncStoreTest, public testing::WithParamInterface<DeletionCase>
{
protected:
    void SetUp() override
    {
        SyncStoreTest::SetUp();
        // The desktop is this program: it keeps what each item was at the end of an exchange.
        // The handheld goes by its own clock and dates alone.
        listeningCoordinator.keepsItems = true;
        aborted = 0;
        NotificationCenter::defaultCenter().addObserver(
            this, SyncVocabulary::SyncAbortedNotification, nullptr, [this](const Notification &n) {
                if (n.sender == listening.get())
                    refusal = n.userInfo[SyncVocabulary::FailureReasonKey].toString();
            });
    }
    // The time of day on the handheld's clock.
    Value handheldNow() const { return Value::date(Value::now().dateValue() + GetParam().handheldAhead); }
    // One exchange more between the handheld and the desktop's store, started by the handheld
    // (which then merges) or by the desktop; each side that finishes it notes the end on its own
    // clock, as the sync sides do.
    void exchange(int endsSoFar, bool desktopStarts = false)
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
        const int finishedBefore = handheldSide.finalized;
        connecting->startConversation();
        ASSERT_TRUE(waitForEnds(endsSoFar + 2));
        if (handheldSide.finalized > finishedBefore) {
            handheldSide.lastSync = handheldNow();
            desktopSide.lastSync = Value::now();
        }
        QThread::msleep(5);
    }
    // Items 1 to 3 of the clocks apart: what either side changed since the last exchange
    // survives every later exchange.
    void runClockScenario(const DeletionCase &c);
    MemorySyncStore handheld;
    QString refusal;
    TestCoordinator &desktopSide = listeningCoordinator;
    TestCoordinator &handheldSide = connectingCoordinator;
};

// The desktop's store file as it is on the disk, with its log.
QByteArray storeBytes()
{
    QByteArray bytes;
    for (const QString &suffix : { QString(), QStringLiteral("-wal") }) {
        QFile file(BRWCoreDataModel::sharedInstance().storePath() + suffix);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

QString keptLine(const QString &described)
{
    return QStringLiteral(
        "The other device would delete %1, which was changed on this computer since the last "
        "sync. It is kept on this computer.")
        .arg(described);
}

// What the record of the last exchange says the handheld lacked (a picture or supplier added here
// since) is named as that, not as a change.
QString keptNotHeldLine(const QString &described)
{
    return QStringLiteral(
        "The other device would delete %1, which as far as this computer knows it did not have "
        "after the last sync. It is kept on this computer.")
        .arg(described);
}

// A hop's name, as the hops keep it.
QString hopName(const Value &hops, int n)
{
    return hops[uuidFor(n)]["Variety"].toString();
}

TEST_P(SyncDeletion, TravelsUnlessItWouldLoseAnEdit)
{
    const DeletionCase &c = GetParam();
    // The handheld holds an item of every library, a second fermentable, a group and two recipes,
    // one with a picture and a batch, all made just now; the first exchange copies them all to
    // the empty desktop.
    const Value made = handheldNow();
    for (int k = 0; k < kLibraries; ++k)
        handheld.working.libraries[k].set(
            uuidFor(itemOf(k)), libraryItem(itemOf(k), QStringLiteral("Item %1").arg(k), made));
    handheld.working.libraries[8].set(uuidFor(itemOf(8)), libraryItem(itemOf(8), "Peer Supplier", made));
    handheld.working.libraries[0].set(
        uuidFor(kSecondFermentable), libraryItem(kSecondFermentable, "Munich", made));
    handheld.working.groups.append(group(kGroup, "Ales", made, { uuidFor(kRecipe) }));
    handheld.addRecipe(recipe(kRecipe, "Pocket Pils", made));
    handheld.addRecipe(recipe(kKeptRecipe, "House Porter", made));
    Value firstBrew = batch(kBatch, "First Brew", made);
    firstBrew.set("BatchTitle", "First Brew"); // the title as the program's batches keep it
    handheld.addBatch(firstBrew);
    handheld.clockAhead = c.handheldAhead;
    handheld.addImage(png(Qt::red), png(Qt::red), uuidFor(kPicture));
    handheld.working.recipeLinks.set(uuidFor(kRecipe),
        Value::dictionary({ { "Batches", Value::array({ uuidFor(kBatch) }) },
            { "Images", Value::array({ uuidFor(kPicture) }) } }));
    handheld.commitSetUp();
    exchange(0);
    ASSERT_EQ(completed, 2);
    BRWSyncMainStore &desktop = BRWSyncMainStore::sharedInstance();
    ASSERT_EQ(shapeOf(desktop), shapeOf(handheld));
    ASSERT_EQ(shapeOf(desktop).pictures, QStringList { uuidFor(kPicture) });
    if (c.scenario != Scenario::HandheldDeletes) {
        runClockScenario(c);
        return;
    }

    if (c.changedOnDesktop) {
        const QString uuid = uuidFor(c.item);
        switch (c.target) {
        case Target::Library: {
            Value library = desktop.library(c.library);
            Value edited = library[uuid].mutableCopy();
            edited.set("DateLastModified", Value::now());
            library.set(uuid, edited);
            desktop.replaceLibrary(c.library, library);
            break;
        }
        case Target::Recipe:
        case Target::Picture: {
            Value edited = desktop.recipe(uuidFor(kRecipe)).mutableCopy();
            edited.set("DateLastModified", Value::now());
            desktop.addRecipe(edited);
            if (c.target == Target::Picture) {
                // A picture added to the recipe on the desktop.
                desktop.addImage(png(Qt::blue), png(Qt::blue), uuidFor(kDesktopPicture));
                Value index = desktop.recipeIndex();
                Value entry = index[uuidFor(kRecipe)].mutableCopy();
                Value pictures = entry["Images"].mutableCopy();
                pictures.append(uuidFor(kDesktopPicture));
                entry.set("Images", pictures);
                index.set(uuidFor(kRecipe), entry);
                desktop.rebuildObjectGraph(index);
            }
            break;
        }
        case Target::Batch: {
            Value edited = desktop.batch(uuid).mutableCopy();
            edited.set("DateLastModified", Value::now());
            desktop.addBatch(edited);
            break;
        }
        case Target::Group:
            break;
        }
        ASSERT_TRUE(desktop.save(nullptr));
        QThread::msleep(5);
        // By the handheld's reckoning the last exchange came after that edit (its clock runs
        // ahead, or it goes by dates alone), so its merge drops the item the desktop changed.
        connectingCoordinator.lastSync = handheldNow();
        QThread::msleep(5);
    }
    switch (c.target) {
    case Target::Library:
        handheld.working.libraries[c.library].remove(uuidFor(c.item));
        break;
    case Target::Group:
        handheld.working.groups = Value::array();
        break;
    case Target::Recipe:
        handheld.removeRecipe(uuidFor(kRecipe));
        break;
    case Target::Batch:
        handheld.removeBatch(uuidFor(kBatch));
        handheld.working.recipeLinks.set(uuidFor(kRecipe),
            Value::dictionary(
                { { "Batches", Value::array() }, { "Images", Value::array({ uuidFor(kPicture) }) } }));
        break;
    case Target::Picture: {
        // The handheld edits the recipe after the desktop did: its version, without the
        // desktop's new picture (or, when nothing changed on the desktop, without its own), wins.
        Value edited = handheld.working.recipes[uuidFor(kRecipe)].mutableCopy();
        edited.set("DateLastModified", handheldNow());
        handheld.addRecipe(edited);
        if (!c.changedOnDesktop) {
            handheld.removeImage(uuidFor(kPicture));
            handheld.working.recipeLinks.set(uuidFor(kRecipe),
                Value::dictionary(
                    { { "Batches", Value::array({ uuidFor(kBatch) }) }, { "Images", Value::array() } }));
        }
        break;
    }
    }
    handheld.commitSetUp();
    const Shape desktopBefore = shapeOf(desktop);
    const Shape handheldBefore = shapeOf(handheld);
    const Value desktopRecipeBefore = desktop.recipe(uuidFor(kRecipe));
    const QByteArray storeBefore = storeBytes();

    exchange(2);
    if (c.changedOnDesktop) {
        // The desktop keeps what it changed, says so, and the exchange completes; so does the next.
        EXPECT_EQ(completed, 4) << refusal.toStdString();
        EXPECT_EQ(shapeOf(desktop), desktopBefore);
        if (c.target != Target::Picture) {
            // It merged nothing (the handheld's picture row merges the handheld's recipe edit): its
            // store, with the handheld's equipment profile that has no waters, is as it was.
            EXPECT_TRUE(storeBytes() == storeBefore);
        }
        EXPECT_EQ(shapeOf(handheld), handheldBefore);
        const QString refused = c.target == Target::Picture ? keptNotHeldLine(QString::fromUtf8(c.refusal))
                                                            : keptLine(QString::fromUtf8(c.refusal));
        EXPECT_TRUE(desktopSide.statuses.contains(refused)) << desktopSide.statuses.join('\n').toStdString();
        if (c.target == Target::Picture) {
            // Both sides changed the recipe: the later change, the handheld's, is kept, and the log
            // says so.
            EXPECT_EQ(desktop.recipe(uuidFor(kRecipe)), handheld.recipe(uuidFor(kRecipe)));
            EXPECT_TRUE(desktopSide.statuses.contains(
                "Both devices changed the recipe 'Pocket Pils' since the last sync: the change made on the "
                "other device was kept."))
                << desktopSide.statuses.join('\n').toStdString();
        } else {
            EXPECT_EQ(desktop.recipe(uuidFor(kRecipe)), desktopRecipeBefore);
        }
        EXPECT_FALSE(desktop.hasChanges());
        exchange(4);
        EXPECT_EQ(completed, 6) << refusal.toStdString();
        EXPECT_EQ(shapeOf(desktop), desktopBefore);
        if (c.target != Target::Library) {
            // A recipe, batch or picture kept here reaches the handheld with the next exchange,
            // whatever its clock, and the refusal is said once.
            EXPECT_EQ(shapeOf(handheld), desktopBefore);
            EXPECT_EQ(desktopSide.statuses.count(refused), 1)
                << desktopSide.statuses.join('\n').toStdString();
        }
        return;
    }
    EXPECT_EQ(completed, 4) << refusal.toStdString();
    EXPECT_EQ(shapeOf(desktop), shapeOf(handheld));
    EXPECT_NE(shapeOf(desktop), desktopBefore);

    // Nothing is left to refuse: the next exchange completes too.
    exchange(4);
    EXPECT_EQ(completed, 6) << refusal.toStdString();
    EXPECT_EQ(shapeOf(desktop), shapeOf(handheld));
}

void SyncDeletion::runClockScenario(const DeletionCase &c)
{
    BRWSyncMainStore &desktop = BRWSyncMainStore::sharedInstance();
    const QString supplier = uuidFor(itemOf(8));
    const QString hop = uuidFor(itemOf(1));
    switch (c.scenario) {
    case Scenario::HandheldEdits: {
        // The desktop changes the hop and syncs; then the handheld renames it, stamped by its
        // own clock, which may lie before the desktop's change.
        Value hops = desktop.library(1);
        Value edited = hops[hop].mutableCopy();
        edited.set("Variety", "Saaz");
        edited.set("DateLastModified", Value::now());
        hops.set(hop, edited);
        desktop.replaceLibrary(1, hops);
        ASSERT_TRUE(desktop.save(nullptr));
        exchange(2, true);
        ASSERT_EQ(completed, 4);
        ASSERT_EQ(hopName(handheld.library(1), itemOf(1)), "Saaz");
        Value renamed = handheld.working.libraries[1][hop].mutableCopy();
        renamed.set("Variety", "Saaz Late");
        renamed.set("DateLastModified", handheldNow());
        handheld.working.libraries[1].set(hop, renamed);
        handheld.commitSetUp();
        for (int ends = 4; ends <= 8; ends += 2) {
            SCOPED_TRACE(ends);
            exchange(ends, true);
            EXPECT_EQ(completed, ends + 2);
            EXPECT_EQ(hopName(desktop.library(1), itemOf(1)), "Saaz Late");
            EXPECT_EQ(hopName(handheld.library(1), itemOf(1)), "Saaz Late");
        }
        break;
    }
    case Scenario::DesktopDeletes: {
        // The desktop changes a supplier and a recipe, syncs, and deletes both a moment later.
        Value suppliers = desktop.library(8);
        Value edited = suppliers[supplier].mutableCopy();
        edited.set("DateLastModified", Value::now());
        suppliers.set(supplier, edited);
        desktop.replaceLibrary(8, suppliers);
        Value porter = desktop.recipe(uuidFor(kKeptRecipe)).mutableCopy();
        porter.set("DateLastModified", Value::now());
        desktop.addRecipe(porter);
        ASSERT_TRUE(desktop.save(nullptr));
        exchange(2);
        ASSERT_EQ(completed, 4);
        suppliers = desktop.library(8);
        suppliers.remove(supplier);
        desktop.replaceLibrary(8, suppliers);
        desktop.removeRecipe(uuidFor(kKeptRecipe));
        ASSERT_TRUE(desktop.save(nullptr));
        for (int ends = 4; ends <= 8; ends += 2) {
            SCOPED_TRACE(ends);
            exchange(ends);
            EXPECT_EQ(completed, ends + 2) << refusal.toStdString();
            EXPECT_FALSE(desktop.library(8).contains(supplier));
            EXPECT_FALSE(desktop.recipe(uuidFor(kKeptRecipe)).isDictionary());
            EXPECT_TRUE(desktop.recipe(uuidFor(kRecipe)).isDictionary());
        }
        break;
    }
    case Scenario::DesktopAdds: {
        // A supplier added on the desktop just after the exchange: the handheld's exchanges may
        // leave it out, but complete and keep it here, until an exchange brings it over.
        const QString added = uuidFor(700);
        Value suppliers = desktop.library(8);
        suppliers.set(added, libraryItem(700, "Desk New Supplier", Value::now()));
        desktop.replaceLibrary(8, suppliers);
        ASSERT_TRUE(desktop.save(nullptr));
        for (int ends = 2; ends <= 4; ends += 2) {
            SCOPED_TRACE(ends);
            exchange(ends);
            EXPECT_EQ(completed, ends + 2) << refusal.toStdString();
            EXPECT_TRUE(desktop.library(8).contains(added));
        }
        if (c.handheldAhead > 0) {
            // Said once, not at each exchange the handheld starts.
            EXPECT_EQ(desktopSide.statuses.count(keptNotHeldLine("the supplier 'Desk New Supplier'")), 1)
                << desktopSide.statuses.join('\n').toStdString();
        }
        exchange(6, true);
        EXPECT_EQ(completed, 8);
        EXPECT_TRUE(desktop.library(8).contains(added));
        EXPECT_TRUE(handheld.library(8).contains(added));
        break;
    }
    case Scenario::NothingChanges: {
        // The handheld's equipment profile, now on the desktop too, has no waters set (the desktop
        // shows its first water for them): an exchange that merges nothing writes neither.
        const QByteArray before = storeBytes();
        ASSERT_FALSE(before.isEmpty());
        for (int ends = 2; ends <= 6; ends += 2) {
            SCOPED_TRACE(ends);
            exchange(ends, ends != 4);
            EXPECT_EQ(completed, ends + 2) << refusal.toStdString();
            EXPECT_TRUE(storeBytes() == before);
        }
        break;
    }
    case Scenario::LastMessageLost: {
        Value edited = desktop.recipe(uuidFor(kRecipe)).mutableCopy();
        edited.set("DateLastModified", Value::now());
        desktop.addRecipe(edited);
        ASSERT_TRUE(desktop.save(nullptr));
        QThread::msleep(5);
        handheldSide.lastSync = handheldNow(); // its rule drops the desktop's change
        handheld.removeRecipe(uuidFor(kRecipe));
        handheld.commitSetUp();
        exchange(2);
        ASSERT_EQ(completed, 4);
        ASSERT_FALSE(handheld.recipe(uuidFor(kRecipe)).isDictionary());
        // The kept recipe reaches the handheld, which ends its side; its last message is lost.
        handheldSide.onFinalize = [this] { sockets->accepted->abort(); };
        exchange(4);
        handheldSide.onFinalize = nullptr;
        // The handheld kept the exchange (its end then fails to reach the desktop), the desktop not.
        ASSERT_EQ(handheldSide.finalized, 3);
        ASSERT_EQ(desktopSide.finalized, 2);
        ASSERT_EQ(completed + aborted, 6);
        ASSERT_TRUE(handheld.recipe(uuidFor(kRecipe)).isDictionary());
        Value late = handheld.working.recipes[uuidFor(kRecipe)].mutableCopy();
        late.set("RecipeTitle", "Pocket Pils Late");
        late.set("DateLastModified", handheldNow());
        handheld.addRecipe(late);
        handheld.commitSetUp();
        for (int ends = 6; ends <= 8; ends += 2) {
            SCOPED_TRACE(ends);
            exchange(ends);
            EXPECT_EQ(completed, ends) << refusal.toStdString();
            EXPECT_EQ(handheld.recipe(uuidFor(kRecipe))["RecipeTitle"], Value("Pocket Pils Late"));
            EXPECT_EQ(desktop.recipe(uuidFor(kRecipe))["RecipeTitle"], Value("Pocket Pils Late"));
        }
        break;
    }
    case Scenario::KeptWithItsPicture: {
        Value edited = desktop.recipe(uuidFor(kRecipe)).mutableCopy();
        edited.set("DateLastModified", Value::now());
        desktop.addRecipe(edited);
        ASSERT_TRUE(desktop.save(nullptr));
        QThread::msleep(5);
        handheld.removeRecipe(uuidFor(kRecipe));
        handheld.removeBatch(uuidFor(kBatch));
        handheld.removeImage(uuidFor(kPicture));
        handheld.commitSetUp();
        for (int ends = 2; ends <= 4; ends += 2) {
            SCOPED_TRACE(ends);
            exchange(ends);
            EXPECT_EQ(completed, ends + 2) << refusal.toStdString();
            EXPECT_EQ(shapeOf(handheld), shapeOf(desktop));
            EXPECT_EQ(shapeOf(handheld).pictures, QStringList { uuidFor(kPicture) });
            EXPECT_FALSE(handheld.thumbnailData(uuidFor(kPicture)).isEmpty());
            // The handheld edits it before the next exchange: the desktop's copy keeps its picture.
            Value late = handheld.working.recipes[uuidFor(kRecipe)].mutableCopy();
            late.set("DateLastModified", handheldNow());
            handheld.addRecipe(late);
            handheld.commitSetUp();
        }
        break;
    }
    case Scenario::HandheldBehindEdits: {
        Value edited = desktop.recipe(uuidFor(kRecipe)).mutableCopy();
        edited.set("RecipeTitle", "Desk Pils");
        edited.set("DateLastModified", Value::now());
        desktop.addRecipe(edited);
        ASSERT_TRUE(desktop.save(nullptr));
        exchange(2);
        ASSERT_EQ(completed, 4);
        ASSERT_EQ(handheld.recipe(uuidFor(kRecipe))["RecipeTitle"], Value("Desk Pils"));
        Value late = handheld.working.recipes[uuidFor(kRecipe)].mutableCopy();
        late.set("RecipeTitle", "Pocket Pils Late");
        late.set("DateLastModified", handheldNow()); // before the desktop's change, on its clock
        handheld.addRecipe(late);
        handheld.commitSetUp();
        exchange(4);
        EXPECT_EQ(completed, 6) << refusal.toStdString();
        // Neither copy undoes the other, and the log says that they differ.
        EXPECT_EQ(handheld.recipe(uuidFor(kRecipe))["RecipeTitle"], Value("Pocket Pils Late"));
        EXPECT_EQ(desktop.recipe(uuidFor(kRecipe))["RecipeTitle"], Value("Desk Pils"));
        EXPECT_EQ(desktopSide.statuses.filter("The other device changed or deleted the recipe").size(), 1)
            << desktopSide.statuses.join('\n').toStdString();
        // The desktop's exchange brings the handheld's change over.
        exchange(6, true);
        EXPECT_EQ(completed, 8);
        EXPECT_EQ(desktop.recipe(uuidFor(kRecipe))["RecipeTitle"], Value("Pocket Pils Late"));
        EXPECT_EQ(handheld.recipe(uuidFor(kRecipe))["RecipeTitle"], Value("Pocket Pils Late"));
        break;
    }
    case Scenario::HandheldDeletes:
        break;
    }
    EXPECT_FALSE(desktop.hasChanges());
}

// The fermentables are left out of the "last item" cases: a store without fermentables fails the
// consistency test at the end of every exchange, by design.
const DeletionCase kCases[] = {
    { "LastHop", Target::Library, 1, itemOf(1), false, 0, "" },
    { "LastOtherIngredient", Target::Library, 2, itemOf(2), false, 0, "" },
    { "LastYeast", Target::Library, 3, itemOf(3), false, 0, "" },
    { "LastProfile", Target::Library, 4, itemOf(4), false, 0, "" },
    { "LastInventoryItem", Target::Library, 5, itemOf(5), false, 0, "" },
    { "LastMashSchedule", Target::Library, 6, itemOf(6), false, 0, "" },
    { "LastWater", Target::Library, 7, itemOf(7), false, 0, "" },
    { "LastSupplier", Target::Library, 8, itemOf(8), false, 0, "" },
    { "LastOrder", Target::Library, 9, itemOf(9), false, 0, "" },
    { "LastGroup", Target::Group, -1, kGroup, false, 0, "" },
    { "OneOfTwoFermentables", Target::Library, 0, kSecondFermentable, false, 0, "" },
    { "Recipe", Target::Recipe, -1, kRecipe, false, 0, "" },
    { "Batch", Target::Batch, -1, kBatch, false, 0, "" },
    { "Picture", Target::Picture, -1, kPicture, false, 0, "" },
    { "SupplierChangedOnTheDesktopSince", Target::Library, 8, itemOf(8), true, 0,
        "the supplier 'Peer Supplier'" },
    { "RecipeChangedOnTheDesktopSince", Target::Recipe, -1, kRecipe, true, 0, "the recipe 'Pocket Pils'" },
    { "BatchChangedOnTheDesktopSince", Target::Batch, -1, kBatch, true, 0, "the batch 'First Brew'" },
    { "PictureAddedOnTheDesktopSince", Target::Picture, -1, kDesktopPicture, true, 0,
        "the picture A0000000-0000-4000-8000-000000000601 of the recipe 'Pocket Pils'" },
    // The handheld's clock runs ahead: what it made, synced and then deleted goes from the
    // desktop too, while what the desktop changed since stays.
    { "SupplierWithTheHandheld30sAhead", Target::Library, 8, itemOf(8), false, 30, "" },
    { "SupplierWithTheHandheld120sAhead", Target::Library, 8, itemOf(8), false, 120, "" },
    { "RecipeWithTheHandheld120sAhead", Target::Recipe, -1, kRecipe, false, 120, "" },
    { "SupplierChangedOnTheDesktopWithTheHandheld30sAhead", Target::Library, 8, itemOf(8), true, 30,
        "the supplier 'Peer Supplier'" },
    { "RecipeChangedOnTheDesktopWithTheHandheld120sAhead", Target::Recipe, -1, kRecipe, true, 120,
        "the recipe 'Pocket Pils'" },
    { "RecipeChangedOnTheDesktopWithTheHandheldAnHourAhead", Target::Recipe, -1, kRecipe, true, 3600,
        "the recipe 'Pocket Pils'" },
    { "BatchChangedOnTheDesktopWithTheHandheldAnHourAhead", Target::Batch, -1, kBatch, true, 3600,
        "the batch 'First Brew'" },
    { "PictureAddedOnTheDesktopWithTheHandheld120sAhead", Target::Picture, -1, kDesktopPicture, true, 120,
        "the picture A0000000-0000-4000-8000-000000000601 of the recipe 'Pocket Pils'" },
    // The two clocks apart: no change made on either side since the last exchange is lost or
    // undone, and every exchange completes.
    { "HandheldEditWithTheHandheldOnTime", Target::Library, 1, itemOf(1), false, 0, "",
        Scenario::HandheldEdits },
    { "HandheldEditWithTheHandheld30sBehind", Target::Library, 1, itemOf(1), false, -30, "",
        Scenario::HandheldEdits },
    { "HandheldEditWithTheHandheldAnHourBehind", Target::Library, 1, itemOf(1), false, -3600, "",
        Scenario::HandheldEdits },
    { "DesktopDeletionsWithTheHandheld30sBehind", Target::Library, 8, itemOf(8), false, -30, "",
        Scenario::DesktopDeletes },
    { "DesktopDeletionsWithTheHandheldAnHourBehind", Target::Library, 8, itemOf(8), false, -3600, "",
        Scenario::DesktopDeletes },
    { "DesktopAdditionWithTheHandheldAnHourBehind", Target::Library, 8, 700, false, -3600, "",
        Scenario::DesktopAdds },
    { "DesktopAdditionWithTheHandheld30sAhead", Target::Library, 8, 700, false, 30, "",
        Scenario::DesktopAdds },
    { "DesktopAdditionWithTheHandheld120sAhead", Target::Library, 8, 700, false, 120, "",
        Scenario::DesktopAdds },
    { "NothingChangedLeavesTheStoreAsItWas", Target::Library, 4, itemOf(4), false, 0, "",
        Scenario::NothingChanges },
    // The last message of an exchange lost: the handheld's later edit of what it took stays.
    { "LastMessageLostWithTheHandheld30sAhead", Target::Recipe, -1, kRecipe, false, 30, "",
        Scenario::LastMessageLost },
    { "LastMessageLostWithTheHandheld120sAhead", Target::Recipe, -1, kRecipe, false, 120, "",
        Scenario::LastMessageLost },
    { "LastMessageLostWithTheHandheldAnHourAhead", Target::Recipe, -1, kRecipe, false, 3600, "",
        Scenario::LastMessageLost },
    { "KeptRecipeComesBackWithItsPicture", Target::Picture, -1, kPicture, true, 0, "",
        Scenario::KeptWithItsPicture },
    { "KeptRecipeComesBackWithItsPictureWithTheHandheld30sBehind", Target::Picture, -1, kPicture, true, -30,
        "", Scenario::KeptWithItsPicture },
    // The handheld's edit dated before the desktop's copy: never undone, and named.
    { "HandheldEditBehindTheDesktopsCopy30sBehind", Target::Recipe, -1, kRecipe, false, -30, "",
        Scenario::HandheldBehindEdits },
    { "HandheldEditBehindTheDesktopsCopy120sBehind", Target::Recipe, -1, kRecipe, false, -120, "",
        Scenario::HandheldBehindEdits },
    { "HandheldEditBehindTheDesktopsCopyAnHourBehind", Target::Recipe, -1, kRecipe, false, -3600, "",
        Scenario::HandheldBehindEdits },
};

// One identity names one kind of record: a handheld that uses one for two kinds (or for another
// kind than the desktop's record of it) is refused, whichever side starts, and the desktop's
// store stays as it was.
class SyncIdentity : public SyncStoreTest
{
};

TEST_F(SyncIdentity, OneIdentityForTwoKindsIsRefusedAndRolledBack)
{
    constexpr int kShared = 800;
    const QString shared = uuidFor(kShared);
    enum Pair {
        HopAndRecipe,
        SupplierAndGroup,
        RecipeAndItsPicture,
        FermentableAndHop,
        RecipeAndBatch,
        DesktopRecipeHandheldHop,
        FermentableAndItsInventoryItem
    };
    const struct {
        const char *name;
        Pair pair;
        const char *named; // both records, as the refusal names them
    } cases[] = {
        { "hop and recipe", HopAndRecipe, "the recipe 'Twin Ale' and for the hop 'Twin'" },
        { "supplier and group", SupplierAndGroup, "the group 'Twins' and for the supplier 'Twin Shop'" },
        { "recipe and its own picture", RecipeAndItsPicture, "the picture %1 and for the recipe 'Twin Ale'" },
        { "fermentable and hop", FermentableAndHop, "the hop 'Twin' and for the fermentable 'Twin Malt'" },
        { "recipe and batch", RecipeAndBatch, "the recipe 'Twin Ale' and for the batch 'Twin Brew'" },
        { "the desktop's recipe, the handheld's hop", DesktopRecipeHandheldHop,
            "the hop 'Twin' and for the recipe 'Twin Ale'" },
        // An inventory item takes its ingredient's identity: one ingredient, which syncs.
        { "a fermentable and its inventory item", FermentableAndItsInventoryItem, nullptr },
    };
    for (const auto &c : cases) {
        for (const bool desktopStarts : { false, true }) {
            SCOPED_TRACE(
                std::string(c.name) + (desktopStarts ? ", the desktop starts" : ", the handheld starts"));
            TearDown();
            SetUp();
            completed = errored = aborted = 0;
            BRWSyncMainStore &desktop = BRWSyncMainStore::sharedInstance();
            // The store of the case before (kept in the same home) is emptied first.
            for (int k = 0; k < kLibraries; ++k)
                desktop.replaceLibrary(k, Value::dictionary());
            for (const QString &uuid : desktop.recipeIndex().keys())
                desktop.removeRecipe(uuid);
            desktop.replaceLibrary(
                0, Value::dictionary({ { uuidFor(1), libraryItem(1, "Pilsner", daysAgo(2)) } }));
            desktop.addRecipe(recipe(10, "Desktop Ale", daysAgo(2)));
            if (c.pair == DesktopRecipeHandheldHop)
                desktop.addRecipe(recipe(kShared, "Twin Ale", daysAgo(2)));
            ASSERT_TRUE(desktop.save(nullptr));
            MemorySyncStore handheld;
            handheld.working.libraries[0].set(uuidFor(2), libraryItem(2, "Vienna", daysAgo(1)));
            handheld.addRecipe(recipe(20, "Pocket Lager", daysAgo(1)));
            Value hop = libraryItem(kShared, "Twin", daysAgo(1));
            hop.set("Variety", "Twin");
            switch (c.pair) {
            case HopAndRecipe:
                handheld.working.libraries[1].set(shared, hop);
                handheld.addRecipe(recipe(kShared, "Twin Ale", daysAgo(1)));
                break;
            case SupplierAndGroup:
                handheld.working.libraries[8].set(shared, libraryItem(kShared, "Twin Shop", daysAgo(1)));
                handheld.working.groups.append(group(kShared, "Twins", daysAgo(1), { uuidFor(20) }));
                break;
            case RecipeAndItsPicture:
                handheld.addRecipe(recipe(kShared, "Twin Ale", daysAgo(1)));
                handheld.addImage(png(Qt::red), png(Qt::red), shared);
                handheld.working.recipeLinks.set(shared,
                    Value::dictionary(
                        { { "Batches", Value::array() }, { "Images", Value::array({ shared }) } }));
                break;
            case FermentableAndHop: {
                Value malt = libraryItem(kShared, "Twin Malt", daysAgo(1));
                malt.set("Ingredient", "Twin Malt");
                handheld.working.libraries[0].set(shared, malt);
                handheld.working.libraries[1].set(shared, hop);
                break;
            }
            case RecipeAndBatch:
                handheld.addRecipe(recipe(kShared, "Twin Ale", daysAgo(1)));
                handheld.addBatch(batch(kShared, "Twin Brew", daysAgo(1)));
                handheld.working.recipeLinks.set(uuidFor(20),
                    Value::dictionary(
                        { { "Batches", Value::array({ shared }) }, { "Images", Value::array() } }));
                break;
            case DesktopRecipeHandheldHop:
                handheld.working.libraries[1].set(shared, hop);
                break;
            case FermentableAndItsInventoryItem:
                handheld.working.libraries[0].set(shared, libraryItem(kShared, "Twin Malt", daysAgo(1)));
                handheld.working.libraries[5].set(shared, libraryItem(kShared, "Twin Malt", daysAgo(1)));
                break;
            }
            handheld.commitSetUp();
            const Shape before = shapeOf(desktop);
            QString refusal;
            NotificationCenter::defaultCenter().addObserver(
                &refusal, SyncVocabulary::SyncAbortedNotification, nullptr, [&](const Notification &n) {
                    const bool fromDesktop
                        = desktopStarts ? n.sender == connecting.get() : n.sender == listening.get();
                    if (fromDesktop)
                        refusal = n.userInfo[SyncVocabulary::FailureReasonKey].toString();
                });
            ASSERT_TRUE(
                desktopStarts ? connectEngines(nullptr, &handheld) : connectEngines(&handheld, nullptr));
            connecting->startConversation();
            ASSERT_TRUE(waitForEnds(2));
            NotificationCenter::defaultCenter().removeObserver(&refusal);
            if (!c.named) {
                EXPECT_EQ(completed, 2) << refusal.toStdString();
                EXPECT_TRUE(desktop.library(0).contains(shared));
                EXPECT_TRUE(desktop.library(5).contains(shared));
                continue;
            }
            EXPECT_EQ(completed, 0);
            EXPECT_EQ(shapeOf(desktop), before);
            EXPECT_FALSE(desktop.hasChanges());
            EXPECT_EQ(refusal.toStdString(),
                QStringLiteral("The other device uses one identity for %1.")
                    .arg(QString::fromUtf8(c.named).arg(shared))
                    .toStdString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SyncDeletion, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<DeletionCase> &info) { return std::string(info.param.name); });

} // namespace
