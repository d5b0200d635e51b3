// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the first-run imports: the example recipes, and an earlier version's data folder with
// full libraries and 1,000 recipes, each taken as the welcome window takes it (seven library
// imports on the main queue, then the recipe store).
#include "platform/Bundle.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeStoreImport.h"
#include "store/BRWCachingModel.h"
#include "store/BRWCachingModelDataStoreImportOperation.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEarlierVersionLists.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// The kind keeps the numberings apart: 1 is inventory, 2 recipes, 3 groups and 4 batches, so
// number 5 of two kinds gives two different ids. The ids are the same on every run.
QString uuid(int kind, int i)
{
    return QStringLiteral("D%1000000-0000-4000-8000-%2").arg(kind).arg(i, 12, 10, QLatin1Char('0'));
}

// An earlier data folder: the shipped lists as its libraries, 300 inventory items of the
// shipped fermentables and hops, and 1,000 recipes (from the examples, each with one batch) in
// 10 groups.
void writeEarlierFolder(const QString &folder)
{
    Value fermentables;
    for (const BRWEarlierVersionLists::List &list : BRWEarlierVersionLists::all()) {
        const QString name = list.name;
        // Inventory is skipped here because it is built below, from the fermentables this loop has
        // to find first.
        if (name == u"Inventory")
            continue;
        const Value shipped = PropertyList::readFile(Bundle::pathForResource(name, "plist"));
        if (name == u"Fermentables")
            fermentables = shipped[name];
        // Each list sits under its own name as the single key of the root, which is where the
        // import benchmark looks it up again.
        PropertyList::writeFile(QDir(folder).filePath(name + ".plist"),
            Value::dictionary({ { name, shipped[name] } }), PropertyList::Format::XML);
    }
    Value inventory = Value::dictionary();
    const QStringList fermentableUUIDs = fermentables.keys();
    for (int i = 0; i < 300; ++i) {
        // The index wraps round the shipped fermentables, so several stock items can share one
        // ingredient while each keeps its own UUID. The list must not be empty, since its size is
        // the divisor.
        const QString identity = fermentableUUIDs.value(i % fermentableUUIDs.size());
        inventory.set(uuid(1, i),
            Value::dictionary({ { "UUID", uuid(1, i) }, { "IngredientUUID", identity },
                { "Ingredient", QStringLiteral("Stock %1").arg(i) }, { "IngredientType", "Fermentable" },
                { "AmountInStock", "5000.000000" }, { "Batches", Value::array() } }));
    }
    PropertyList::writeFile(QDir(folder).filePath("Inventory.plist"),
        Value::dictionary({ { "Inventory", inventory } }), PropertyList::Format::XML);

    const Value examples = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"));
    // The loop has no break, so the last example that has a batch becomes the template for all the
    // recipes.
    Value withBatch;
    for (const Value &recipe : examples["Recipes"].items())
        if (recipe["Batches"].size() > 0)
            withBatch = recipe;
    Value recipes = Value::array();
    Value groups = Value::array();
    for (int g = 0; g < 10; ++g)
        groups.append(
            Value::dictionary({ { "UUID", uuid(3, g) }, { "GroupName", QStringLiteral("Group %1").arg(g) },
                { "Type", "Normal" }, { "KeysOfContents", Value::array() } }));
    for (int i = 0; i < 1000; ++i) {
        Value copy = withBatch.duplicate();
        copy.set("UUID", uuid(2, i));
        copy.set("RecipeTitle", QStringLiteral("Recipe %1").arg(i));
        // This changes the batch inside the copy, so it relies on indexing giving access to the
        // same contents, as the append to KeysOfContents below does.
        Value batch = copy["Batches"][0];
        batch.set("UUID", uuid(4, i));
        // Recipes are dealt out in turn: number 237 goes to group 7, and each group ends with 100
        // keys.
        groups[i % 10]["KeysOfContents"].append(Value(uuid(2, i)));
        recipes.append(copy);
    }
    PropertyList::writeFile(QDir(folder).filePath("Recipes.plist"),
        Value::dictionary({ { "Recipes", recipes }, { "Groups", groups } }), PropertyList::Format::XML);
}

void BM_InstallExampleRecipes(benchmark::State &state)
{
    // Called before the loop so that setting up the context is not timed. Nothing here resets the
    // store between iterations.
    BRWCoreDataModel::sharedInstance().mainObjectContext();
    for (auto _ : state) {
        int steps = 0;
        BRWRecipes::sharedInstance().recipeStoreImport().unbundleExamplesWithProgressHandler(
            [&steps](float) { ++steps; }, {});
        // The progress handler holds a reference to steps, so the queue is drained before that
        // local goes out of scope; the wait also brings the queued work into the measured time.
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        benchmark::DoNotOptimize(steps);
    }
}
BENCHMARK(BM_InstallExampleRecipes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportEarlierVersionFolder1000Recipes(benchmark::State &state)
{
    BRWCoreDataModel::sharedInstance().mainObjectContext();
    QTemporaryDir folder;
    // Writing the folder is left out of the timing, while reading its lists back inside the loop
    // is part of it.
    writeEarlierFolder(folder.path());
    for (auto _ : state) {
        for (const BRWEarlierVersionLists::List &list : BRWEarlierVersionLists::all()) {
            const Value root = PropertyList::readStoreListFile(QDir(folder.path()).filePath(list.fileName()));
            OperationQueue::mainQueue().addOperation(
                list.library().importOperationForDictionary(root[list.name]));
        }
        bool done = false;
        // Queued after the library imports, so that the recipe import is started from the queue
        // and not ahead of them.
        OperationQueue::mainQueue().addOperation([&done, &folder] {
            BRWRecipes::sharedInstance().recipeStoreImport().unbundleRecipesFrom(
                QDir(folder.path()).filePath("Recipes.plist"), {}, [&done] { done = true; });
        });
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        // Without this check, an import that gave up early would be reported as a fast one.
        if (!done)
            state.SkipWithError("the recipe import did not finish");
    }
}
BENCHMARK(BM_ImportEarlierVersionFolder1000Recipes)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
