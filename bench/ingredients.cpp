// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the recipe editor's ingredient work: adding a hop through the whole road, one quick
// editor slider step, and allocating stock again after a change in the addition popover.
// Run with QT_QPA_PLATFORM=offscreen.
#include "editor/BRWAdditionStock.h"
#include "editor/BRWHopsQuickEditorViewController.h"
#include "editor/BRWIngredientCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWQETableViewCellView.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{

Value libraryItem(BRWCachingModel &library, const QString &nameKey, const QString &name, const Value &keys)
{
    Value item = library.createItem().mutableCopy();
    item.set(nameKey, name);
    for (const QString &key : keys.keys())
        item.set(key, keys[key]);
    library.updateItem(item);
    return library.itemWithUUID(item["UUID"].toString());
}

// A stored recipe of 30 additions: 10 malts and 20 hops at different times.
QString thirtyAdditionRecipe()
{
    static QString uuid;
    if (!uuid.isEmpty())
        return uuid;
    BRWDefaultsCatalogue::registerApplicationDefaults();
    BRWCoreDataModel::sharedInstance().setDataStorage(BRWDataStorageApplicationSupport);
    const Value malt = libraryItem(BRWFermentables::sharedInstance(), "Ingredient", "Pale",
        Value::dictionary({ { "Color", "3.0" }, { "Extract", "80.0" }, { "IsGrain", "1" } }));
    const Value hop = libraryItem(
        BRWHops::sharedInstance(), "Variety", "Cascade", Value::dictionary({ { "Alpha", "6.0" } }));
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    Value recipe
        = recipes.recipeForUUID(recipes.createRecipeAndAddToGroupWithUUID(QString())["UUID"].toString());
    Value grist = Value::array();
    for (int i = 0; i < 10; ++i) {
        Value addition = malt.mutableCopy();
        addition.set("Amount", Value(QStringLiteral("500.000000")));
        addition.set("When", Value(QStringLiteral("In Mash/Steeped")));
        grist.append(addition);
    }
    Value hops = Value::array();
    for (int i = 0; i < 20; ++i) {
        Value addition = hop.mutableCopy();
        addition.set("Amount", Value(QStringLiteral("10.000000")));
        addition.set("When", Value(QStringLiteral("60 Min From End")));
        addition.set("Minutes", Value(QString::number(60 - i * 3)));
        addition.set("Form", Value(QStringLiteral("Loose Pellet Hops")));
        hops.append(addition);
    }
    recipe.set("FermentableIngredients", grist);
    recipe.set("HopIngredients", hops);
    recipes.updateRecipe(recipe);
    uuid = recipe["UUID"].toString();
    return uuid;
}

BRWIngredientCellController *hopCell(BRWItemEditorDetailViewController &editor)
{
    for (auto *cell : editor.findChildren<BRWIngredientCellController *>())
        if (cell->keyName() == QLatin1String("HopIngredients"))
            return cell;
    return nullptr;
}

// Copy from the library, recalculate, refresh every cell, store.
void BM_AddHopTo30AdditionRecipe(benchmark::State &state)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(thirtyAdditionRecipe());
    BRWIngredientCellController *cell = hopCell(editor);
    for (auto _ : state) {
        cell->addIngredient();
        editor.valueChangedForKey("HopIngredients", "Hops");
        state.PauseTiming();
        Value hops = editor.recipe()["HopIngredients"];
        hops.removeAt(hops.size() - 1);
        editor.valueChangedForKey("HopIngredients", "Hops");
        BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
        state.ResumeTiming();
    }
    editor.removeObservations();
}
BENCHMARK(BM_AddHopTo30AdditionRecipe)->Unit(benchmark::kMillisecond);

// Rescale the hop, recalculate, refresh the row and the statistic.
void BM_HopsQuickEditorSliderStep(benchmark::State &state)
{
    const Value recipe = BRWRecipes::sharedInstance().recipeForUUID(thirtyAdditionRecipe());
    BRWHopsQuickEditorViewController quick(nullptr, recipe, false, "HopIngredients");
    quick.awakeFromNib();
    BRWQETableViewCellView *row = quick.rowView(0);
    int step = 0;
    for (auto _ : state) {
        row->setSliderValue(5 + (step++ % 10));
        quick.sliderValueChanged(0);
    }
}
BENCHMARK(BM_HopsQuickEditorSliderStep)->Unit(benchmark::kMicrosecond);

QString ingredientUUID(int i)
{
    return QStringLiteral("B0000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// 500 inventory items of three lots each, fermentables, hops, others and yeasts in turn.
std::map<QString, Value> benchInventory()
{
    static const char *types[] = { "Fermentable", "Hop", "Other", "Yeast" };
    std::map<QString, Value> inventory;
    for (int i = 0; i < 500; ++i) {
        Value lots = Value::array();
        for (int j = 0; j < 3; ++j)
            lots.append(Value::dictionary(
                { { "UUID", QStringLiteral("L%1-%2").arg(i).arg(j) }, { "AmountInStock", "1000.000000" },
                    { "Cost", "12" }, { "Extract", "80" }, { "Color", "4" }, { "Alpha", "6.5" },
                    { "Form", j == 0 ? "Whole" : "Pellets" }, { "IngredientType", types[i % 4] } }));
        inventory[ingredientUUID(i)] = Value::dictionary({ { "UUID", ingredientUUID(i) },
            { "Ingredient", QStringLiteral("Item %1").arg(i) }, { "IngredientType", types[i % 4] },
            { "AmountInStock", "3000.000000" }, { "Batches", lots } });
    }
    return inventory;
}

// A popover change on one hop of a 30-addition batch: lots allocated again from that addition on,
// availabilities worked out again.
void BM_ReallocateStockAfterPopoverChange(benchmark::State &state)
{
    static const std::map<QString, Value> inventory = benchInventory();
    BRWRecipeServices::reset();
    BRWRecipeServices::current().inventoryItemWithUUID = [](const QString &uuid) {
        auto it = inventory.find(uuid);
        return it == inventory.end() ? Value() : it->second.mutableCopy();
    };
    const char *keys[]
        = { "FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients" };
    Value recipe = Value::dictionary({ { "ExpectedIBU", "40" } });
    for (const char *key : keys)
        recipe.set(key, Value::array());
    for (int a = 0; a < 30; ++a) {
        const int i = a * 16 + (a % 4);
        recipe[keys[i % 4]].append(Value::dictionary(
            { { "UUID", ingredientUUID(i) }, { "Amount", "1500.000000" }, { "Alpha", "6.5" },
                { "Form", "Loose Pellet Hops" }, { "When", "60 Min From End" }, { "Minutes", "60" },
                { "YeastAmountType", "Commercial Pack" }, { "IngredientDeducted", "0" } }));
    }
    Value batch = Value::dictionary({ { "AdjustedInventory", "0" }, { "ModifiedRecipe", recipe } });
    BRWAvailabilitiesEngine::sharedInstance().setBatch(batch);
    Value hops = recipe["HopIngredients"];
    Value hop = hops[0];
    int n = 0;
    for (auto _ : state) {
        hop.set("Amount", QString::asprintf("%f", 1000.0 + (n++ % 10) * 100));
        BRWAdditionStock::reallocate(hop, hops);
    }
    BRWRecipeServices::reset();
}
BENCHMARK(BM_ReallocateStockAfterPopoverChange)->Unit(benchmark::kMicrosecond);

} // namespace
