// SPDX-License-Identifier: GPL-3.0-or-later
// Deletions made on the merging side (a handheld) travel to the listening side (the desktop)
// after a finished exchange: the last item of a library, the last group, one of two items, a
// recipe, a batch, a picture, also when the handheld's clock runs ahead of the desktop's. A
// deletion of an item the desktop changed since that exchange would lose the edit: the exchange
// is refused, says what and why, and both sides stay as they were.
#include "SyncStoreFixture.h"

#include "../support/TestSupport.h"
#include "platform/NotificationCenter.h"
#include "sync/BRWSyncMainStore.h"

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

struct DeletionCase {
    const char *name;
    Target target;
    int library; // the library the handheld deletes from (Target::Library)
    int item; // the item it deletes
    bool changedOnDesktop; // the desktop changed that item after the last exchange
    int handheldAhead; // seconds the handheld's clock runs ahead of the desktop's
    const char *refusal; // what the refusal names, when the exchange is refused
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
            this, BRWSyncServer::SyncAbortedNotification, nullptr, [this](const Notification &n) {
                if (n.sender == listening.get())
                    refusal = n.userInfo[BRWSyncServer::FailureReasonKey].toString();
            });
    }
    // The time of day on the handheld's clock.
    Value handheldNow() const { return Value::date(Value::now().dateValue() + GetParam().handheldAhead); }
    // One exchange more between the handheld (merging) and the desktop's store (listening); each
    // side that finishes it notes the end on its own clock, as the sync sides do.
    void exchange(int endsSoFar)
    {
        connecting.reset();
        listening.reset();
        sockets = std::make_unique<SyncTest::LoopbackPair>();
        ASSERT_TRUE(connectEngines(&handheld, nullptr));
        const int finishedBefore = connectingCoordinator.finalized;
        connecting->startConversation();
        ASSERT_TRUE(waitForEnds(endsSoFar + 2));
        if (connectingCoordinator.finalized > finishedBefore) {
            connectingCoordinator.lastSync = handheldNow();
            listeningCoordinator.lastSync = Value::now();
        }
        QThread::msleep(5);
    }
    MemorySyncStore handheld;
    QString refusal;
};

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

    exchange(2);
    if (c.changedOnDesktop) {
        EXPECT_EQ(completed, 2);
        EXPECT_EQ(shapeOf(desktop), desktopBefore);
        EXPECT_EQ(shapeOf(handheld), handheldBefore);
        EXPECT_EQ(desktop.recipe(uuidFor(kRecipe)), desktopRecipeBefore);
        EXPECT_FALSE(desktop.hasChanges());
        EXPECT_EQ(refusal.toStdString(),
            QStringLiteral("The other device would delete %1, which was changed on this computer since the "
                           "last sync.")
                .arg(QString::fromUtf8(c.refusal))
                .toStdString());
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
        "a picture of the recipe 'Pocket Pils'" },
    // The handheld's clock runs ahead: what it made, synced and then deleted goes from the
    // desktop too, while what the desktop changed since stays.
    { "SupplierWithTheHandheld30sAhead", Target::Library, 8, itemOf(8), false, 30, "" },
    { "SupplierWithTheHandheld120sAhead", Target::Library, 8, itemOf(8), false, 120, "" },
    { "RecipeWithTheHandheld120sAhead", Target::Recipe, -1, kRecipe, false, 120, "" },
    { "SupplierChangedOnTheDesktopWithTheHandheld30sAhead", Target::Library, 8, itemOf(8), true, 30,
        "the supplier 'Peer Supplier'" },
    { "RecipeChangedOnTheDesktopWithTheHandheld120sAhead", Target::Recipe, -1, kRecipe, true, 120,
        "the recipe 'Pocket Pils'" },
};

INSTANTIATE_TEST_SUITE_P(Table, SyncDeletion, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<DeletionCase> &info) { return std::string(info.param.name); });

} // namespace
