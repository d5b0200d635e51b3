// SPDX-License-Identifier: GPL-3.0-or-later
// The recipes, batches and pictures of an exchange read from and written to a store, without a
// connection: what a partner's item must be to be taken, and what a delete list removes.
#include "MemorySyncStore.h"
#include "SyncStoreFixture.h"
#include "sync/BRWSyncItems.h"

#include <gtest/gtest.h>

using namespace SyncFixtures;

namespace
{

// A store holding recipe 1, batch 2 and picture 3.
struct StoreWithItems {
    // Stands before items, whose initialiser uses it: members are built in the order they are
    // declared.
    MemorySyncStore store;
    BRWSyncItems items { store };
    StoreWithItems()
    {
        store.addRecipe(recipe(1, "Pale Ale", daysAgo(3)));
        store.addBatch(batch(2, "Pale Ale #1", daysAgo(2)));
        store.addImage(png(Qt::red), png(Qt::blue), uuidFor(3));
        // The refusal test below expects hasChanges() to be false on a store fresh from here, so
        // the set-up has to be committed and not left as pending changes.
        store.commitSetUp();
    }
};

// An entry as a partner lists it, a type and an identity with no content. In these tests 0 is a
// recipe, 1 a batch and 2 a picture; the tests pass 3 and 5 as types that name no kind.
Value item(int type, int n)
{
    return Value::dictionary({ { "Type", type }, { "UUID", uuidFor(n) } });
}

} // namespace

// The reason is compared word for word, and an empty one would mean the item was taken. The cases
// under identities 1 and 2 rest on what StoreWithItems already holds there.
TEST(SyncItems, RefusesAnItemThatIsNotWhatItClaimsAndWritesNothing)
{
    // A picture that does read, so that a case using it in both sizes can be refused for its
    // identity alone.
    const QByteArray picture = png(Qt::green);
    const struct {
        const char *name;
        Value payload;
        QString reason;
    } cases[] = {
        { "no dictionary", Value(QStringLiteral("recipe")), "an item without a type" },
        { "no type", Value::dictionary({ { "UUID", uuidFor(10) }, { "DateLastModified", daysAgo(1) } }),
            "an item without a type" },
        { "type 3",
            Value::dictionary({ { "Type", 3 }, { "UUID", uuidFor(10) }, { "DateLastModified", daysAgo(1) } }),
            "an item without a proper type or identity" },
        { "path as identity",
            Value::dictionary({ { "Type", 2 }, { "UUID", "../../outside" }, { "Thumbnail", picture },
                { "LargeImage", picture } }),
            "an item without a proper type or identity" },
        { "picture under a recipe's identity",
            Value::dictionary({ { "Type", 2 }, { "UUID", uuidFor(1) }, { "Thumbnail", picture },
                { "LargeImage", picture } }),
            QStringLiteral("item %1 belongs to another kind of record").arg(uuidFor(1)) },
        { "recipe under a batch's identity",
            Value::dictionary({ { "Type", 0 }, { "UUID", uuidFor(2) }, { "DateLastModified", daysAgo(1) } }),
            QStringLiteral("item %1 belongs to another kind of record").arg(uuidFor(2)) },
        { "picture that is no image",
            Value::dictionary({ { "Type", 2 }, { "UUID", uuidFor(11) }, { "Thumbnail", picture },
                { "LargeImage", QByteArray("abc") } }),
            QStringLiteral("picture %1 does not read as an image: it is not a picture that can be read")
                .arg(uuidFor(11)) },
        { "recipe without a date",
            Value::dictionary({ { "Type", 0 }, { "UUID", uuidFor(12) }, { "RecipeTitle", "IPA" } }),
            QStringLiteral("item %1 has no modification date").arg(uuidFor(12)) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A store of its own for each case: something written by one case can neither hide nor
        // cause a change seen in the next.
        StoreWithItems side;
        EXPECT_EQ(side.items.storeItem(c.payload), c.reason);
        EXPECT_FALSE(side.store.hasChanges());
    }
}

TEST(SyncItems, TakesEachKindWithoutItsTypeAndSendsItBackWithIt)
{
    StoreWithItems side;
    // Taken once and used for both the pushed and the expected records, so that their equality
    // does not hang on two calls of daysAgo() giving the same moment.
    const Value brewed = daysAgo(1);
    Value pushed = recipe(20, "Stout", brewed);
    pushed.set("Type", 0);
    EXPECT_EQ(side.items.storeItem(pushed), QString());
    Value batchPushed = batch(21, "Stout #1", brewed);
    batchPushed.set("Type", 1);
    EXPECT_EQ(side.items.storeItem(batchPushed), QString());
    const Value picture = Value::dictionary({ { "Type", 2 }, { "UUID", uuidFor(22) },
        { "Thumbnail", png(Qt::green) }, { "LargeImage", png(Qt::black) } });
    EXPECT_EQ(side.items.storeItem(picture), QString());

    // Stored as the records they are, without the type they travelled with.
    EXPECT_EQ(side.store.recipe(uuidFor(20)), recipe(20, "Stout", brewed));
    EXPECT_EQ(side.store.batch(uuidFor(21)), batch(21, "Stout #1", brewed));
    EXPECT_EQ(side.store.thumbnailData(uuidFor(22)), png(Qt::green));
    EXPECT_EQ(side.store.largeImageData(uuidFor(22)), png(Qt::black));

    // The way back: the type is no longer in the stored record, so payloadForItem() has to put it
    // in again from the kind asked for.
    EXPECT_EQ(side.items.payloadForItem(item(0, 20))["Type"], Value(0));
    EXPECT_EQ(side.items.payloadForItem(item(0, 20))["RecipeTitle"], Value(QStringLiteral("Stout")));
    EXPECT_EQ(side.items.payloadForItem(item(1, 21))["Type"], Value(1));
    EXPECT_EQ(side.items.payloadForItem(item(2, 22)), picture);
}

TEST(SyncItems, SendsNothingForAnItemItDoesNotWhollyHave)
{
    StoreWithItems side;
    // Put straight into the working images, because addImage() as used above is given both sizes
    // and could not leave a picture with its thumbnail alone.
    side.store.working.images.set(uuidFor(30), Value::dictionary({ { "Thumbnail", png(Qt::red) } }));
    const struct {
        const char *name;
        Value item;
    } cases[] = {
        { "unknown recipe", item(0, 40) },
        { "a batch asked for as a recipe", item(0, 2) },
        { "picture without its large size", item(2, 30) },
        { "type 3", item(3, 1) },
        { "identity that is no UUID", Value::dictionary({ { "Type", 0 }, { "UUID", "../1" } }) },
        { "no list item", Value(QStringLiteral("recipe")) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One answer for all the cases, a null value, whether the item is unknown, half there, of
        // another kind or not a proper list entry at all.
        EXPECT_TRUE(side.items.payloadForItem(c.item).isNull());
    }
}

TEST(SyncItems, DeletesWhatTheListNamesAndNothingElse)
{
    StoreWithItems side;
    // The witness. Two entries of the list below point at it without naming it properly: one has
    // type 5 with its true identity, the other the right type with "4" for an identity. The last
    // entry, 7, is not even a dictionary.
    side.store.addRecipe(recipe(4, "Mild", daysAgo(5)));
    side.items.deleteItems(Value::array({ item(0, 1), item(1, 2), item(2, 3), item(5, 4),
        Value::dictionary({ { "Type", 0 }, { "UUID", "4" } }), Value(7) }));
    EXPECT_TRUE(side.store.recipe(uuidFor(1)).isNull());
    EXPECT_TRUE(side.store.batch(uuidFor(2)).isNull());
    EXPECT_TRUE(side.store.thumbnailData(uuidFor(3)).isEmpty());
    EXPECT_EQ(side.store.recipe(uuidFor(4))["RecipeTitle"], Value(QStringLiteral("Mild")));
}

// The answer tells whether the identity is already held by a kind other than the one given. Type 3
// is therefore refused for 1, 2 and 3, which a recipe, a batch and a picture hold, but not for 9,
// which nothing holds; that 3 is no proper type is storeItem()'s own check.
TEST(SyncItems, OneIdentityNamesOneKindOfRecord)
{
    StoreWithItems side;
    const struct {
        int type;
        int n;
        bool refused;
    } cases[] = {
        { 0, 1, false },
        { 1, 1, true },
        { 2, 1, true }, // recipe 1
        { 0, 2, true },
        { 1, 2, false },
        { 2, 2, true }, // batch 2
        { 0, 3, true },
        { 1, 3, true },
        { 2, 3, false }, // picture 3
        { 3, 1, true },
        { 3, 2, true },
        { 3, 3, true },
        { 3, 9, false },
        { 0, 9, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(side.items.refusedAsAnotherKind(c.type, uuidFor(c.n)), c.refused) << c.type << " " << c.n;
}
