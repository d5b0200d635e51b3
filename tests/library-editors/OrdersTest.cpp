// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryEditorTestSupport.h"

#include "library-editors/BRWOrdersInsetViewController.h"
#include "library-editors/BRWOrdersMasterViewController.h"
#include "platform/NumberText.h"
#include "shell/BRWNotificationNames.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

class OrdersTest : public LibraryEditorTest {
protected:
    void SetUp() override
    {
        LibraryEditorTest::SetUp();
        auto &suppliers = BRWSuppliers::sharedInstance();
        beta = makeItem(suppliers, {{"Name", "Beta"}})["UUID"].toString();
        alpha = makeItem(suppliers, {{"Name", "Alpha"}})["UUID"].toString();
        auto &orders = BRWOrders::sharedInstance();
        alphaOrders = {orders.createOrderForSupplierWithUUID(alpha)["UUID"].toString(),
                       orders.createOrderForSupplierWithUUID(alpha)["UUID"].toString()};
        betaOrder = orders.createOrderForSupplierWithUUID(beta)["UUID"].toString();
    }
    QString alpha, beta, betaOrder;
    QStringList alphaOrders;
};

TEST_F(OrdersTest, OutlineGroupsPendingOrdersUnderSuppliers)
{
    BRWOrdersMasterViewController master(nullptr);
    selected.clear();
    master.loadViewIfNeeded();
    BRWOrdersMasterInfoSourceSuppliers *source = master.tableViewInfoSource();
    EXPECT_EQ(source->rowCount(), 5);
    EXPECT_EQ(source->selectedRow(), 1);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_TRUE(alphaOrders.contains(selected.last()));
    EXPECT_EQ(source->rowForObjectWithUUID(betaOrder), 4);
    EXPECT_EQ(source->rowForObjectWithUUID(beta), 3);
    EXPECT_EQ(source->rowForObjectWithUUID(QStringLiteral("nope")), BRWOrdersInfoSource::NotFound);

    NotificationCenter::defaultCenter().post(BRWNotificationNames::BRWOpenOrderNotification, nullptr, Value::dictionary({{"UUID", betaOrder}}));
    EXPECT_EQ(source->selectedRow(), 4);
    EXPECT_EQ(selected.last(), betaOrder);

    // Delivering Beta's order takes it out of the pending view; the last row is selected instead.
    Value order = BRWOrders::sharedInstance().orderWithUUID(betaOrder);
    order.set(QStringLiteral("DeliveryDate"), Value::now());
    BRWOrders::sharedInstance().updateOrder(order);
    EXPECT_EQ(source->rowCount(), 3);
    EXPECT_EQ(source->selectedRow(), 2);

    master.showDelivered();
    EXPECT_EQ(master.tableViewInfoSource()->rowCount(), 2);
    EXPECT_EQ(selected.last(), betaOrder);
    selected.clear();
    master.createItem(); // made for Alpha, pending: not in this view
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(BRWOrders::sharedInstance().allOrders().size(), 4);
}

TEST_F(OrdersTest, EmptyOutlinePostsTheNullForm)
{
    for (const QString &uuid : alphaOrders + QStringList{betaOrder})
        BRWOrders::sharedInstance().removeOrderWithUUID(uuid);
    BRWOrdersMasterViewController master(nullptr);
    BRWOrdersInsetViewController editor(nullptr);
    editor.setModelClass(&BRWOrders::sharedInstance());
    selected.clear();
    master.loadViewIfNeeded();
    ASSERT_EQ(selected, QStringList{QString()});
    EXPECT_TRUE(editor.nameTextField->isHidden());
}

TEST_F(OrdersTest, EditorAddsItemsOnceAndReceivesADeliveredOrder)
{
    auto &fermentables = BRWFermentables::sharedInstance();
    const Value pale = makeItem(fermentables, {{"Ingredient", "Pale"}, {"Color", "3.000000"}});
    makeItem(fermentables, {{"Ingredient", "Crystal"}, {"Color", "60.000000"}});
    makeItem(BRWHops::sharedInstance(), {{"Variety", "Saaz"}, {"Alpha", "3.500000"}});

    BRWOrdersInsetViewController editor(nullptr);
    editor.setModelClass(&BRWOrders::sharedInstance());
    NotificationCenter::defaultCenter().post(QStringLiteral("ItemSelected"), nullptr,
                                             Value::dictionary({{"UUID", betaOrder}}));
    editor.addIndividualItemOfType(QStringLiteral("Hop"));
    editor.addIndividualItemOfType(QStringLiteral("Fermentable"));
    editor.addIndividualItemOfType(QStringLiteral("Fermentable"));
    editor.addIndividualItemOfType(QStringLiteral("Fermentable")); // none left: nothing added
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Add Order Item"));
    const Value items = editor.item()["OrderItems"];
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(names(items, "Name"), (QStringList{"Crystal", "Pale", "Saaz"})) << "by type, then by name";
    EXPECT_TRUE(editor.optionsOfType(QStringLiteral("Fermentable")).empty());

    editor.selectRows({1}); // Pale
    editor.amountTextField->setText(QStringLiteral("5000 g"));
    emit editor.amountTextField->editingFinished();
    const Value stored = BRWOrders::sharedInstance().orderWithUUID(betaOrder);
    double amount = 0;
    for (int i = 0; i < stored["OrderItems"].size(); ++i)
        if (stored["OrderItems"][i]["IngredientUUID"].toString() == pale["UUID"].toString())
            amount = NumberText::toDouble(stored["OrderItems"][i]["Amount"].toString());
    EXPECT_GT(amount, 0);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Item"));

    alertAnswer = 0; // "Add"
    editor.markDelivered();
    EXPECT_FALSE(BRWOrders::sharedInstance().orderWithUUID(betaOrder)["DeliveryDate"].isNull());
    EXPECT_FALSE(editor.deliveredButton->isEnabled());
    const Value stocked = BRWInventory::sharedInstance().itemWithUUID(pale["UUID"].toString());
    ASSERT_FALSE(stocked.isNull());
    EXPECT_DOUBLE_EQ(NumberText::toDouble(stocked["AmountInStock"].toString()), amount);
    const Value delivered = BRWOrders::sharedInstance().orderWithUUID(betaOrder)["OrderItems"];
    for (int i = 0; i < delivered.size(); ++i)
        EXPECT_EQ(delivered[i]["Status"].toString(), QStringLiteral("Delivered"));
    const int inventoryItems = BRWInventory::sharedInstance().allItems().size();
    editor.markDelivered(); // already delivered: nothing more reaches the inventory
    EXPECT_EQ(BRWInventory::sharedInstance().allItems().size(), inventoryItems);
}
