// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The inventory (BRWInventoryItem, name key "Ingredient"): one item per library ingredient in
// stock, under that ingredient's own "UUID", holding its lots ("Batches"). Items are made for an
// ingredient with createItemForIngredient(), never with createItem(); delivered orders come in as
// new lots.
class BRWInventory : public BRWCachingModel
{
public:
    static BRWInventory &sharedInstance();
    BRWInventory();

    QString entityClass() const override { return QStringLiteral("BRWInventoryEntity"); }
    // Refused: raises InternalInconsistencyException.
    Value createItem() override;
    // Answers null and stores nothing.
    Value duplicateItemWithUUID(const QString &uuid) override;

    // The inventory item of a library ingredient (name and uuid as in its summary), stored in
    // one undo group "Add Item".
    Value createItemForIngredient(const BRWSummary &ingredient, const QString &type);
    Value createItemForIngredient(const BRWSummary &ingredient)
    {
        return createItemForIngredient(ingredient, QStringLiteral("Fermentable"));
    }
    // A new lot, first in the item's list; a deep copy of it, or null for an unknown item.
    Value addBatchToItemWithUUID(const QString &uuid);
    // Only the tests call these two so far: the inventory editor stores an item with its lots whole.
    Value allBatchesForItemWithUUID(const QString &uuid);
    void updateBatches(Value &batches, const QString &uuid);
    // Takes the lots at those rows (ascending) out of the shown item, which changes in place (its
    // amount in stock summed again and stamped as modified). Stores the item as one undo step
    // "Remove Batch" and saves when exactly one stored item has its "UUID"; false, storing
    // nothing, when not (removed or doubled elsewhere).
    bool removeLotsFromItem(Value item, const QList<int> &rows);
    // An item's "AmountInStock": the sum of its lots' (whole packs for a yeast).
    static void recalculateAmountInStock(Value item);
    std::vector<BRWSummary> summariesforAllItemsOfIngredientType(const QString &type);
    Value allItemsOfIngredientType(const QString &type);
    // itemWithUUID for many identities in one read of the inventory: a dictionary from each
    // identity that exactly one item holds to a mutable copy of that item.
    Value itemsWithUUIDs(const QStringList &uuids);
    // Deletes lots of (almost) nothing and the items left empty; saves only when it deleted.
    // Only the tests call this so far: no window, import or exchange uses it yet.
    void removeItemsWithNoBatches();

    // Receiving a delivered order: each order item becomes a new lot, as one undo step "Deliver
    // Order" (nested in the caller's group when one is open) and one save. An order that is
    // delivered already, as given or as stored, adds nothing: answers false.
    bool addOrderToInventory(const Value &order);
    Value createItemForIngredientWithoutUndo(const BRWSummary &ingredient, const QString &type);
    Value addOrderItem(const Value &orderItem, const QString &orderName, const QString &uuid);

    // The library that keeps ingredients of the type, or null for an unknown type.
    static BRWCachingModel *libraryForIngredientType(const QString &type);

private:
    void prepareNewItem(Value &item) override;
    Value itemForIngredient(const BRWSummary &ingredient, const QString &type);
    BRWEntity *firstItemWithUUID(const QString &uuid);
    void insertLotFirst(BRWEntity *item, const Value &lot);
};
