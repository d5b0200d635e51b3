// SPDX-License-Identifier: GPL-3.0-or-later
// Suppliers and orders: new orders, orders made from missing ingredients, order items merged by
// identity, the amount still on order, and delivered orders received into the inventory.
#include "LibraryTestSupport.h"

#include "store/BRWEntity.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"
#include "store/EasyFetching.h"

namespace
{

// Every test starts with one supplier and one hop, "Citra" with an Alpha of 12.5, in the store.
// Only their UUIDs are kept, so a test reads the current record when it needs more.
class OrdersTest : public LibraryTest
{
protected:
    // This is bound when the fixture object is built, before SetUp has prepared the store, so the
    // tests use it only after SetUp.
    BRWOrders &orders = BRWOrders::sharedInstance();

    void SetUp() override
    {
        // The base class has to run first: it sets up the store into which the supplier and the
        // hop are created.
        LibraryTest::SetUp();
        supplier = BRWSuppliers::sharedInstance().createItem()["UUID"].toString();
        Value hop = BRWHops::sharedInstance().createItem();
        // createItem has already stored the hop with its defaults. These changes touch only the
        // returned dictionary until updateItem writes them back.
        hop.set("Alpha", "12.500000");
        hop.set("Variety", "Citra");
        BRWHops::sharedInstance().updateItem(hop);
        hopUUID = hop["UUID"].toString();
    }

    // Builds one missing ingredient in the form that createOrderForSupplierWithUUID takes. The
    // amount is a Value so that a test can pass text or a number, and the name is a plain "x" so
    // that a name taken from a library can be told apart.
    Value required(const QString &uuid, const char *type, const Value &amount)
    {
        return Value::dictionary(
            { { "UUID", uuid }, { "IngredientType", type }, { "Amount", amount }, { "Ingredient", "x" } });
    }

    // Counts the order items of the whole store, whichever order they belong to, so an item left
    // behind by its order would show up here.
    int orderItemEntities() { return int(EasyFetching::findAllObjects("BRWOrderItemEntity").size()); }

    QString supplier;
    QString hopUUID;
};

} // namespace

TEST_F(OrdersTest, NewEmptyOrder)
{
    // An unknown supplier gives null and leaves no order behind, as the next line checks.
    EXPECT_TRUE(orders.createOrderForSupplierWithUUID("unknown").isNull());
    EXPECT_TRUE(orders.allOrders().isEmpty());
    const Value order = orders.createOrderForSupplierWithUUID(supplier);
    EXPECT_EQ(order["Notes"], Value(""));
    EXPECT_EQ(order["SupplierUUID"], Value(supplier));
    // The tolerance allows for the time that passes between creating the order and this
    // comparison.
    EXPECT_NEAR(order["OrderDate"].dateValue(), Value::now().dateValue(), 5);
    EXPECT_EQ(undo->undoActionName(), "Add Order");
    const auto summaries = orders.summariesforAllItems();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].numberOfChildren(), 0);
    EXPECT_EQ(orders.allOrdersForSupplierWithUUID(supplier).size(), 1);
    // A supplier without orders gives null, whereas allOrders gives an empty list when there are
    // none.
    EXPECT_TRUE(orders.allOrdersForSupplierWithUUID("other").isNull());
}

TEST_F(OrdersTest, OrderFromMissingIngredients)
{
    EXPECT_TRUE(orders.createOrderForSupplierWithUUID("unknown", Value::array()).isNull());
    // Only the hop has a library record; the fermentable and the yeast are unknown there. The
    // amounts mix text and a number to show that both end up in the same format.
    const Value order = orders.createOrderForSupplierWithUUID(supplier,
        Value::array({ required("NOT-IN-LIBRARY", "Fermentable", "5000"), required(hopUUID, "Hop", 28.35),
            required("Y", "Yeast", "2") }));
    ASSERT_EQ(order["OrderItems"].size(), 3);
    EXPECT_EQ(undo->undoActionName(), "Create Order");
    const Value items = orders.orderItemsForOrderWithUUID(order["UUID"].toString());
    ASSERT_EQ(items.size(), 3);
    // The items are looked up by type, so the checks do not depend on the order in which they are
    // returned.
    QMap<QString, Value> byType;
    for (const Value &item : items.items()) {
        EXPECT_EQ(item["Status"], Value("OnOrder"));
        EXPECT_EQ(item["Cost"], Value("0.0"));
        EXPECT_EQ(item["OrderUUID"], order["UUID"]);
        byType[item["IngredientType"].toString()] = item;
    }
    // Without a library record the properties fall back to a bare "0", not "0.000000". The hop
    // below takes its Alpha of "12.500000" from the library.
    EXPECT_EQ(byType["Fermentable"]["Color"], Value("0"));
    EXPECT_EQ(byType["Fermentable"]["Extract"], Value("0"));
    EXPECT_EQ(byType["Fermentable"]["Amount"], Value("5000.000000"));
    EXPECT_EQ(byType["Hop"]["Alpha"], Value("12.500000"));
    EXPECT_EQ(byType["Hop"]["Form"], Value("Whole"));
    EXPECT_EQ(byType["Hop"]["Amount"], Value("28.350000"));
    EXPECT_EQ(byType["Yeast"]["Amount"], Value("2.000000"));
    EXPECT_EQ(orders.summariesforAllItems()[0].numberOfChildren(), 3);

    // An item added singly has no requirement to take an amount from, so it starts at "0". With
    // the item from the list the hop now has two order items.
    const Value single = orders.createOrderItemForOrderWithUUID(order["UUID"].toString(), hopUUID, "Hop");
    EXPECT_EQ(single["Amount"], Value("0"));
    EXPECT_EQ(orders.orderItemsForIngredientWithUUID(hopUUID).size(), 2);
    EXPECT_TRUE(orders.createOrderItemForOrderWithUUID("unknown", hopUUID, "Hop").isNull());
    // Deleting the hop takes its order items from the order.
    BRWHops::sharedInstance().removeItemWithUUID(hopUUID);
    EXPECT_TRUE(orders.orderItemsForIngredientWithUUID(hopUUID).isNull());
}

TEST_F(OrdersTest, AmountOnOrder)
{
    // A hop that was never ordered gives a bare "0". Once it has order items the result is a
    // formatted sum, so the same check at the end of this test expects "0.000000".
    EXPECT_EQ(orders.amountOnOrderForIngredientWithUUID(hopUUID), "0");
    // The two requirements name the same hop but stay separate items, which the delivered and
    // pending mix below relies on.
    const QString first = orders
                              .createOrderForSupplierWithUUID(supplier,
                                  Value::array({ required(hopUUID, "Hop", "500"),
                                      required(hopUUID, "Hop", "250.5") }))["UUID"]
                              .toString();
    const QString second = orders
                               .createOrderForSupplierWithUUID(
                                   supplier, Value::array({ required(hopUUID, "Hop", "1000") }))["UUID"]
                               .toString();
    // 500 + 250.5 + 1000.
    EXPECT_EQ(orders.amountOnOrderForIngredientWithUUID(hopUUID), "1750.500000");
    // The false leaves the inventory alone. The 1000 of this order no longer counts: 1750.5 - 1000
    // = 750.5.
    ASSERT_TRUE(orders.markOrderDelivered(second, false));
    EXPECT_EQ(orders.amountOnOrderForIngredientWithUUID(hopUUID), "750.500000");

    // An order whose first item came delivered (as a sync may bring it) lists it last.
    Value mixed = orders.itemWithUUID(first).duplicate().mutableCopy();
    // firstItem refers to the same dictionary as the entry inside mixed, so setting its status
    // changes the order that is passed to updateOrder.
    Value firstItem = mixed["OrderItems"][0];
    firstItem.set("Status", "Delivered");
    orders.updateOrder(mixed);
    // The status of each item decides, not that of the order: the 500 is delivered, and 250.5 of
    // the same order is still expected.
    EXPECT_EQ(orders.amountOnOrderForIngredientWithUUID(hopUUID), "250.500000");
    const Value sorted = orders.orderItemsForOrderWithUUID(first);
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted[0]["Status"], Value("OnOrder"));
    EXPECT_EQ(sorted[1]["Status"], Value("Delivered"));
    // An order with one item already delivered is still pending and can be marked; this takes the
    // remaining 250.5 off.
    ASSERT_TRUE(orders.markOrderDelivered(first, false));
    EXPECT_EQ(orders.amountOnOrderForIngredientWithUUID(hopUUID), "0.000000");
}

TEST_F(OrdersTest, OrderItemsMergedByIdentity)
{
    Value first
        = orders.createOrderForSupplierWithUUID(supplier, Value::array({ required(hopUUID, "Hop", "100") }));
    Value second
        = orders.createOrderForSupplierWithUUID(supplier, Value::array({ required(hopUUID, "Hop", "200") }));
    // This identity is kept to check that the copy below gets another one, and to remove the item
    // at the end.
    const QString firstItem = first["OrderItems"][0]["UUID"].toString();

    // The second order is handed a copy of the first order's item and one without identity.
    Value copied = first["OrderItems"][0].mutableCopy();
    // The amount differs on purpose: if the copy were matched to the first order's item by its
    // identity, the 100 there would turn into 999.
    copied.set("Amount", "999");
    Value fresh = Value::dictionary({ { "IngredientUUID", hopUUID }, { "IngredientType", "Hop" },
        { "Amount", "1" }, { "Status", "OnOrder" } });
    // The order is read again so that the new items are appended to what the store holds.
    // Appending through the key changes the list inside the order itself.
    second = orders.itemWithUUID(second["UUID"].toString());
    second["OrderItems"].append(copied);
    second["OrderItems"].append(fresh);
    orders.updateOrder(second);
    // updateOrder writes identities back into the dictionaries it was handed. The item without one
    // receives it, and the copy gets a new one because its old identity belongs to an item of
    // another order.
    EXPECT_EQ(fresh["UUID"].toString().size(), 36);
    EXPECT_NE(copied["UUID"].toString(), firstItem);
    const Value firstAfter = orders.itemWithUUID(first["UUID"].toString());
    ASSERT_EQ(firstAfter["OrderItems"].size(), 1);
    EXPECT_EQ(firstAfter["OrderItems"][0]["Amount"], Value("100.000000"));
    EXPECT_EQ(orders.itemWithUUID(second["UUID"].toString())["OrderItems"].size(), 3);
    // One item in the first order and three in the second: its own, the copy and the fresh one.
    EXPECT_EQ(orderItemEntities(), 4);

    // An empty list leaves the order without items.
    Value emptied = orders.itemWithUUID(second["UUID"].toString());
    // An empty list is an instruction to remove the items. The three records are deleted with it,
    // so 4 - 3 = 1 is left in the store.
    emptied.set("OrderItems", Value::array());
    orders.updateOrder(emptied);
    EXPECT_TRUE(orders.itemWithUUID(second["UUID"].toString())["OrderItems"].isEmpty());
    EXPECT_EQ(orderItemEntities(), 1);

    // An identity that matches no item gives false and removes nothing, so the first order's item
    // is still there for the next call.
    EXPECT_FALSE(orders.removeOrderItemWithUUID(QStringLiteral("00000000-0000-4000-8000-000000000000")));
    EXPECT_TRUE(orders.removeOrderItemWithUUID(firstItem));
    EXPECT_EQ(undo->undoActionName(), "Remove Order Item");
    EXPECT_EQ(orderItemEntities(), 0);
    // Undoing brings the deleted record back, so the count returns from 0 to 1.
    undo->undo();
    EXPECT_EQ(orderItemEntities(), 1);
}

TEST_F(OrdersTest, DeliveredOrderReceivedIntoInventory)
{
    BRWInventory &inventory = BRWInventory::sharedInstance();
    Value malt = BRWFermentables::sharedInstance().createItem();
    malt.set("Ingredient", "Maris Otter");
    malt.set("Color", "3.000000");
    BRWFermentables::sharedInstance().updateItem(malt);
    // The hop gets an inventory item in advance and the malt does not, so one delivery covers both
    // adding a lot to an existing item and making a new item.
    inventory.createItemForIngredient(BRWSummary("Citra", hopUUID, 0), "Hop");

    Value order = orders.createOrderForSupplierWithUUID(supplier,
        Value::array(
            { required(hopUUID, "Hop", "100"), required(malt["UUID"].toString(), "Fermentable", "5000") }));
    // The name is set only on this dictionary, which is handed straight to the inventory. It ends
    // up in the lot's name, "New Batch: Spring".
    order.set("Name", "Spring");
    // The loop variable is a copy of the Value, but it refers to the same dictionary, so the cost
    // reaches the items inside the order.
    for (Value item : order["OrderItems"].items())
        item.set("Cost", "2.5");
    int saves = 0;
    // The observer is added just before the delivery, so the saves made while setting up are not
    // counted. It is removed right after because it refers to a local variable.
    NotificationCenter::defaultCenter().addObserver(
        &saves, CoreDataModelDidSaveNotification, nullptr, [&saves](const auto &...) { ++saves; });
    EXPECT_TRUE(inventory.addOrderToInventory(order));
    NotificationCenter::defaultCenter().removeObserver(&saves);
    // Two items came in with one save, so the delivery is written as a whole and not item by item.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(undo->undoActionName(), "Deliver Order");

    const Value maltItem = inventory.itemWithUUID(malt["UUID"].toString());
    ASSERT_FALSE(maltItem.isNull());
    // The name is the one from the library, not the "x" in the requirement. The colour of the lot
    // comes from there too.
    EXPECT_EQ(maltItem["Ingredient"], Value("Maris Otter"));
    EXPECT_EQ(maltItem["AmountInStock"], Value("5000.000000"));
    ASSERT_EQ(maltItem["Batches"].size(), 1);
    EXPECT_EQ(maltItem["Batches"][0]["BatchName"], Value("New Batch: Spring"));
    EXPECT_EQ(maltItem["Batches"][0]["Cost"], Value("2.5"));
    EXPECT_EQ(maltItem["Batches"][0]["Color"], Value("3.000000"));
    const Value hopItem = inventory.itemWithUUID(hopUUID);
    ASSERT_EQ(hopItem["Batches"].size(), 1);
    EXPECT_EQ(hopItem["Batches"][0]["AmountInStock"], Value("100.000000"));
    EXPECT_EQ(hopItem["Batches"][0]["Form"], Value("Whole"));
}

// Delivery is one undo step: undoing it takes back every lot and the item made for one, so that
// delivering again gives the stock once. A delivered order adds nothing a second time.
TEST_F(OrdersTest, DeliveryIsOneUndoStepAndComesInOnce)
{
    BRWInventory &inventory = BRWInventory::sharedInstance();
    inventory.createItemForIngredient(BRWSummary("Citra", hopUUID, 0), "Hop");
    // No fermentable with this identity is in the library, so the delivery has to make its
    // inventory item without a library record.
    const QString maltUUID = QStringLiteral("MALT-1");
    Value order = orders.createOrderForSupplierWithUUID(supplier,
        Value::array({ required(hopUUID, "Hop", "100"), required(maltUUID, "Fermentable", "5000") }));
    order.set("Name", "Spring");
    const int before = undo->undoCount();
    ASSERT_TRUE(inventory.addOrderToInventory(order));
    // Two lots and one new item add a single step to the undo count.
    EXPECT_EQ(undo->undoCount(), before + 1);
    undo->undo();
    // The hop's inventory item stays, since it was made before the delivery; only its lot is taken
    // back.
    EXPECT_EQ(inventory.itemWithUUID(hopUUID)["Batches"].size(), 0);
    EXPECT_TRUE(inventory.itemWithUUID(maltUUID).isNull()) << "the item made for the delivery goes too";

    // The same dictionary is accepted again because the first delivery was undone. The hop then
    // stands at 100 and not 200.
    ASSERT_TRUE(inventory.addOrderToInventory(order));
    EXPECT_EQ(inventory.itemWithUUID(hopUUID)["AmountInStock"].toString().toDouble(), 100.0);
    ASSERT_EQ(inventory.itemWithUUID(maltUUID)["Batches"].size(), 1);

    // Stored as delivered: neither the stored order nor a copy of it adds stock again.
    order.set("DeliveryDate", Value::now());
    orders.updateOrder(order);
    // This copy no longer has a delivery date, so the refusal below cannot rest on the dictionary
    // alone; the stored order has to be consulted.
    Value undelivered = order.duplicate().mutableCopy();
    undelivered.remove("DeliveryDate");
    for (const Value &attempt : { order, undelivered })
        EXPECT_FALSE(inventory.addOrderToInventory(attempt));
    EXPECT_EQ(inventory.itemWithUUID(hopUUID)["Batches"].size(), 1);
    EXPECT_EQ(inventory.itemWithUUID(maltUUID)["AmountInStock"].toString().toDouble(), 5000.0);
}

// Marking an order delivered, with and without taking its items into the inventory. The hop is in
// stock with a lot of 40 g; the order brings 100 g of it and 5000 g of a malt not yet in stock.
// Taken in: 40 + 100 = 140 g of hop and a malt item of 5000 g. Either way it is one undo step, and
// undoing it leaves the order pending with its items on order and the stock at 40 g again.
TEST_F(OrdersTest, MarkingAnOrderDeliveredIsOneUndoStep)
{
    struct Case {
        bool addToInventory;
        double hopAfter;
        double maltAfter; // 0: no malt item
    } cases[] = { { true, 140.0, 5000.0 }, { false, 40.0, 0.0 } };
    BRWInventory &inventory = BRWInventory::sharedInstance();
    inventory.createItemForIngredient(BRWSummary("Citra", hopUUID, 0), "Hop");
    Value hopItem = inventory.itemWithUUID(hopUUID);
    // Adding a batch returns the new lot. Its changed copy becomes the only entry in the item's
    // list, and updateItem then stores the 40 g.
    Value lot = inventory.addBatchToItemWithUUID(hopUUID).mutableCopy();
    lot.set("AmountInStock", "40");
    hopItem.set("Batches", Value::array({ lot }));
    inventory.updateItem(hopItem);
    // The stock of the item follows from its lots. The test stops here if it is wrong, since every
    // later figure builds on the 40 g.
    ASSERT_EQ(inventory.itemWithUUID(hopUUID)["AmountInStock"], Value("40.000000"));
    const QString maltUUID = QStringLiteral("MALT-1");
    // Reads the stock as a number. An item that does not exist gives empty text and so 0, which is
    // why the malt's absence is also checked with isNull below.
    const auto stock = [&inventory](const QString &uuid) {
        return inventory.itemWithUUID(uuid)["AmountInStock"].toString().toDouble();
    };

    // The cases share one store. The second can start from 40 g again only because the first ends
    // by undoing its delivery.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.addToInventory ? "taken into the inventory" : "not taken in");
        const QString order = orders
                                  .createOrderForSupplierWithUUID(supplier,
                                      Value::array({ required(hopUUID, "Hop", "100"),
                                          required(maltUUID, "Fermentable", "5000") }))["UUID"]
                                  .toString();
        ASSERT_TRUE(orders.isOrderPending(order));
        // The count is taken after the order is created, so the one step expected below is the
        // delivery alone.
        const int before = undo->undoCount();
        ASSERT_TRUE(orders.markOrderDelivered(order, c.addToInventory));
        EXPECT_EQ(undo->undoCount(), before + 1);
        EXPECT_EQ(undo->undoActionName(), "Deliver Order");
        const Value delivered = orders.itemWithUUID(order);
        EXPECT_NEAR(delivered["DeliveryDate"].dateValue(), Value::now().dateValue(), 5);
        ASSERT_EQ(delivered["OrderItems"].size(), 2);
        for (const Value &item : delivered["OrderItems"].items())
            EXPECT_EQ(item["Status"], Value("Delivered"));
        EXPECT_EQ(stock(hopUUID), c.hopAfter);
        EXPECT_EQ(stock(maltUUID), c.maltAfter);
        EXPECT_EQ(inventory.itemWithUUID(maltUUID).isNull(), c.maltAfter == 0.0);

        // Delivered: a second mark changes nothing.
        EXPECT_FALSE(orders.isOrderPending(order));
        // The second mark asks for the stock to be taken in, even where the first did not. An
        // order that is already delivered cannot be brought into the inventory this way, and no
        // undo step is added.
        EXPECT_FALSE(orders.markOrderDelivered(order, true));
        EXPECT_EQ(undo->undoCount(), before + 1);
        EXPECT_EQ(stock(hopUUID), c.hopAfter);

        // One undo has to reverse both sides, the order with its items and the inventory.
        undo->undo();
        const Value pending = orders.itemWithUUID(order);
        EXPECT_TRUE(pending["DeliveryDate"].isNull());
        for (const Value &item : pending["OrderItems"].items())
            EXPECT_EQ(item["Status"], Value("OnOrder"));
        EXPECT_EQ(stock(hopUUID), 40.0);
        EXPECT_TRUE(inventory.itemWithUUID(maltUUID).isNull());
        EXPECT_TRUE(orders.isOrderPending(order));
    }
    // An unknown order is not pending and cannot be marked; both calls give false.
    EXPECT_FALSE(orders.isOrderPending("unknown"));
    EXPECT_FALSE(orders.markOrderDelivered("unknown", true));
}
