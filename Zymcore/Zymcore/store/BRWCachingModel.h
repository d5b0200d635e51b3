// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "store/BRWSummary.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

class BRWCachingModelDataStoreImportOperation;
class BRWEntity;
class StoreContext;
class UndoManager;

// The abstract base of the ten library singletons (BRWFermentables ... BRWOrders). A library keeps
// the items of one entity class and hands them out only as item dictionaries with capitalised
// keys; callers change a copy and hand it back whole. Each change made for the user is one named
// undo group on the main context's undo manager, followed by a save. Despite its name it caches
// nothing: every call reads the store.
//
// A library declares entityClass() (the entity class name), prepareNewItem() (its new-item
// defaults) and sets its name key in its constructor; everything else is inherited.
// An identity ("UUID") that matches no entity, or several, counts as not found everywhere.
class BRWCachingModel
{
public:
    static constexpr long long NotFound = 0x7fffffffffffffffLL;

    BRWCachingModel() = default;
    virtual ~BRWCachingModel() = default;
    BRWCachingModel(const BRWCachingModel &) = delete;
    BRWCachingModel &operator=(const BRWCachingModel &) = delete;

    // Abstract: raise InternalInconsistencyException unless overridden.
    virtual QString entityClass() const;
    virtual void prepareNewItem(Value &item);

    virtual Value itemWithUUID(const QString &uuid);
    virtual Value itemWithUUID(const QString &uuid, StoreContext *context);
    virtual Value createItem();
    virtual Value duplicateItemWithUUID(const QString &uuid);
    // Stores the item when it differs from the stored one; the item itself gets the new
    // "DateLastModified".
    virtual void updateItem(const Value &item);
    // The list's delete. Elements: item dictionaries or UUID texts. Ingredients take their order
    // items with them; suppliers leave their orders, which keep the supplier's name.
    virtual void removeItems(const Value &items);
    virtual void removeItems(const std::vector<BRWSummary> &items);
    // Removes one item; an ingredient takes its order items and a supplier its orders with it.
    virtual void removeItemWithUUID(const QString &uuid);

    virtual std::vector<BRWSummary> summariesforAllItems();
    virtual Value allItems();
    // Only the tests call this so far: no window, import or exchange uses it yet.
    virtual Value firstIngredient();
    // Only the tests and benchmarks call this: the imports match names through BRWIngredientNameIndex.
    Value ingredientWithNameMostSimilarToString(const QString &text, const Value &keysAndValues = Value());
    // Letter-pair scoring (an exact equal text scores 1.1; the first of equal scores wins);
    // -1 for an empty array, NotFound for a null one.
    static long long indexOfMostSimilarObjectToString(
        const QString &text, const Value &array, const QString &key);

    void addItemsFromArray(const Value &items);
    // addItemsFromArray without its save, for a caller that fills several libraries and saves
    // them together: the number of items stored. When given, storedItems gets the dictionary form
    // of each item as stored. Into the given context (a store being made, on its own thread)
    // instead of the main one when there is one.
    int storeItemsFromArray(const Value &items, Value *storedItems = nullptr, StoreContext *into = nullptr);
    std::shared_ptr<BRWCachingModelDataStoreImportOperation> importOperationForDictionary(
        const Value &library);

    QString nameKeyInRecords() const;
    void setNameKeyInRecords(const QString &key);

    // The whole-library operations of the sync exchange: no save, no undo group.
    Value mostRecentDLMUsingContext(StoreContext *context);
    Value dictionaryRepresentationUsingContext(StoreContext *context);
    void updateWithDictionaryRepresentation(const Value &library, StoreContext *context);

protected:
    // The one entity with that identity in the context (main when null), or null.
    BRWEntity *entityWithUUID(const QString &uuid, StoreContext *context = nullptr);
    StoreContext *mainContext() const;
    UndoManager *undoManager() const;
    void saveStore() const;
    // What becomes of a removed supplier's orders.
    enum class SupplierOrders { Keep, Remove };
    // The clean-ups that go with removing one entity, inside the caller's undo group: an
    // ingredient's order items go; a supplier's orders go or stay with its name. Then the entity
    // is deleted.
    void removeEntity(BRWEntity *entity, SupplierOrders orders);
    static QString localized(const char *key);

private:
    void removeIdentities(const QStringList &uuids);

    mutable QMutex m_mutex;
    QString m_nameKeyInRecords;
};
