// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the recipe library and the availability engine.
#include "platform/Bundle.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/UndoManager.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeSearchIndex.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeStoreImport.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <map>

namespace
{

// Times two things: the availabilities engine working through one batch of 30 additions, and the
// recipe library listing, searching, reading, changing and importing recipes. The two engine
// benchmarks share the same generated inventory and batch, and differ in whether the items come
// from a hook in memory or from the store. The library benchmarks share one process-wide store, so
// each calls fillStore first and can be run alone or in any order. Additions and inventory items
// are tied together only by the identities built from their numbers.
QString ingredientUUID(int i)
{
    // Padding to 12 decimal digits keeps the identity at 36 characters: item 16 ends in
    // 000000000016.
    return QStringLiteral("B0000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// An inventory of 500 items (fermentables, hops, others and yeasts in turn) of three lots each.
std::map<QString, Value> benchInventory()
{
    // The order must match the keys in benchBatch, since both are picked by the item's number
    // modulo 4.
    static const char *types[] = { "Fermentable", "Hop", "Other", "Yeast" };
    std::map<QString, Value> inventory;
    for (int i = 0; i < 500; ++i) {
        Value lots = Value::array();
        for (int j = 0; j < 3; ++j)
            lots.append(Value::dictionary({ { "UUID", QStringLiteral("L%1-%2").arg(i).arg(j) },
                { "AmountInStock", "1000.000000" }, { "Cost", "12" }, { "Extract", "80" }, { "Color", "4" },
                { "Alpha", "6.5" }, { "Form", j == 0 ? "Whole" : "Pellet" } }));
        // The item's stock is the sum of its lots: three of 1000 make the 3000 written here.
        inventory[ingredientUUID(i)] = Value::dictionary({ { "UUID", ingredientUUID(i) },
            { "Ingredient", QStringLiteral("Item %1").arg(i) }, { "IngredientType", types[i % 4] },
            { "AmountInStock", "3000.000000" }, { "Batches", lots } });
    }
    return inventory;
}

Value benchBatch()
{
    Value recipe = Value::dictionary({ { "ExpectedIBU", "40" } });
    const char *keys[]
        = { "FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients" };
    // The four arrays must be in place before the loop below, which appends to them through their
    // keys.
    for (const char *key : keys)
        recipe.set(key, Value::array());
    for (int a = 0; a < 30; ++a) {
        // As 16 is a multiple of 4, a % 4 alone decides the type: a = 5 gives item 81, a hop, and
        // 81 % 4 = 1 picks HopIngredients. The highest, a = 29, gives 465, so each addition finds
        // its item among the 500.
        const int i = a * 16 + (a % 4); // spread over the inventory, each of the array's own type
        Value addition = Value::dictionary({ { "UUID", ingredientUUID(i) }, { "Amount", "1500.000000" },
            { "Alpha", "6.5" }, { "Form", "Loose Pellet Hops" }, { "IBUForAddition", "10" },
            { "YeastAmountType", "Commercial Pack" }, { "IngredientDeducted", "0" } });
        recipe[keys[i % 4]].append(addition);
    }
    return Value::dictionary({ { "AdjustedInventory", "0" }, { "ModifiedRecipe", recipe } });
}

void BM_RecalculateAvailabilities30AdditionsOf500Items(benchmark::State &state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // the number of iterations.
    static const std::map<QString, Value> inventory = benchInventory();
    BRWRecipeServices::reset();
    // Stands in for the store. The engine is handed a mutable copy, not the shared static item,
    // and an identity that isn't in the inventory is left out of the answer.
    BRWRecipeServices::current().inventoryItemsWithUUIDs = [](const QStringList &uuids) {
        Value items = Value::dictionary();
        for (const QString &uuid : uuids)
            if (auto it = inventory.find(uuid); it != inventory.end())
                items.set(uuid, it->second.mutableCopy());
        return items;
    };
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    Value batch = benchBatch();
    // The engine is a shared instance, so the batch is set here, outside the timing, and replaces
    // whatever another benchmark left in it.
    engine.setBatch(batch);
    BRWAvailabilitiesEngine::Advisories advisories;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.recalculateAvailabilitiesWithAdvisories(&advisories));
    // The hook must not outlive this benchmark, or later ones would get their inventory from
    // memory.
    BRWRecipeServices::reset();
}
BENCHMARK(BM_RecalculateAvailabilities30AdditionsOf500Items)->Unit(benchmark::kMicrosecond);

// The same pass with the inventory read from the store, as the program does.
void BM_RecalculateAvailabilitiesFromTheStore(benchmark::State &state)
{
    BRWRecipeServices::reset();
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    static bool stocked = false;
    // The store outlives each call of this function, so the flag keeps the 500 items from being
    // inserted again.
    if (!stocked) {
        stocked = true;
        UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
        // Keeps the 500 inserts out of the undo history. Registration is turned on again only
        // after the save, and the two calls must stay paired.
        undo->disableUndoRegistration();
        for (const auto &[uuid, item] : benchInventory()) {
            Value copy = item.duplicate();
            // Lots get identities of 36 characters as well: L7-2 becomes B1L7-2 followed by 30
            // zeros.
            for (Value lot : copy["Batches"].items())
                lot.set("UUID",
                    QStringLiteral("B1%1").arg(lot["UUID"].toString()).leftJustified(36, QLatin1Char('0')));
            context->insert<BRWEntity>("BRWInventoryEntity")
                ->updateWithDictionaryRepresentation(copy, context);
        }
        BRWCoreDataModel::sharedInstance().save();
        undo->enableUndoRegistration();
    }
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    Value batch = benchBatch();
    engine.setBatch(batch);
    BRWAvailabilitiesEngine::Advisories advisories;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.recalculateAvailabilitiesWithAdvisories(&advisories));
}
BENCHMARK(BM_RecalculateAvailabilitiesFromTheStore)->Unit(benchmark::kMicrosecond);

} // namespace

// ---- The recipe library on a store of 5,000 recipes and 10,000 batches ----------------------

namespace
{

// The benchmarks rebuild a stored recipe's identity from its number with this, so it must stay the
// one fillStore writes.
QString benchRecipeUUID(int i)
{
    return QStringLiteral("C1000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// A full recipe from the shipped examples, the template of every recipe in the bench store.
Value templateRecipe()
{
    const Value examples = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"));
    Value recipe = examples["Recipes"][1].mutableCopy();
    // The example's own batches are dropped, so that the two made in fillStore are the ones a
    // recipe has.
    recipe.remove("Batches");
    return recipe;
}

// Fills the store once: 5,000 recipes with two batches each, saved in one go.
void fillStore()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    BRWRecipeServices::reset();
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    undo->disableUndoRegistration();
    const Value recipe = templateRecipe();
    for (int i = 0; i < 5000; ++i) {
        // Each recipe starts from its own duplicate, since the identity and title are set on it
        // below.
        Value copy = recipe.duplicate();
        copy.set("UUID", benchRecipeUUID(i));
        // Five digits make the order of the titles as text the same as their order by number:
        // Recipe 00042 comes before Recipe 00100.
        copy.set("RecipeTitle", QStringLiteral("Recipe %1").arg(i, 5, 10, QLatin1Char('0')));
        auto *entity = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
        entity->updateWithDictionaryRepresentation(copy);
        for (int b = 0; b < 2; ++b) {
            // The batch is made from the copy, after its identity and title are set, so it derives
            // from this recipe and not from the template.
            Value batch = BRWRecipes::sharedInstance().batchCreation().emptyBatchFromStoredRecipe(
                copy, copy["RecipeTitle"].toString(), b);
            auto *batchEntity = context->insert<BRWRecipeBatchEntity>("BRWRecipeBatchEntity");
            batchEntity->updateWithDictionaryRepresentation(batch);
            // Ties the batch to its recipe; inserting it into the context does not name the recipe
            // it belongs to.
            entity->addBatchesObject(batchEntity);
        }
    }
    BRWCoreDataModel::sharedInstance().save();
    undo->enableUndoRegistration();
}

void BM_ListAllRecipeSummaries(benchmark::State &state)
{
    fillStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(BRWRecipes::sharedInstance().summariesForAllRecipes());
}
BENCHMARK(BM_ListAllRecipeSummaries)->Unit(benchmark::kMillisecond);

// One pass of the browser's search over every recipe: two words, one of them found nowhere, so
// every recipe is looked at. The index is built whole before the measuring starts.
void BM_SearchFiveThousandRecipes(benchmark::State &state)
{
    fillStore();
    BRWRecipeSearchIndex &index = BRWRecipeSearchIndex::sharedInstance();
    index.buildNow();
    const QStringList words = BRWRecipeSearchIndex::wordsOfTerm(QStringLiteral("pale zzqx"));
    // The browser holds the rows' identities already.
    QStringList rows;
    for (int i = 0; i < 5000; ++i)
        rows.append(benchRecipeUUID(i));
    for (auto _ : state) {
        // The count is handed to DoNotOptimize below, so the compiler can't drop the calls whose
        // results it sums.
        int found = 0;
        for (const QString &uuid : rows)
            found += index.matches(uuid, QString(), words, false) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchFiveThousandRecipes)->Unit(benchmark::kMillisecond);

// Bringing the index up to date after one recipe changed, as after each save: the save's
// changes noted, and the changed recipe's texts taken again at the next search.
void BM_SearchIndexAfterOneChange(benchmark::State &state)
{
    fillStore();
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    BRWRecipeSearchIndex &index = BRWRecipeSearchIndex::sharedInstance();
    // Built before the loop, so that the first iteration pays for one changed recipe and not for
    // all 5,000.
    index.buildNow();
    const QStringList words = BRWRecipeSearchIndex::wordsOfTerm(QStringLiteral("search"));
    Value recipe = recipes.recipeForUUID(benchRecipeUUID(7));
    int n = 0;
    for (auto _ : state) {
        // The change is written while the clock is stopped, so the time measured is that of the
        // matches call alone.
        state.PauseTiming();
        recipe.set("Notes", QStringLiteral("Search change %1").arg(n++));
        recipes.updateRecipe(recipe);
        state.ResumeTiming();
        if (!index.matches(benchRecipeUUID(7), QString(), words, false))
            state.SkipWithError("the change was not found");
    }
    // Clears the undo actions the updates may have left, so they don't pile up for the benchmarks
    // that follow.
    BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
}
BENCHMARK(BM_SearchIndexAfterOneChange)->Unit(benchmark::kMillisecond);

void BM_ReadOneRecipeUpgraded(benchmark::State &state)
{
    fillStore();
    int i = 0;
    // Each iteration reads the next recipe, so one recipe isn't read over and over; after number
    // 4999 it starts again at 0.
    for (auto _ : state)
        benchmark::DoNotOptimize(BRWRecipes::sharedInstance().recipeForUUID(benchRecipeUUID(i++ % 5000)));
}
BENCHMARK(BM_ReadOneRecipeUpgraded)->Unit(benchmark::kMicrosecond);

void BM_UpdateOneRecipeAndSave(benchmark::State &state)
{
    fillStore();
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    // Read once, outside the timing; the loop then changes and writes this same dictionary.
    Value recipe = recipes.recipeForUUID(benchRecipeUUID(42));
    int n = 0;
    for (auto _ : state) {
        // The counter makes each text differ from the one before, so each update carries a real
        // change.
        recipe.set("Notes", QStringLiteral("Change %1").arg(n++));
        recipes.updateRecipe(recipe);
    }
    BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
}
BENCHMARK(BM_UpdateOneRecipeAndSave)->Unit(benchmark::kMillisecond);

void BM_ImportThousandRecipeStore(benchmark::State &state)
{
    fillStore();
    const Value recipe = templateRecipe();
    Value recipes = Value::array();
    for (int i = 0; i < 1000; ++i) {
        Value copy = recipe.duplicate();
        // The C2 prefix keeps these identities apart from the C1 ones of fillStore, so the import
        // does not meet the recipes stored there. The title stays the template's in all thousand.
        copy.set("UUID", QStringLiteral("C2000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
        recipes.append(copy);
    }
    const QString path = QDir::temp().filePath("zymora-bench-Recipes.plist");
    // Writing the file is left out of the timing; reading it is part of the import.
    PropertyList::writeFile(path, Value::dictionary({ { "Recipes", recipes } }), PropertyList::Format::XML);
    for (auto _ : state) {
        BRWRecipes::sharedInstance().recipeStoreImport().unbundleRecipesFrom(path, {}, {});
        // Waits for the operations on the main queue inside the loop, so that work the import puts
        // there is measured too and is done before the next pass begins.
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    }
    QFile::remove(path);
}
// The count is fixed at two, so the library does not pick a larger one itself; both passes import
// the same file.
BENCHMARK(BM_ImportThousandRecipeStore)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
