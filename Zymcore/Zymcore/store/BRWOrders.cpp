// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOrders.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "store/BRWEntity.h"
#include "store/BRWEntityFields.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWStoreSeams.h"
#include "store/BRWUndoGroup.h"
#include "store/EasyFetching.h"

namespace
{

// Creates, lists, delivers and deletes orders and their items. The creating methods and the
// removal of a single item find an entity by identity, change it within a BRWUndoGroup and call
// saveStore() once the group's scope has ended. Changes to items also stamp the owning order.
// Delivery works differently: it edits a copy of the order's dictionary and stores that through
// updateOrder().
const QString orderItemEntity = QStringLiteral("BRWOrderItemEntity");

// When several objects match, the first one found is used. Null means no match, which the callers
// answer with a null value or false.
BRWEntity *firstMatch(const QString &entityClass, const QString &key, const QString &value)
{
    const auto found = EasyFetching::objectsMatchingKey(entityClass, key, Value(value));
    return found.empty() ? nullptr : found.front();
}

// Both dates come from one reading of the clock, so they are equal. There is no delivery date,
// which makes the new order pending.
Value newOrderDictionary(const QString &supplierUUID, const QString &name)
{
    const Value now = Value::now();
    return Value::dictionary(
        { { BRWRecordKeys::Name, name }, { BRWRecordKeys::UUID, BRWStoreSeams::newUUID() },
            { BRWRecordKeys::DateLastModified, now }, { BRWRecordKeys::OrderDate, now },
            { BRWRecordKeys::Notes, QString("") }, { BRWRecordKeys::SupplierUUID, supplierUUID } });
}

} // namespace

// The instance is created on first use and never deleted, so no destructor runs for it at program
// exit.
BRWOrders &BRWOrders::sharedInstance()
{
    static BRWOrders *instance = new BRWOrders();
    return *instance;
}

BRWOrders::BRWOrders()
{
    setNameKeyInRecords(BRWRecordKeys::Name);
}

// Leaves the supplier identity empty and sets no delivery date, so the record starts as a pending
// order without a supplier.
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
    const auto orderItems
        = EasyFetching::objectsMatchingKey(orderItemEntity, QStringLiteral("ingredientUuid"), Value(uuid));
    // The loop walks its own list of matches, so detaching and deleting items does not disturb it.
    // An item without an order is deleted too.
    for (BRWEntity *orderItem : orderItems) {
        if (BRWEntity *order = orderItem->parent(QStringLiteral("order"))) {
            // The item leaves the relation while it still exists, so the order is not left holding
            // a deleted object.
            order->removeRelatedObject(QStringLiteral("items"), orderItem);
            order->setDateLastModified(Value::now());
        }
        orderItem->context()->deleteObject(orderItem);
    }
}

// Searches the context it is given, unlike the neighbouring clean-ups. The orders keep their
// supplier identity, and BRWOrderEntity retains the name when a later dictionary does not carry
// it.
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
    // The missing delivery date is the only test; the status of the order's items plays no part.
    return !stored.isNull() && stored[BRWRecordKeys::DeliveryDate].isNull();
}

bool BRWOrders::markOrderDelivered(const QString &uuid, bool addToInventory)
{
    // Asks the store, not the caller's copy, so a repeated call finds the delivery date and stops
    // before adding stock again.
    if (!isOrderPending(uuid))
        return false;
    const Value stored = itemWithUUID(uuid);
    // A deep copy, because addOrderToInventory() below is given the order as it was before
    // delivery, while this copy is turned into the delivered one.
    Value delivered = stored.duplicate().mutableCopy();
    const Value now = Value::now();
    Value orderItems = delivered[BRWRecordKeys::OrderItems];
    for (int i = 0; i < orderItems.size(); ++i) {
        // Nothing writes the item back into its array, so the changes below rely on this value
        // sharing its dictionary with the one inside delivered.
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

std::vector<BRWSummary> BRWOrders::summariesforAllItems()
{
    std::vector<BRWSummary> summaries;
    for (BRWEntity *order : EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name"))) {
        // A nameless order is listed with an empty name; listing it leaves the record as it is.
        const QString name = order->name();
        summaries.emplace_back(name.isNull() ? QStringLiteral("") : name, order->uuid(),
            static_cast<long long>(order->children(QStringLiteral("items")).size()));
    }
    return summaries;
}

Value BRWOrders::allOrdersForSupplierWithUUID(const QString &uuid)
{
    const auto orders
        = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("supplierUuid"), Value(uuid));
    if (orders.empty())
        return {};
    return EasyFetching::dictionaryRepresentationOfEntityArray(orders);
}

Value BRWOrders::createOrderForSupplierWithUUID(const QString &uuid)
{
    BRWEntity *supplier = firstMatch(QStringLiteral("BRWSupplierEntity"), QStringLiteral("uuid"), uuid);
    if (!supplier)
        return {};
    StoreContext *context = supplier->context();
    Value order = newOrderDictionary(supplier->uuid(), localized("New Order"));
    {
        BRWUndoGroup group(context->undoManager());
        context->insert<BRWEntity>(entityClass())->updateWithDictionaryRepresentation(order, context);
        group.setActionName(localized("Add Order"));
    }
    saveStore();
    // This is the dictionary the entity was filled from, not one read back, so it has no order
    // items key, which the entity's own dictionary would have.
    return order.duplicate();
}

// Builds the dictionary without storing anything; attachOrderItem() does that. The analysis values
// are taken from the library now: colour and extract for a fermentable, alpha and a "Whole" form
// for a hop, none for other types. A value the library lacks becomes "0". No cost is set, so the
// stored item gets the entity's default of "0.0".
Value BRWOrders::newOrderItem(
    const QString &ingredientUUID, const QString &ingredientType, const Value &amount)
{
    Value item = Value::dictionary();
    item.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
    item.set(BRWRecordKeys::DateLastModified, Value::now());
    item.set(BRWRecordKeys::Status, Value(QStringLiteral("OnOrder")));
    if (ingredientType == QLatin1String("Fermentable")) {
        const Value fermentable = BRWFermentables::sharedInstance().itemWithUUID(ingredientUUID);
        for (const QString &key : { BRWRecordKeys::Color, BRWRecordKeys::Extract }) {
            const Value v = fermentable[key];
            item.set(key, v.isNull() ? Value(QStringLiteral("0")) : v);
        }
    } else if (ingredientType == QLatin1String("Hop")) {
        const Value alpha = BRWHops::sharedInstance().itemWithUUID(ingredientUUID)[BRWRecordKeys::Alpha];
        item.set(BRWRecordKeys::Alpha, alpha.isNull() ? Value(QStringLiteral("0")) : alpha);
        item.set(BRWRecordKeys::Form, Value(QStringLiteral("Whole")));
    }
    item.set(BRWRecordKeys::IngredientUUID, Value(ingredientUUID));
    item.set(BRWRecordKeys::IngredientType, Value(ingredientType));
    item.set(BRWRecordKeys::Amount, amount);
    return item;
}

// The item goes into the order's own context, so that both ends of the relation belong to the same
// one. Opening the undo group, stamping the order and saving are left to the caller.
void BRWOrders::attachOrderItem(BRWEntity *order, const Value &orderItem)
{
    StoreContext *context = order->context();
    auto *entity = context->insert<BRWEntity>(orderItemEntity);
    entity->updateWithDictionaryRepresentation(orderItem, context);
    // The link has to be made here, since the item's update from a dictionary does not set it.
    entity->setRelatedObject(QStringLiteral("order"), order);
}

// The order and its items are created in one group, so a single undo takes back all of them.
Value BRWOrders::createOrderForSupplierWithUUID(const QString &uuid, const Value &ingredients)
{
    BRWEntity *supplier = firstMatch(QStringLiteral("BRWSupplierEntity"), QStringLiteral("uuid"), uuid);
    if (!supplier)
        return {};
    StoreContext *context = supplier->context();
    BRWEntity *order = nullptr;
    {
        BRWUndoGroup group(context->undoManager());
        order = context->insert<BRWEntity>(entityClass());
        order->updateWithDictionaryRepresentation(
            newOrderDictionary(supplier->uuid(), localized("New Order")), context);
        // Anything but an array gives an order without items, and an entry that is not a
        // dictionary is skipped.
        for (const Value &entry : ingredients.isArray() ? ingredients.items() : Value::Array()) {
            if (!entry.isDictionary())
                continue;
            Value amount = entry[BRWRecordKeys::Amount];
            if (!amount.isString() && !amount.isNumber())
                amount = Value(QStringLiteral("0"));
            // The entry's identity is that of the ingredient; the order item gets a new one of its
            // own.
            attachOrderItem(order,
                newOrderItem(entry[BRWRecordKeys::UUID].toString(),
                    entry[BRWRecordKeys::IngredientType].toString(), amount));
        }
        order->setDateLastModified(Value::now());
        group.setActionName(localized("Create Order"));
    }
    saveStore();
    // Read from the entity after the items are attached, so the answer includes them.
    return order->dictionaryRepresentation();
}

Value BRWOrders::createOrderItemForOrderWithUUID(
    const QString &orderUUID, const QString &ingredientUUID, const QString &ingredientType)
{
    BRWEntity *order = firstMatch(entityClass(), QStringLiteral("uuid"), orderUUID);
    if (!order)
        return {};
    // A new item starts with the amount "0".
    const Value item = newOrderItem(ingredientUUID, ingredientType, Value(QStringLiteral("0")));
    {
        BRWUndoGroup group(order->context()->undoManager());
        attachOrderItem(order, item);
        order->setDateLastModified(Value::now());
        group.setActionName(localized("Add Order Item"));
    }
    saveStore();
    // Made before the item was attached, so it lacks the "OrderUUID" that a stored item reports.
    return item.duplicate();
}

Value BRWOrders::orderItemsForOrderWithUUID(const QString &uuid)
{
    BRWEntity *order = firstMatch(entityClass(), QStringLiteral("uuid"), uuid);
    if (!order)
        return {};
    // The sort is descending: "OnOrder" comes after "Delivered" in the alphabet and so is listed
    // first.
    return EasyFetching::dictionaryRepresentationsSortedOnEntityKey(
        QStringLiteral("status"), false, order->children(QStringLiteral("items")));
}

Value BRWOrders::orderItemsForIngredientWithUUID(const QString &uuid)
{
    const auto items
        = EasyFetching::objectsMatchingKey(orderItemEntity, QStringLiteral("ingredientUuid"), Value(uuid));
    if (items.empty())
        return {};
    return EasyFetching::dictionaryRepresentationOfEntityArray(items);
}

// Each amount is read as a float and summed as a double, leaving out items that are not "OnOrder".
// Two items on order with 500 and 250 and a delivered one with 1000 give the text for 750. With
// delivered items only, the total of 0 goes through NumberText like any other and need not be
// spelled as the plain "0" above.
QString BRWOrders::amountOnOrderForIngredientWithUUID(const QString &uuid)
{
    const auto items
        = EasyFetching::objectsMatchingKey(orderItemEntity, QStringLiteral("ingredientUuid"), Value(uuid));
    if (items.empty())
        return QStringLiteral("0");
    double total = 0;
    for (BRWEntity *item : items)
        if (item->stringValue(QStringLiteral("status")) == QLatin1String("OnOrder"))
            total += static_cast<double>(BRWEntityFields::floatOf(item->value(QStringLiteral("amount"))));
    return NumberText::fromDouble(total);
}

bool BRWOrders::removeOrderItemWithUUID(const QString &uuid)
{
    BRWEntity *item = firstMatch(orderItemEntity, QStringLiteral("uuid"), uuid);
    if (!item)
        return false;
    {
        BRWUndoGroup group(item->context()->undoManager());
        // An item without an order is still deleted; there is just nothing to detach it from or to
        // stamp.
        if (BRWEntity *order = item->parent(QStringLiteral("order"))) {
            order->removeRelatedObject(QStringLiteral("items"), item);
            order->setDateLastModified(Value::now());
        }
        item->context()->deleteObject(item);
        group.setActionName(localized("Remove Order Item"));
    }
    saveStore();
    return true;
}
