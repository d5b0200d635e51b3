// SPDX-License-Identifier: GPL-3.0-or-later
// The inventory: items made for library ingredients, lots added and merged by identity, totals
// (whole packs for yeast) and the clean-up of empty lots and items.
#include "LibraryTestSupport.h"

#include "platform/InternalInconsistencyException.h"
#include "store/BRWEntity.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/EasyFetching.h"

namespace
{

// Checks how inventory items and their lots are stored, totalled and cleaned up. An item shares
// the UUID of its library ingredient, and its lots are dictionaries in the Batches list that
// updateItem() turns into lot entities. The tests change such a dictionary, store it and read it
// back by UUID, while lotEntities() shows whether lots were left over or lost. Amounts are
// compared as texts, so the number of decimals matters as well as the value.
class InventoryTest : public LibraryTest
{
protected:
    BRWInventory &inventory = BRWInventory::sharedInstance();

    // Lots made here share one batch name, so only the UUID tells them apart.
    Value lot(const char *uuid, const char *amount, double expires = 0)
    {
        return Value::dictionary({ { "UUID", uuid }, { "BatchName", "Lot" }, { "AmountInStock", amount },
            { "ExpiresOn", Value::date(expires) } });
    }
    // Returns the item as read back from the store, not the dictionary that was passed in.
    Value itemWithLots(const char *uuid, const char *type, std::initializer_list<Value> lots)
    {
        Value item = inventory.createItemForIngredient(BRWSummary("Thing", uuid, 0), type);
        item.set("Batches", Value::array(lots));
        inventory.updateItem(item);
        return inventory.itemWithUUID(uuid);
    }
    // Counts the lots of all items together, so a lot that lost its item would still be noticed.
    int lotEntities() { return int(EasyFetching::findAllObjects("BRWInventoryBatchEntity").size()); }
};

} // namespace

TEST_F(InventoryTest, ItemsAreMadeForIngredients)
{
    try {
        inventory.createItem();
        FAIL() << "createItem was accepted";
    } catch (const InternalInconsistencyException &e) {
        EXPECT_EQ(e.reason(), "DO NOT USE createItem for BRWInventory use createItemForIngredient: instead!");
    }
    Value malt = BRWFermentables::sharedInstance().createItem();
    malt.set("Ingredient", "Munich");
    BRWFermentables::sharedInstance().updateItem(malt);
    // The summary carries an outdated name on purpose. The item is looked up by UUID and takes the
    // current name, Munich, from the library.
    const Value item = inventory.createItemForIngredient(
        BRWSummary("old name", malt["UUID"].toString(), 0), "Fermentable");
    EXPECT_EQ(item["UUID"], malt["UUID"]);
    EXPECT_EQ(item["Ingredient"], Value("Munich"));
    EXPECT_EQ(item["AmountInStock"], Value("0.000000"));
    EXPECT_EQ(item["Batches"], Value::array());
    EXPECT_EQ(item["Version"], Value("5"));
    EXPECT_EQ(undo->undoActionName(), "Add Item");
    const Value stored = inventory.itemWithUUID(malt["UUID"].toString());
    // Version belongs to the newly made dictionary only and is absent when the item is read back.
    EXPECT_FALSE(stored.contains("Version"));
    // An item is tied to the UUID of its ingredient, so a duplicate is refused and the count stays
    // at one.
    EXPECT_TRUE(inventory.duplicateItemWithUUID(malt["UUID"].toString()).isNull());
    EXPECT_EQ(inventory.allItems().size(), 1);
    // The name follows the library.
    malt.set("Ingredient", "Munich II");
    BRWFermentables::sharedInstance().updateItem(malt);
    EXPECT_EQ(inventory.itemWithUUID(malt["UUID"].toString())["Ingredient"], Value("Munich II"));
    EXPECT_EQ(inventory.summariesforAllItemsOfIngredientType("Fermentable").size(), 1u);
    EXPECT_TRUE(inventory.allItemsOfIngredientType("Hop").isEmpty());

    // Once the library ingredient is gone, the item keeps the name it was stored with (advisories
    // and pages name it), also after the item is stored again.
    BRWFermentables::sharedInstance().removeItemWithUUID(malt["UUID"].toString());
    // The rename to Munich II showed only while the library could be asked. The item itself was
    // stored as Munich, and that is what remains.
    Value orphan = inventory.itemWithUUID(malt["UUID"].toString());
    EXPECT_EQ(orphan["Ingredient"], Value("Munich"));
    orphan.set("Batches", Value::array({ lot("C0000000-0000-4000-8000-0000000000AA", "500.0") }));
    inventory.updateItem(orphan);
    EXPECT_EQ(inventory.itemWithUUID(malt["UUID"].toString())["Ingredient"], Value("Munich"));
}

TEST_F(InventoryTest, NewLots)
{
    Value hop = BRWHops::sharedInstance().createItem();
    hop.set("Alpha", "6.500000");
    BRWHops::sharedInstance().updateItem(hop);
    const QString uuid = hop["UUID"].toString();
    // The item already has a lot, so the position of the added one can be checked below.
    itemWithLots(uuid.toUtf8().constData(), "Hop", { lot("OLD", "10", 100) });
    const Value added = inventory.addBatchToItemWithUUID(uuid);
    // The new lot takes its alpha from the library hop, which was set to 6.5 above.
    EXPECT_EQ(added["Alpha"], Value("6.500000"));
    EXPECT_EQ(added["Form"], Value("Whole"));
    EXPECT_EQ(added["AmountInStock"], Value("0.0"));
    // 31536000 seconds are 365 days of 86400 seconds, the shelf life a new lot starts with.
    EXPECT_DOUBLE_EQ(added["ExpiresOn"].dateValue() - added["DeliveredOn"].dateValue(), 31536000.0);
    EXPECT_EQ(undo->undoActionName(), "Add Batch");
    const Value item = inventory.itemWithUUID(uuid);
    ASSERT_EQ(item["Batches"].size(), 2);
    // The new lot is listed before the one that was already there.
    EXPECT_EQ(item["Batches"][0]["UUID"], added["UUID"]);

    // No library ingredient has this UUID, so the new lot has nothing to copy and its extract and
    // color start at 0.0.
    itemWithLots("GONE", "Fermentable", {});
    const Value orphan = inventory.addBatchToItemWithUUID("GONE");
    EXPECT_EQ(orphan["Extract"], Value("0.0"));
    EXPECT_EQ(orphan["Color"], Value("0.0"));
    EXPECT_TRUE(inventory.addBatchToItemWithUUID("unknown").isNull());
}

TEST_F(InventoryTest, TotalsAndLotMerge)
{
    // Yeast is rounded after adding, not lot by lot: 1.4 + 1.4 = 2.8 gives 3, where rounding each
    // lot first would give 2. In the same way 0.2 + 0.2 = 0.4 gives 0. An amount that is not a
    // number counts as zero, so junk + 28 gives 28.
    struct Case {
        const char *type;
        const char *first;
        const char *second;
        const char *total;
    } cases[] = { { "Fermentable", "100.5", "200.25", "300.750000" }, { "Yeast", "1.4", "1.4", "3.000000" },
        { "Yeast", "0.2", "0.2", "0.000000" }, { "Hop", "junk", "28", "28.000000" } };
    int n = 0;
    for (const Case &c : cases) {
        const QByteArray uuid = QByteArray("ITEM") + QByteArray::number(n++);
        const QByteArray a = uuid + "-A", b = uuid + "-B";
        Value item = inventory.createItemForIngredient(BRWSummary("Thing", uuid, 0), c.type);
        // A total set by the caller is ignored; updateItem() works it out from the lots and writes
        // it into the caller's dictionary as well as the store.
        item.set("AmountInStock", "12345");
        item.set("Batches", Value::array({ lot(a.constData(), c.first), lot(b.constData(), c.second) }));
        inventory.updateItem(item);
        EXPECT_EQ(item["AmountInStock"], Value(c.total)) << c.type;
        EXPECT_EQ(inventory.itemWithUUID(uuid)["AmountInStock"], Value(c.total)) << c.type;
    }
    // Four items with two lots each.
    EXPECT_EQ(lotEntities(), 8);

    // A lot of another item is never taken away; an empty list deletes the item's own lots.
    Value other = inventory.itemWithUUID("ITEM1");
    // The copy keeps the UUID of a lot that belongs to ITEM0, which is the clash this part is
    // about.
    Value stolen = inventory.itemWithUUID("ITEM0")["Batches"][0].mutableCopy();
    other["Batches"].append(stolen);
    inventory.updateItem(other);
    EXPECT_EQ(inventory.itemWithUUID("ITEM0")["Batches"].size(), 2);
    EXPECT_EQ(inventory.itemWithUUID("ITEM1")["Batches"].size(), 3);
    // The clash is solved by giving the added lot a new UUID, and the caller's own value shows it.
    EXPECT_NE(stolen["UUID"], Value("ITEM0-A"));
    other = inventory.itemWithUUID("ITEM1");
    other.set("Batches", Value::array());
    inventory.updateItem(other);
    EXPECT_TRUE(inventory.itemWithUUID("ITEM1")["Batches"].isEmpty());
    // Eight lots plus the added one make nine, less the three of ITEM1.
    EXPECT_EQ(lotEntities(), 6);
}

TEST_F(InventoryTest, CleanUp)
{
    // An amount of 0.005 counts as empty, so K1 goes and K2 stays. The total is then worked out
    // again with two decimals, 12.345 becoming 12.35.
    itemWithLots("KEEP", "Hop", { lot("K1", "0.005"), lot("K2", "12.345") });
    itemWithLots("EMPTY", "Hop", { lot("E1", "0.001") });
    int saves = 0;
    NotificationCenter::defaultCenter().addObserver(
        &saves, CoreDataModelDidSaveNotification, nullptr, [&saves](const auto &...) { ++saves; });
    inventory.removeItemsWithNoBatches();
    // Dropping a lot from one item and deleting another item altogether ends in a single save.
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(inventory.itemWithUUID("EMPTY").isNull());
    const Value kept = inventory.itemWithUUID("KEEP");
    ASSERT_EQ(kept["Batches"].size(), 1);
    EXPECT_EQ(kept["AmountInStock"], Value("12.35"));
    // Nothing is left to clean up, so a second run must not save.
    inventory.removeItemsWithNoBatches();
    // The callback refers to the local counter, so it is removed before the counter goes out of
    // scope.
    NotificationCenter::defaultCenter().removeObserver(&saves);
    EXPECT_EQ(saves, 1);
}
