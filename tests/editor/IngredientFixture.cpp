// SPDX-License-Identifier: GPL-3.0-or-later
#include "IngredientFixture.h"

#include "editor/BRWIngredientCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "platform/UserDefaults.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWYeasts.h"

#include <QLineEdit>

// Extends the editor fixture with fixed unit settings, emptied libraries, and helpers that build
// ingredients through the same library and inventory objects the program uses. A list key such as
// "HopIngredients" picks the library for an item and also finds the matching cell in an editor.
// The base SetUp must come first, because it resets the defaults and would discard the units set
// here.
void IngredientFixture::SetUp()
{
    EditorFixture::SetUp();
    UserDefaults::standard().set(QStringLiteral("Units"), Value(2));
    UserDefaults::standard().set(QStringLiteral("HopUnits"), Value(2));
    // Each test makes the library items it needs and no others.
    for (BRWCachingModel *library :
        std::initializer_list<BRWCachingModel *> { &BRWFermentables::sharedInstance(),
            &BRWHops::sharedInstance(), &BRWOtherIngredients::sharedInstance(), &BRWYeasts::sharedInstance(),
            &BRWInventory::sharedInstance() }) {
        const Value items = library->allItems();
        // The libraries are singletons, so they are emptied explicitly; one with nothing in it is
        // skipped.
        if (items.isArray() && !items.isEmpty())
            library->removeItems(items);
    }
}

Value IngredientFixture::libraryItem(const QString &listKey, const Value &keys)
{
    // Yeast is the fallback: a key that matches none of the three names below ends up in this
    // library.
    BRWCachingModel *library = &BRWYeasts::sharedInstance();
    if (listKey == QLatin1String("FermentableIngredients"))
        library = &BRWFermentables::sharedInstance();
    else if (listKey == QLatin1String("HopIngredients"))
        library = &BRWHops::sharedInstance();
    else if (listKey == QLatin1String("OtherIngredients"))
        library = &BRWOtherIngredients::sharedInstance();
    // The given keys are written to a copy, which reaches the library only through updateItem. The
    // item is then read back, so the caller gets what was stored.
    Value item = library->createItem().mutableCopy();
    for (const QString &key : keys.keys())
        item.set(key, keys[key]);
    library->updateItem(item);
    return library->itemWithUUID(item["UUID"].toString());
}

void IngredientFixture::stock(const QString &uuid, const QString &type, const Value &lots)
{
    BRWInventory &inventory = BRWInventory::sharedInstance();
    // The inventory item has to exist before lots can be added under the ingredient's identifier.
    inventory.createItemForIngredient(BRWSummary(QStringLiteral("Stock"), uuid, 0), type);
    Value batches = Value::array();
    for (const Value &keys : lots.items()) {
        Value lot = inventory.addBatchToItemWithUUID(uuid).mutableCopy();
        for (const QString &key : keys.keys())
            lot.set(key, keys[key]);
        batches.append(lot);
    }
    // Lots added one by one are all held; the keys given are written over them.
    Value stored = inventory.allBatchesForItemWithUUID(uuid).mutableCopy();
    // Lots are matched by position, so the first keys given go to the first stored lot; the
    // shorter list sets the end.
    for (int i = 0; i < stored.size() && i < batches.size(); ++i)
        for (const QString &key : lots[i].keys())
            stored[i].set(key, lots[i][key]);
    inventory.updateBatches(stored, uuid);
}

BRWIngredientCellController *IngredientFixture::cell(
    BRWItemEditorDetailViewController &editor, const QString &listKey)
{
    // Gives null when no cell has the key, so callers check the result before using it.
    for (auto *found : editor.findChildren<BRWIngredientCellController *>())
        if (found->keyName() == listKey)
            return found;
    return nullptr;
}
