// SPDX-License-Identifier: GPL-3.0-or-later
// Recipe files: a 29-recipe BeerXML file imported through the import operation into a store with
// every shipped library, one ingredient name matched against 600 library items, 29 recipes exported
// as BeerXML, a recipe of 1,000 fermentables imported, and a file of 200,000 declarations read.
#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/import/BRWIngredientNameIndex.h"
#include "platform/Bundle.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/UndoManager.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWShippedLibraries.h"
#include "store/BRWYeasts.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace
{

// A store holding every shipped list, made once.
void ensureShippedStore()
{
    static QTemporaryDir folder;
    static bool made = false;
    if (made)
        return;
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    model.resetForTesting();
    qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
    model.setDataStorage(1);
    model.mainObjectContext();
    BRWShippedLibraries::installInitialState();
    made = true;
}

// The example recipes, each as it would be exported, then one after another up to the count.
QList<Value> exampleRecipes(int count)
{
    const Value examples = PropertyList::readFile(
        Bundle::pathForResource(QStringLiteral("Examples"), QStringLiteral("plist")));
    QList<Value> recipes;
    const Value list = examples["Recipes"];
    for (int i = 0; i < count && list.size() > 0; ++i)
        recipes << list[i % list.size()];
    return recipes;
}

// One BeerXML file holding all the recipes, each written by the program's own writer.
QByteArray beerXMLFileOf(const QList<Value> &recipes)
{
    QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECIPES>";
    for (const Value &recipe : recipes) {
        const QByteArray one = BRWBeerXML::dataForRecipe(recipe);
        const qsizetype start = one.indexOf("<RECIPE>");
        const qsizetype end = one.lastIndexOf("</RECIPE>") + qsizetype(qstrlen("</RECIPE>"));
        file += one.mid(start, end - start);
    }
    return file + "\n</RECIPES>\n";
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Imports the file through the manager and its operation, then undoes it (untimed) so every round
// starts from the same store.
void importAndUndo(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        BRWFileImportExportManager::sharedInstance().importFilesAtURLS({ QUrl::fromLocalFile(path) });
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        state.PauseTiming();
        BRWCoreDataModel::sharedInstance().undoManager()->undo();
        BRWCoreDataModel::sharedInstance().save();
        state.ResumeTiming();
    }
}

} // namespace

static void BM_ImportBeerXML29Recipes(benchmark::State &state)
{
    ensureShippedStore();
    static QTemporaryDir folder;
    const QString path = writeFile(folder, QStringLiteral("club.xml"), beerXMLFileOf(exampleRecipes(29)));
    importAndUndo(state, path);
}
BENCHMARK(BM_ImportBeerXML29Recipes)->Unit(benchmark::kMillisecond);

static void BM_ImportBeerXML1000Fermentables(benchmark::State &state)
{
    ensureShippedStore();
    Value recipe = exampleRecipes(1).value(0).mutableCopy();
    const Value malts = BRWFermentables::sharedInstance().allItems();
    Value additions = Value::array();
    for (int i = 0; i < 1000; ++i) {
        Value malt = malts[i % malts.size()].mutableCopy();
        malt.set(QStringLiteral("Amount"), QStringLiteral("10.0"));
        malt.set(QStringLiteral("When"), QStringLiteral("In Mash/Steeped"));
        additions.append(malt);
    }
    recipe.set(QStringLiteral("FermentableIngredients"), additions);
    static QTemporaryDir folder;
    const QString path = writeFile(folder, QStringLiteral("grist.xml"), beerXMLFileOf({ recipe }));
    importAndUndo(state, path);
}
BENCHMARK(BM_ImportBeerXML1000Fermentables)->Unit(benchmark::kMillisecond);

// A file that puts 200,000 declarations (800 KB) before its one recipe: each is passed over once.
static void BM_ReadBeerXMLAfter200000Declarations(benchmark::State &state)
{
    ensureShippedStore();
    QByteArray file;
    file.reserve(200000 * 4);
    for (int i = 0; i < 200000; ++i)
        file += "<!a>";
    const QByteArray recipe = beerXMLFileOf(exampleRecipes(1));
    file += recipe.mid(recipe.indexOf("<RECIPES>"));
    for (auto _ : state)
        benchmark::DoNotOptimize(BRWBeerXML::readFileData(file));
}
BENCHMARK(BM_ReadBeerXMLAfter200000Declarations)->Unit(benchmark::kMillisecond);

// 577 shipped yeasts and 23 fermentables: 600 names of every shape.
static void BM_MatchOneNameAmong600Items(benchmark::State &state)
{
    ensureShippedStore();
    Value items = Value::array();
    const Value yeasts = BRWYeasts::sharedInstance().allItems();
    for (const Value &yeast : yeasts.items())
        items.append(Value::dictionary({ { "Name", yeast["Name"] } }));
    const Value malts = BRWFermentables::sharedInstance().allItems();
    for (int i = 0; items.size() < 600 && i < malts.size(); ++i)
        items.append(Value::dictionary({ { "Name", malts[i]["Ingredient"] } }));
    const BRWIngredientNameIndex index(items, QStringLiteral("Name"));
    state.counters["items"] = index.size();
    const QString names[]
        = { QStringLiteral("Wyeast Labs 1056 American Ale"), QStringLiteral("Coffee, Dark Roast"),
              QStringLiteral("Safale US-05"), QStringLiteral("Simpsons - Maris Otter") };
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index.bestMatch(names[i++ % std::size(names)]));
}
BENCHMARK(BM_MatchOneNameAmong600Items)->Unit(benchmark::kMicrosecond);

static void BM_ExportBeerXML29Recipes(benchmark::State &state)
{
    ensureShippedStore();
    Value recipes = Value::array();
    for (const Value &recipe : exampleRecipes(29))
        recipes.append(recipe);
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        BRWFileImportExportManager::sharedInstance().exportItems(
            recipes, folder->path(), BRWExportFileTypeBeerXML);
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        // Removing the scratch folder is no part of the export.
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportBeerXML29Recipes)->Unit(benchmark::kMillisecond);

// The writer alone: the 29 documents made in memory, without the files' writes and flushes.
static void BM_WriteBeerXML29Recipes(benchmark::State &state)
{
    ensureShippedStore();
    const QList<Value> recipes = exampleRecipes(29);
    for (auto _ : state)
        for (const Value &recipe : recipes)
            benchmark::DoNotOptimize(BRWBeerXML::dataForRecipe(recipe));
}
BENCHMARK(BM_WriteBeerXML29Recipes)->Unit(benchmark::kMillisecond);
