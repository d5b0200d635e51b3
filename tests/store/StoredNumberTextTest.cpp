// SPDX-License-Identifier: GPL-3.0-or-later
// Every number the store writes by itself (a default where nothing was given) is "%f" text like
// every other stored number; stores written with the shorter "0.0" are still read as zero.
#include "LibraryTestSupport.h"

#include "store/BRWEntity.h"
#include "store/BRWInventory.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"
#include "store/EasyFetching.h"

#include <functional>

namespace
{

// Checks the text the store fills in for numbers nobody gave, and that the stock clean-up copes
// with a shorter zero. The first test makes items, lots and orders through the shared inventory,
// orders and suppliers, then runs a table of callbacks that each return one stored value. The
// second writes its text straight onto an entity. Both reach raw records through onlyEntity, which
// gives null unless exactly one matches.
BRWEntity *onlyEntity(const char *entityClass, const QString &uuid)
{
    const auto found
        = EasyFetching::objectsMatchingKey(QString::fromLatin1(entityClass), "uuid", Value(uuid));
    return found.size() == 1 ? found.front() : nullptr;
}

} // namespace

using StoredNumberTextTest = LibraryTest;

TEST_F(StoredNumberTextTest, DefaultsAreWrittenAsFixedPointText)
{
    BRWInventory &inventory = BRWInventory::sharedInstance();
    BRWOrders &orders = BRWOrders::sharedInstance();
    // An ingredient in no library: its lots and order items take no values from one.
    const auto itemWithLot = [&](const char *uuid, const char *type) {
        inventory.createItemForIngredient(BRWSummary("Gone", uuid, 0), type);
        Value item = inventory.itemWithUUID(uuid);
        // The lot carries nothing but a UUID, so a field such as Cost can only come from the
        // store.
        item.set("Batches", Value::array({ Value::dictionary({ { "UUID", QString(uuid) + "-LOT" } }) }));
        inventory.updateItem(item);
        // Reads the item again, since the local copy still holds the bare lot that was passed in.
        return inventory.itemWithUUID(uuid);
    };
    // Unlike itemWithLot, lets the inventory build the lot itself, which covers the defaults of a
    // new lot.
    const auto newLot = [&](const char *uuid, const char *type) {
        inventory.createItemForIngredient(BRWSummary("Gone", uuid, 0), type);
        return inventory.addBatchToItemWithUUID(uuid);
    };
    const auto orderItem = [&](const char *uuid, const char *type) {
        const QString supplier = BRWSuppliers::sharedInstance().createSupplier()["UUID"].toString();
        // Gives an amount but no cost, alpha, extract or colour, the fields the cases read back.
        // The order has this one item, hence index 0 below.
        const Value order = orders.createOrderForSupplierWithUUID(supplier,
            Value::array({ Value::dictionary({ { "UUID", uuid }, { "IngredientType", type },
                { "Amount", "5" }, { "Ingredient", "Gone" } }) }));
        return orders.orderItemsForOrderWithUUID(order["UUID"].toString())[0];
    };
    struct Case {
        const char *name;
        // A callback, so the records are made only when the loop reaches the case and a failure is
        // reported under its name. The cases share one store, so each uses a UUID of its own.
        std::function<Value()> stored;
    };
    const Case cases[] = {
        { "amount on order of an inventory item",
            [&] {
                itemWithLot("INV-1", "Hop");
                return onlyEntity("BRWInventoryEntity", "INV-1")->value("amountOnOrder");
            } },
        { "cost of a lot given none", [&] { return itemWithLot("INV-2", "Hop")["Batches"][0]["Cost"]; } },
        { "stock of a new lot", [&] { return newLot("INV-3", "Hop")["AmountInStock"]; } },
        { "alpha of a new lot of a hop in no library", [&] { return newLot("INV-4", "Hop")["Alpha"]; } },
        { "extract of a new lot of a malt in no library",
            [&] { return newLot("INV-5", "Fermentable")["Extract"]; } },
        { "colour of a new lot of a malt in no library",
            [&] { return newLot("INV-6", "Fermentable")["Color"]; } },
        { "cost of an order item given none", [&] { return orderItem("ORD-1", "Hop")["Cost"]; } },
        { "alpha of an order item of a hop in no library",
            [&] { return orderItem("ORD-2", "Hop")["Alpha"]; } },
        { "extract of an order item of a malt in no library",
            [&] { return orderItem("ORD-3", "Fermentable")["Extract"]; } },
        { "colour of an order item of a malt in no library",
            [&] { return orderItem("ORD-4", "Fermentable")["Color"]; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Six decimals are what "%f" gives for zero.
        EXPECT_EQ(c.stored(), Value("0.000000"));
    }
}

// A store from before holds "0.0": the clean-up still reads it as nothing in stock or on order.
TEST_F(StoredNumberTextTest, ShorterZeroTextOfOlderStoresReadsAsZero)
{
    BRWInventory &inventory = BRWInventory::sharedInstance();
    inventory.createItemForIngredient(BRWSummary("Old", "OLD", 0), "Hop");
    BRWEntity *item = onlyEntity("BRWInventoryEntity", "OLD");
    ASSERT_NE(item, nullptr);
    // Set on the entity itself, because going through the inventory would not leave this shorter
    // text in place.
    item->setValue("amountInStock", Value("0.0"));
    item->setValue("amountOnOrder", Value("0.0"));
    ASSERT_TRUE(BRWCoreDataModel::sharedInstance().save());
    // The item never got a lot, so its two amounts decide: if "0.0" were not read as zero, the
    // item would stay and the next check would fail.
    inventory.removeItemsWithNoBatches();
    EXPECT_TRUE(inventory.itemWithUUID("OLD").isNull());
}
