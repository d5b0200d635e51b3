// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The orders library over BRWOrderEntity (display-name key "Name"), whose order items are
// BRWOrderItemEntity objects. This much serves the clean-ups that go with removing a library
// ingredient or a supplier; they open no undo group and do not save, so they land in the caller's
// group and save.
class BRWOrders : public BRWCachingModel
{
public:
    static BRWOrders &sharedInstance();
    BRWOrders();

    QString entityClass() const override { return QStringLiteral("BRWOrderEntity"); }
    void prepareNewItem(Value &item) override;

    // Every order item of the ingredient (delivered or not) leaves its order, which is stamped
    // with now, and is deleted.
    void removeOrderItemsForIngredientWithUUID(const QString &uuid);
    // Every order of the supplier is deleted, with its order items.
    void removeOrdersForSupplierUUID(const QString &uuid);
    // The orders of a supplier being deleted stay, keeping its name ("SupplierName") to be listed
    // under; each is stamped with now.
    void keepOrdersOfRemovedSupplier(const QString &uuid, const QString &name, StoreContext *context);

    // Summaries in name order, each with its number of order items as children.
    std::vector<BRWSummary> summariesforAllItems() override;
    Value allOrders() { return allItems(); }
    void updateOrder(const Value &order) { updateItem(order); }
    void removeOrderWithUUID(const QString &uuid) { removeItemWithUUID(uuid); }
    // Whether the stored order of the identity waits for its delivery (an unknown order, or one
    // delivered meanwhile by another window or a sync, does not).
    bool isOrderPending(const QString &uuid);
    // Receives a pending order: each order item becomes "Delivered", the order and its items are
    // stamped with now, and, when asked, the items come into the inventory as new lots. All of it
    // is one undo step "Deliver Order" (the stock saved first, then the order), so undoing it takes back the
    // stock with the delivered state and a second delivery after the undo gives the stock once. What is
    // stored decides: an order that is not pending changes nothing and answers false.
    bool markOrderDelivered(const QString &uuid, bool addToInventory);
    // The orders placed with the supplier, or null when there is none.
    Value allOrdersForSupplierWithUUID(const QString &uuid);
    // A new, empty order for a known supplier (a deep copy), or null.
    Value createOrderForSupplierWithUUID(const QString &uuid);

    // Order items.
    Value createOrderItemForOrderWithUUID(
        const QString &orderUUID, const QString &ingredientUUID, const QString &ingredientType);
    // An order of the missing ingredients (BRWRequiredIngredient: "UUID", "IngredientType",
    // "Amount"), or null for an unknown supplier.
    Value createOrderForSupplierWithUUID(const QString &uuid, const Value &ingredients);
    // "OnOrder" items before "Delivered" ones; null for an unknown order.
    Value orderItemsForOrderWithUUID(const QString &uuid);
    Value orderItemsForIngredientWithUUID(const QString &uuid);
    // "%f" of the amount still on order; "0" when no order item names the ingredient.
    QString amountOnOrderForIngredientWithUUID(const QString &uuid);
    // False, with nothing changed, when no stored order item has the identity.
    bool removeOrderItemWithUUID(const QString &uuid);

private:
    // The dictionary of a new order item, with the library's analysis values.
    static Value newOrderItem(
        const QString &ingredientUUID, const QString &ingredientType, const Value &amount);
    void attachOrderItem(BRWEntity *order, const Value &orderItem);
};
