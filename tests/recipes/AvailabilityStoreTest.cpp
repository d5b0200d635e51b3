// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStoreFixture.h"

#include "recipes/BRWAvailabilitiesEngine.h"
#include "store/BRWInventory.h"

namespace
{

using AvailabilityOnTheStore = RecipeStoreTest;

const char *kMalt = "A1000000-0000-4000-8000-000000000001";

Value lot(const char *uuid, const char *stock, double expires)
{
    return Value::dictionary({ { "UUID", uuid }, { "BatchName", uuid }, { "IngredientType", "Fermentable" },
        { "AmountInStock", stock }, { "Cost", "5" }, { "Extract", "80" }, { "Color", "3" },
        { "DeliveredOn", Value::date(700000000) }, { "ExpiresOn", Value::date(expires) } });
}

QStringList lotStock(const Value &item)
{
    QStringList out;
    for (const Value &l : item["Batches"].items())
        out << l["UUID"].toString() + "=" + QString::number(l["AmountInStock"].doubleValue());
    return out;
}

} // namespace

TEST_F(AvailabilityOnTheStore, OneUndoRestoresStockAndBatchTogether)
{
    BRWInventory &inventory = BRWInventory::sharedInstance();
    Value item = inventory.createItemForIngredient(BRWSummary("Pale Malt", kMalt, 0), "Fermentable");
    item.set("Batches",
        Value::array({ lot("B0000000-0000-4000-8000-00000000000B", "400", 900000000),
            lot("B0000000-0000-4000-8000-00000000000A", "300", 800000000) }));
    inventory.updateItem(item);
    const QStringList before = lotStock(inventory.itemWithUUID(kMalt));
    ASSERT_EQ(before.size(), 2);

    const QString recipe = storedRecipe("Pale Ale")["UUID"].toString();
    Value batch = batchCreation.addBatchToRecipeWithUUID(recipe);
    batch["ModifiedRecipe"].set("FermentableIngredients",
        Value::array({ Value::dictionary({ { "UUID", kMalt }, { "Amount", "500" } }) }));
    recipes.updateBatch(batch);
    batch = recipes.batchWithUUID(batch["UUID"].toString());

    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    engine.setBatch(batch);
    engine.recalculateAvailabilitiesWithAdvisories(nullptr);
    EXPECT_EQ(
        engine.availabilityOfIngredientInRecipeAtIndex(0, "FermentableIngredients"), BRWIngredientAvailable);
    undo().removeAllActions();

    engine.adjustInventoryForBatchAndSave();
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), "Adjust Inventory");
    EXPECT_EQ(
        lotStock(inventory.itemWithUUID(kMalt)), QStringList({ "B0000000-0000-4000-8000-00000000000B=200" }));
    EXPECT_EQ(recipes.batchWithUUID(batch["UUID"].toString())["AdjustedInventory"].toString(), "1");

    undo().undo();
    EXPECT_EQ(lotStock(inventory.itemWithUUID(kMalt)), before);
    const Value restored = recipes.batchWithUUID(batch["UUID"].toString());
    EXPECT_EQ(restored["AdjustedInventory"].toString(), "0");
    EXPECT_EQ(restored["ModifiedRecipe"]["FermentableIngredients"][0]["IngredientDeducted"].toString(), "0");
}
