// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the recipe library and the availability engine.
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/BRWRecipeServices.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <map>

namespace {

QString ingredientUUID(int i)
{
    return QStringLiteral("B0000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// An inventory of 500 items (fermentables, hops, others and yeasts in turn) of three lots each.
std::map<QString, Value> benchInventory()
{
    static const char *types[] = {"Fermentable", "Hop", "Other", "Yeast"};
    std::map<QString, Value> inventory;
    for (int i = 0; i < 500; ++i) {
        Value lots = Value::array();
        for (int j = 0; j < 3; ++j)
            lots.append(Value::dictionary({{"UUID", QStringLiteral("L%1-%2").arg(i).arg(j)},
                                           {"AmountInStock", "1000.000000"},
                                           {"Cost", "12"},
                                           {"Extract", "80"},
                                           {"Color", "4"},
                                           {"Alpha", "6.5"},
                                           {"Form", j == 0 ? "Whole" : "Pellet"}}));
        inventory[ingredientUUID(i)] = Value::dictionary({{"UUID", ingredientUUID(i)},
                                                          {"Ingredient", QStringLiteral("Item %1").arg(i)},
                                                          {"IngredientType", types[i % 4]},
                                                          {"AmountInStock", "3000.000000"},
                                                          {"Batches", lots}});
    }
    return inventory;
}

Value benchBatch()
{
    Value recipe = Value::dictionary({{"ExpectedIBU", "40"}});
    const char *keys[] = {"FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients"};
    for (const char *key : keys)
        recipe.set(key, Value::array());
    for (int a = 0; a < 30; ++a) {
        const int i = a * 16 + (a % 4); // spread over the inventory, each of the array's own type
        Value addition = Value::dictionary({{"UUID", ingredientUUID(i)},
                                            {"Amount", "1500.000000"},
                                            {"Alpha", "6.5"},
                                            {"Form", "Loose Pellet Hops"},
                                            {"IBUForAddition", "10"},
                                            {"YeastAmountType", "Commercial Pack"},
                                            {"IngredientDeducted", "0"}});
        recipe[keys[i % 4]].append(addition);
    }
    return Value::dictionary({{"AdjustedInventory", "0"}, {"ModifiedRecipe", recipe}});
}

void BM_RecalculateAvailabilities30AdditionsOf500Items(benchmark::State &state)
{
    static const std::map<QString, Value> inventory = benchInventory();
    BRWRecipeServices::reset();
    BRWRecipeServices::current().inventoryItemWithUUID = [](const QString &uuid) {
        auto it = inventory.find(uuid);
        return it == inventory.end() ? Value() : it->second.mutableCopy();
    };
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    Value batch = benchBatch();
    engine.setBatch(batch);
    BRWAvailabilitiesEngine::Advisories advisories;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.recalculateAvailabilitiesWithAdvisories(&advisories));
    BRWRecipeServices::reset();
}
BENCHMARK(BM_RecalculateAvailabilities30AdditionsOf500Items)->Unit(benchmark::kMicrosecond);

} // namespace
