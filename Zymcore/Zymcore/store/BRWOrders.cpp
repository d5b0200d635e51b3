// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOrders.h"

#include "platform/StoreContext.h"
#include "store/BRWEntity.h"
#include "store/EasyFetching.h"

BRWOrders &BRWOrders::sharedInstance()
{
    static BRWOrders *instance = new BRWOrders();
    return *instance;
}

BRWOrders::BRWOrders()
{
    setNameKeyInRecords(QStringLiteral("Name"));
}

void BRWOrders::prepareNewItem(Value &item)
{
    item.set(QStringLiteral("Name"), Value(localized("New Order")));
    item.set(QStringLiteral("OrderDate"), Value::now());
    item.set(QStringLiteral("Notes"), Value(QString("")));
    item.set(QStringLiteral("SupplierUUID"), Value(QString("")));
    item.set(QStringLiteral("OrderItems"), Value::array());
}

void BRWOrders::removeOrderItemsForIngredientWithUUID(const QString &uuid)
{
    const auto orderItems = EasyFetching::objectsMatchingKey(QStringLiteral("BRWOrderItemEntity"),
                                                             QStringLiteral("ingredientUuid"), Value(uuid));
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
    for (BRWEntity *order : EasyFetching::objectsInContext(context, entityClass(), QStringLiteral("supplierUuid"), Value(uuid))) {
        order->setValue(QStringLiteral("supplierName"), Value(name));
        order->setDateLastModified(Value::now());
    }
}

void BRWOrders::removeOrdersForSupplierUUID(const QString &uuid)
{
    const auto orders = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("supplierUuid"), Value(uuid));
    for (BRWEntity *order : orders)
        order->context()->deleteObject(order);
}
