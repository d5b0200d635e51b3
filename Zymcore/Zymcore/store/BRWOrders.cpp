// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOrders.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/StoreContext.h"
#include "store/BRWEntity.h"
#include "store/BRWInventory.h"
#include "store/BRWUndoGroup.h"
#include "store/EasyFetching.h"

BRWOrders &BRWOrders::sharedInstance()
{
    static BRWOrders *instance = new BRWOrders();
    return *instance;
}

BRWOrders::BRWOrders()
{
    setNameKeyInRecords(BRWRecordKeys::Name);
}

void BRWOrders::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::Name, Value(localized("New Order")));
    item.set(BRWRecordKeys::OrderDate, Value::now());
    item.set(BRWRecordKeys::Notes, Value(QString("")));
    item.set(BRWRecordKeys::SupplierUUID, Value(QString("")));
    item.set(BRWRecordKeys::OrderItems, Value::array());
}

void BRWOrders::removeOrderItemsForIngredientWithUUID(const QString &uuid)
{
    const auto orderItems = EasyFetching::objectsMatchingKey(
        QStringLiteral("BRWOrderItemEntity"), QStringLiteral("ingredientUuid"), Value(uuid));
    for (BRWEntity *orderItem : orderItems) {
        if (BRWEntity *order = orderItem->parent(QStringLiteral("order"))) {
            order->removeRelatedObject(QStringLiteral("items"), orderItem);
            order->setDateLastModified(Value::now());
        }
        orderItem->context()->deleteObject(orderItem);
    }
}

void BRWOrders::keepOrdersOfRemovedSupplier(const QString &uuid, const QString &name, StoreContext *context)
{
    for (BRWEntity *order :
        EasyFetching::objectsInContext(context, entityClass(), QStringLiteral("supplierUuid"), Value(uuid))) {
        order->setValue(QStringLiteral("supplierName"), Value(name));
        order->setDateLastModified(Value::now());
    }
}

void BRWOrders::removeOrdersForSupplierUUID(const QString &uuid)
{
    const auto orders
        = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("supplierUuid"), Value(uuid));
    for (BRWEntity *order : orders)
        order->context()->deleteObject(order);
}

bool BRWOrders::isOrderPending(const QString &uuid)
{
    const Value stored = itemWithUUID(uuid);
    return !stored.isNull() && stored[BRWRecordKeys::DeliveryDate].isNull();
}

bool BRWOrders::markOrderDelivered(const QString &uuid, bool addToInventory)
{
    if (!isOrderPending(uuid))
        return false;
    const Value stored = itemWithUUID(uuid);
    Value delivered = stored.duplicate().mutableCopy();
    const Value now = Value::now();
    Value orderItems = delivered[BRWRecordKeys::OrderItems];
    for (int i = 0; i < orderItems.size(); ++i) {
        Value orderItem = orderItems[i];
        orderItem.set(BRWRecordKeys::Status, BRWRecordKeys::Delivered);
        orderItem.set(BRWRecordKeys::DateLastModified, now);
    }
    delivered.set(BRWRecordKeys::DeliveryDate, now);
    {
        // The inventory's own group nests in this one: the stock and the delivered state are
        // undone together.
        BRWUndoGroup group(mainContext() ? mainContext()->undoManager() : nullptr);
        group.setActionName(localized("Deliver Order"));
        if (addToInventory)
            BRWInventory::sharedInstance().addOrderToInventory(stored);
        updateOrder(delivered);
    }
    return true;
}
