// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryEditorTestSupport.h"

#include "kit/BRWNotificationNames.h"
#include "library-editors/BRWOrdersInsetViewController.h"
#include "library-editors/BRWOrdersMasterViewController.h"
#include "platform/AlertService.h"
#include "platform/NumberText.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

// Runs the order list and the order editor against the shared stores, with notifications as the
// link between them. Selecting a row in the list posts ItemSelected with an order's UUID, and an
// editor that already has its model loads that order. Edits and deliveries are checked by reading
// the order, stock or supplier store again, and by the name of the latest undo step. The tests
// start from two suppliers with three pending orders, two of Alpha's and one of Beta's, and the
// expected row numbers follow from that.
class OrdersTest : public LibraryEditorTest
{
protected:
    void SetUp() override
    {
        LibraryEditorTest::SetUp();
        auto &suppliers = BRWSuppliers::sharedInstance();
        // Beta is created before Alpha, so an outline in creation order would put Beta first and
        // fail the row numbers expected below.
        beta = makeItem(suppliers, { { "Name", "Beta" } })["UUID"].toString();
        alpha = makeItem(suppliers, { { "Name", "Alpha" } })["UUID"].toString();
        auto &orders = BRWOrders::sharedInstance();
        alphaOrders = { orders.createOrderForSupplierWithUUID(alpha)["UUID"].toString(),
            orders.createOrderForSupplierWithUUID(alpha)["UUID"].toString() };
        betaOrder = orders.createOrderForSupplierWithUUID(beta)["UUID"].toString();
    }
    // Saaz in the hop library, and the editor showing Beta's order with Saaz on it.
    Value showBetaOrderWithAHop(BRWOrdersInsetViewController &editor)
    {
        // Returned to the caller because stock is looked up under the UUID of the ingredient, not
        // under that of the order item.
        const Value saaz
            = makeItem(BRWHops::sharedInstance(), { { "Variety", "Saaz" }, { "Alpha", "3.500000" } });
        editor.setModelClass(&BRWOrders::sharedInstance());
        // The editor takes its order from this notification, so it has to exist and have its model
        // before the post.
        NotificationCenter::defaultCenter().post(
            QStringLiteral("ItemSelected"), nullptr, Value::dictionary({ { "UUID", betaOrder } }));
        // Only the type is given. The editor picks an ingredient of that type that is not yet on
        // the order, here Saaz as the only hop.
        editor.addIndividualItemOfType(QStringLiteral("Hop"));
        return saaz;
    }

    QString alpha, beta, betaOrder;
    QStringList alphaOrders;
};

TEST_F(OrdersTest, OutlineGroupsPendingOrdersUnderSuppliers)
{
    BRWOrdersMasterViewController master(nullptr);
    // Cleared so that the checks below see only the selections posted from loading the view
    // onwards.
    selected.clear();
    master.loadViewIfNeeded();
    BRWOrdersMasterInfoSourceSuppliers *source = master.tableViewInfoSource();
    // Suppliers take rows too: Alpha is row 0, Alpha's orders 1 and 2, Beta 3 and Beta's order 4,
    // which makes five.
    EXPECT_EQ(source->rowCount(), 5);
    // Row 0 is a supplier heading, so the first selection lands on the first order below it.
    EXPECT_EQ(source->selectedRow(), 1);
    ASSERT_FALSE(selected.isEmpty());
    // Either of Alpha's orders may come first, so only membership is checked.
    EXPECT_TRUE(alphaOrders.contains(selected.last()));
    EXPECT_EQ(source->rowForObjectWithUUID(betaOrder), 4);
    EXPECT_EQ(source->rowForObjectWithUUID(beta), 3);
    EXPECT_EQ(source->rowForObjectWithUUID(QStringLiteral("nope")), BRWOrdersInfoSource::NotFound);

    // Opening an order by notification moves the list's selection, which in turn announces the
    // order as a click on its row would.
    NotificationCenter::defaultCenter().post(BRWNotificationNames::BRWOpenOrderNotification, nullptr,
        Value::dictionary({ { "UUID", betaOrder } }));
    EXPECT_EQ(source->selectedRow(), 4);
    EXPECT_EQ(selected.last(), betaOrder);

    // Delivering Beta's order takes it out of the pending view; the last row is selected instead.
    Value order = BRWOrders::sharedInstance().itemWithUUID(betaOrder);
    // A DeliveryDate that is not null is what moves an order from the pending view to the
    // delivered one.
    order.set(QStringLiteral("DeliveryDate"), Value::now());
    BRWOrders::sharedInstance().updateOrder(order);
    // Two rows go, not one: Beta has no pending order left, so the heading disappears with it and
    // 5 becomes 3. Row 4 no longer exists, and the selection falls to row 2.
    EXPECT_EQ(source->rowCount(), 3);
    EXPECT_EQ(source->selectedRow(), 2);

    master.showDelivered();
    // Beta's heading and its one delivered order. The source is asked for again after the switch,
    // because the pointer above was fetched for the pending view.
    EXPECT_EQ(master.tableViewInfoSource()->rowCount(), 2);
    EXPECT_EQ(selected.last(), betaOrder);
    selected.clear();
    master.createItem(); // made for Alpha, pending: not in this view
    EXPECT_TRUE(selected.isEmpty());
    // Three orders from SetUp and the new one. The count shows that the order was made although
    // nothing was selected for it.
    EXPECT_EQ(BRWOrders::sharedInstance().allOrders().size(), 4);
}

TEST_F(OrdersTest, EmptyOutlinePostsTheNullForm)
{
    // Both suppliers stay in the store. A supplier without orders gets no row, so the outline ends
    // up empty.
    for (const QString &uuid : alphaOrders + QStringList { betaOrder })
        BRWOrders::sharedInstance().removeOrderWithUUID(uuid);
    BRWOrdersMasterViewController master(nullptr);
    // Made before the master loads its view, so that the editor is there to receive the empty
    // selection posted on loading.
    BRWOrdersInsetViewController editor(nullptr);
    editor.setModelClass(&BRWOrders::sharedInstance());
    selected.clear();
    master.loadViewIfNeeded();
    // Exactly one post is expected. Its UUID is null, which reads as an empty string.
    ASSERT_EQ(selected, QStringList { QString() });
    // No order: an empty editor that takes no typing (which would be stored nowhere).
    for (QWidget *control : std::initializer_list<QWidget *> { editor.nameTextField, editor.supplierPopUp,
             editor.amountTextField, editor.deliveredButton, editor.descriptionTextView() })
        EXPECT_FALSE(control->isEnabled());
    EXPECT_TRUE(editor.nameTextField->text().isEmpty());
}

// An order of a supplier deleted from the list is listed under the supplier's name, one with no
// supplier under "No Supplier", so both can be reached; with no supplier at all an order cannot
// be created.
TEST_F(OrdersTest, OrdersWithoutASupplierAreListedAndNeedOne)
{
    auto &orders = BRWOrders::sharedInstance();
    // An order made through createItem has no supplier, unlike those made through
    // createOrderForSupplierWithUUID.
    const QString orphan = orders.createItem()["UUID"].toString();
    BRWSuppliers::sharedInstance().removeItemWithUUID(beta); // Beta's order goes with it
    const QString zulu
        = makeItem(BRWSuppliers::sharedInstance(), { { "Name", "Zulu Malts" } })["UUID"].toString();
    const QString kept = orders.createOrderForSupplierWithUUID(zulu)["UUID"].toString();
    // The two ways to delete a supplier differ: removeItemWithUUID above took Beta's order along,
    // while removeItems leaves Zulu's order with a SupplierUUID that no longer matches a listed
    // supplier.
    BRWSuppliers::sharedInstance().removeItems(Value::array({ Value(zulu) })); // the list's delete keeps it
    BRWOrdersMasterViewController master(nullptr);
    master.loadViewIfNeeded();
    BRWOrdersMasterInfoSourceSuppliers *source = master.tableViewInfoSource();
    const Value groups = source->displayInfo();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(names(groups, "Name"), (QStringList { "Alpha", "Zulu Malts (deleted)", "No Supplier" }));
    // Alpha and its two orders fill rows 0 to 2, the deleted supplier's heading is row 3 and its
    // order 4, then "No Supplier" is 5 and the orphan 6.
    EXPECT_EQ(source->rowForObjectWithUUID(kept), 4);
    EXPECT_EQ(source->rowForObjectWithUUID(orphan), 6);
    source->selectRow(6);
    EXPECT_EQ(selected.last(), orphan);

    // The editor names the deleted supplier and, committing everything, keeps the order's supplier.
    BRWOrdersInsetViewController editor(nullptr);
    editor.setModelClass(&orders);
    // The editor was made after row 6 was selected, so this change of row is what gives it an
    // order to show.
    source->selectRow(4);
    // A deleted supplier is not among the pop-up's entries, so no index fits. A combo box shows
    // its placeholder text while nothing is current, and that is where the name goes.
    EXPECT_EQ(editor.supplierPopUp->currentIndex(), -1);
    EXPECT_EQ(editor.supplierPopUp->placeholderText(), QStringLiteral("Zulu Malts (deleted)"));
    // Commits all fields, including a pop-up without a current entry. That must not be taken as a
    // choice of no supplier and overwrite the stored UUID.
    editor.finaliseEdits();
    EXPECT_EQ(orders.itemWithUUID(kept)["SupplierUUID"].toString(), zulu);

    // With no supplier left, Create Order makes nothing but says why and offers the Suppliers page.
    QAction *create = master.segmentMenu()->actions().constFirst();
    // Beta and Zulu Malts are gone already, so this empties the supplier list.
    BRWSuppliers::sharedInstance().removeItemWithUUID(alpha);
    // The menu is not opened in the test, so the signal is sent by hand to run what the menu does
    // before it shows. The action has to stay enabled, or the user could not trigger the
    // explanation.
    emit master.segmentMenu()->aboutToShow();
    EXPECT_TRUE(create->isEnabled());
    QStringList shown;
    // The address of the local list identifies the observer. The callback writes to that list by
    // reference, so the observer is removed before the list goes out of scope.
    NotificationCenter::defaultCenter().addObserver(&shown,
        BRWNotificationNames::BRWShowSourceListItemNotification, nullptr,
        [&shown](const Notification &note) { shown.append(note.userInfo["identifier"].toString()); });
    const int count = orders.allOrders().size();
    // Both answers must leave the order count unchanged. Only the second may ask for the Suppliers
    // page, so one entry in shown after both passes proves that "Cancel" led nowhere.
    for (const int answer : { 1, 0 }) { // "Cancel", then "Show Suppliers"
        alerts.clear();
        alertAnswer = answer;
        create->trigger();
        EXPECT_EQ(orders.allOrders().size(), count);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.first().contains(QStringLiteral("Suppliers page")))
            << alerts.first().toStdString();
    }
    EXPECT_EQ(shown, QStringList { QStringLiteral("suppliers") });
    NotificationCenter::defaultCenter().removeObserver(&shown);
}

// Esc or the close box on the "Delivered" question cancels: the order stays pending, no stock
// and no undo step are made.
TEST_F(OrdersTest, DismissingTheDeliveredQuestionLeavesTheOrderPending)
{
    BRWOrdersInsetViewController editor(nullptr);
    const Value saaz = showBetaOrderWithAHop(editor);
    // Adding the hop has already left an undo step, so the name is compared with this one and not
    // with an empty string.
    const QString undoName = undo->undoActionName();
    // Answers with the alert's own cancel button instead of a fixed index, so the test does not
    // depend on where that button stands.
    AlertService::installPresenter([](const AlertService::Alert &alert) { return alert.cancelButton; });
    editor.markDelivered();
    EXPECT_TRUE(BRWOrders::sharedInstance().itemWithUUID(betaOrder)["DeliveryDate"].isNull());
    EXPECT_TRUE(BRWInventory::sharedInstance().itemWithUUID(saaz["UUID"].toString()).isNull());
    EXPECT_EQ(undo->undoActionName(), undoName);
    EXPECT_TRUE(editor.deliveredButton->isEnabled());
}

TEST_F(OrdersTest, EditorAddsItemsOnceAndReceivesADeliveredOrder)
{
    auto &fermentables = BRWFermentables::sharedInstance();
    // Pale is created before Crystal and the hop is added before the fermentables, so the sorted
    // list expected below differs from both creation and adding order.
    const Value pale = makeItem(fermentables, { { "Ingredient", "Pale" }, { "Color", "3.000000" } });
    makeItem(fermentables, { { "Ingredient", "Crystal" }, { "Color", "60.000000" } });
    makeItem(BRWHops::sharedInstance(), { { "Variety", "Saaz" }, { "Alpha", "3.500000" } });

    BRWOrdersInsetViewController editor(nullptr);
    editor.setModelClass(&BRWOrders::sharedInstance());
    NotificationCenter::defaultCenter().post(
        QStringLiteral("ItemSelected"), nullptr, Value::dictionary({ { "UUID", betaOrder } }));
    editor.addIndividualItemOfType(QStringLiteral("Hop"));
    editor.addIndividualItemOfType(QStringLiteral("Fermentable"));
    editor.addIndividualItemOfType(QStringLiteral("Fermentable"));
    editor.addIndividualItemOfType(QStringLiteral("Fermentable")); // none left: nothing added
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Add Order Item"));
    const Value items = editor.item()["OrderItems"];
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(names(items, "Name"), (QStringList { "Crystal", "Pale", "Saaz" })) << "by type, then by name";
    // An ingredient already on the order is no longer offered, which is why the third call for a
    // fermentable found nothing.
    EXPECT_TRUE(editor.optionsOfType(QStringLiteral("Fermentable")).empty());

    editor.selectRows({ 1 }); // Pale
    // Reads the order from the store again on each call and finds the item by its ingredient, so
    // the result does not depend on the editor's copy or on row order. Gives an empty string if
    // Pale is not on the order.
    const auto storedAmount = [&] {
        const Value stored = BRWOrders::sharedInstance().itemWithUUID(betaOrder);
        for (int i = 0; i < stored["OrderItems"].size(); ++i)
            if (stored["OrderItems"][i]["IngredientUUID"].toString() == pale["UUID"].toString())
                return stored["OrderItems"][i]["Amount"].toString();
        return QString();
    };
    // The first text is accepted and stored in grams with six decimals. The negative amount and
    // the word are refused, so 5000.000000 has to survive both.
    for (const char *typed : { "5000 g", "-5 g", "lots" }) {
        editor.amountTextField->setText(QString::fromUtf8(typed));
        // QLineEdit's setText clears the modified flag, so it is set afterwards, as typing would
        // leave it, and before editingFinished.
        editor.amountTextField->setModified(true);
        emit editor.amountTextField->editingFinished();
        EXPECT_EQ(storedAmount(), QStringLiteral("5000.000000")) << typed;
    }
    const double amount = 5000;
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Item"));

    alertAnswer = 0; // "Add"
    editor.markDelivered();
    EXPECT_FALSE(BRWOrders::sharedInstance().itemWithUUID(betaOrder)["DeliveryDate"].isNull());
    EXPECT_FALSE(editor.deliveredButton->isEnabled());
    const Value stocked = BRWInventory::sharedInstance().itemWithUUID(pale["UUID"].toString());
    ASSERT_FALSE(stocked.isNull());
    EXPECT_DOUBLE_EQ(NumberText::toDouble(stocked["AmountInStock"].toString()), amount);
    // Delivery marks the items whose amount was left untouched as well, not just Pale.
    const Value delivered = BRWOrders::sharedInstance().itemWithUUID(betaOrder)["OrderItems"];
    for (int i = 0; i < delivered.size(); ++i)
        EXPECT_EQ(delivered[i]["Status"].toString(), QStringLiteral("Delivered"));
    editor.markDelivered(); // already delivered: nothing more reaches the inventory
    EXPECT_EQ(BRWInventory::sharedInstance().itemWithUUID(pale["UUID"].toString())["Batches"].size(), 1);
    EXPECT_EQ(
        BRWInventory::sharedInstance().itemWithUUID(pale["UUID"].toString())["AmountInStock"].toString(),
        QStringLiteral("5000.000000"));
}

// Delivery is one step, "Deliver Order": undoing it undoes the stock and the delivered state
// together, so delivering again gives the stock once.
TEST_F(OrdersTest, DeliverUndoDeliverGivesTheStockOnce)
{
    BRWOrdersInsetViewController editor(nullptr);
    const Value saaz = showBetaOrderWithAHop(editor);
    editor.selectRows({ 0 });
    editor.amountTextField->setText(QStringLiteral("100 g"));
    editor.amountTextField->setModified(true);
    emit editor.amountTextField->editingFinished();
    alertAnswer = 0; // "Add"
    auto &inventory = BRWInventory::sharedInstance();
    // Looks the hop up again on each call, so the count follows the delivery and the undo instead
    // of a value taken earlier.
    const auto lots = [&] { return inventory.itemWithUUID(saaz["UUID"].toString())["Batches"].size(); };

    editor.markDelivered();
    EXPECT_EQ(lots(), 1);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Deliver Order"));
    // A single undo has to take back both the stock and the DeliveryDate. Were they separate
    // steps, one of the checks below would fail.
    undo->undo();
    EXPECT_EQ(lots(), 0);
    EXPECT_TRUE(BRWOrders::sharedInstance().itemWithUUID(betaOrder)["DeliveryDate"].isNull());
    EXPECT_TRUE(editor.deliveredButton->isEnabled()) << "the editor shows the undone order";
    EXPECT_FALSE(context->hasChanges()) << "the undo is saved at once";

    editor.markDelivered();
    EXPECT_EQ(lots(), 1);
    // Stock left over from the first delivery would make this 200.
    EXPECT_EQ(inventory.itemWithUUID(saaz["UUID"].toString())["AmountInStock"].toString(),
        QStringLiteral("100.000000"));
}

// The add menu is the add button's popup: showing the editor or storing an edit never opens it.
TEST_F(OrdersTest, TheAddMenuOpensOnlyOnItsButton)
{
    makeItem(BRWHops::sharedInstance(), { { "Variety", "Saaz" } });
    BRWOrdersInsetViewController editor(nullptr);
    editor.setModelClass(&BRWOrders::sharedInstance());
    // The other tests here use the editor without showing it. This one needs it on screen, since
    // showing it is one of the things that must not open the menu.
    editor.show();
    NotificationCenter::defaultCenter().post(
        QStringLiteral("ItemSelected"), nullptr, Value::dictionary({ { "UUID", betaOrder } }));
    editor.addIndividualItemOfType(QStringLiteral("Hop"));
    editor.nameTextField->setText(QStringLiteral("Spring"));
    editor.nameTextField->setModified(true);
    emit editor.nameTextField->editingFinished();
    // A null UUID empties the editor, and the next post fills it again, so the menu is checked
    // after a reload too.
    NotificationCenter::defaultCenter().post(
        QStringLiteral("ItemSelected"), nullptr, Value::dictionary({ { "UUID", Value() } }));
    NotificationCenter::defaultCenter().post(
        QStringLiteral("ItemSelected"), nullptr, Value::dictionary({ { "UUID", betaOrder } }));
    EXPECT_FALSE(editor.addMenu()->isVisible());
    // Confirms that the name was really stored, so the edit whose side effect is tested did take
    // place.
    EXPECT_EQ(
        BRWOrders::sharedInstance().itemWithUUID(betaOrder)["Name"].toString(), QStringLiteral("Spring"));
}
