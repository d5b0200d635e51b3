// SPDX-License-Identifier: GPL-3.0-or-later
// Page rendering: the recipe page, the batch page and the brew-day instructions of a recipe with
// 30 additions, and the suggest-a-beer report over 5,000 stored recipes and 500 inventory items,
// and over stores of 5,000 and 50,000 recipes imported from recipe files (BenchRecipeFiles).
#include "BenchRecipeFiles.h"

#include "platform/StoreContext.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerThreads.h"
#include "rendering/BRWRecipeNeedsCache.h"
#include "rendering/BRWSuggestABeerGenerator.h"
#include "rendering/BrewDayInstructions.h"
#include "rendering/RecipePages.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <ctime>

namespace
{

void registerDefaults()
{
    UserDefaults::standard().registerDefaults(Value::dictionary({
        { "Units", Value(2u) },
        { "HopUnits", Value(2u) },
        { "TemperatureUnit", Value(0u) },
        { "Boiling Point", Value(100.0f) },
        { "PelletHopAdjustment", Value(1.1f) },
        { "BaggedHopAdjustment", Value(0.9f) },
        { "BaggedPelletHopAdjustment", Value(1.0f) },
        { "MashHopAdjustment", Value(0.7f) },
        { "FirstWortHopAdjustment", Value(1.0f) },
        { "HydrometerCalibrationTemp", Value(20.0f) },
    }));
}

QString ingredientUUID(const char *kind, int n)
{
    // Stable identities so recipes share ingredients with each other and with the inventory.
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(QString::fromLatin1(kind).leftJustified(8, u'0').left(8))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// A recipe with 10 fermentables, 12 hops, 4 other ingredients and 4 yeasts (30 additions),
// drawing on a pool of `pool` ingredients of each kind from `seed`.
Value recipeWithThirtyAdditions(int seed, int pool = 120)
{
    static const char *const hopWhens[] = { "First Wort Hopped", "60 Min From End", "30 Min From End",
        "15 Min From End", "5 Min From End", "At turn off", "Dry-Hopped" };
    Value fermentables = Value::array();
    for (int i = 0; i < 10; ++i)
        fermentables.append(Value::dictionary({
            { "Ingredient", QStringLiteral("Malt %1").arg((seed + i) % pool) },
            { "UUID", ingredientUUID("ferm", (seed + i) % pool) },
            { "Amount", "450.000000" },
            { "When", i < 8 ? "In Mash/Steeped" : "End Of Boil" },
            { "Color", "4.000000" },
            { "Extract", "79.000000" },
            { "Moisture", "4.000000" },
            { "IsGrain", i < 8 ? "1" : "0" },
            { "Percentage", "10.000000" },
            { "Batches",
                Value::array({ Value::dictionary({ { "BatchName", "Sack" }, { "Amount", "450.000000" },
                    { "DeliveredOn", Value::date(7.0e8) } }) }) },
        }));
    Value hops = Value::array();
    for (int i = 0; i < 12; ++i)
        hops.append(Value::dictionary({
            { "Variety", QStringLiteral("Hop %1").arg((seed + i) % pool) },
            { "UUID", ingredientUUID("hops", (seed + i) % pool) },
            { "Amount", "15.000000" },
            { "When", hopWhens[i % 7] },
            { "Minutes", i % 7 == 0 ? "60" : "15" },
            { "Alpha", "6.500000" },
            { "Form", "Loose Pellet Hops" },
        }));
    Value others = Value::array();
    for (int i = 0; i < 4; ++i)
        others.append(Value::dictionary({ { "Ingredient", QStringLiteral("Other %1").arg((seed + i) % pool) },
            { "UUID", ingredientUUID("othr", (seed + i) % pool) }, { "Amount", "5.000000" },
            { "When", i % 2 ? "In Boil" : "In Mash" } }));
    Value yeasts = Value::array();
    for (int i = 0; i < 4; ++i)
        yeasts.append(Value::dictionary({ { "Name", QStringLiteral("Yeast %1").arg((seed + i) % pool) },
            { "UUID", ingredientUUID("yest", (seed + i) % pool) }, { "Amount", "1.000000" },
            { "YeastAmountType", "Commercial Pack" }, { "Attenuation", "75.000000" } }));
    Value steps = Value::array({
        Value::dictionary({ { "StepType", "Heat to strike and dough in" }, { "Temperature", "52.000000" },
            { "Duration", "15.000000" } }),
        Value::dictionary({ { "StepType", "Raise by infusion to" }, { "Temperature", "66.000000" },
            { "Duration", "10.000000" } }),
        Value::dictionary(
            { { "StepType", "Rest at" }, { "Temperature", "66.000000" }, { "Duration", "60.000000" } }),
        Value::dictionary({ { "StepType", "Raise to and Mash out at" }, { "Temperature", "76.000000" },
            { "Duration", "10.000000" } }),
    });
    return Value::dictionary({
        { "RecipeTitle", QStringLiteral("Recipe %1").arg(seed, 5, 10, QLatin1Char('0')) },
        { "UUID", QStringLiteral("5EED0000-0000-4000-8000-%1").arg(seed, 12, 10, QLatin1Char('0')) },
        { "StyleGuidelinesSource", "1.000000" },
        { "PreBoilWortVolume", "28000.000000" },
        { "FinalWortVolume", "24000.000000" },
        { "VolumeToFermenter", "22000.000000" },
        { "VolumeWaterAdded", "0.000000" },
        { "VolumeAtPitching", "22000.000000" },
        { "FinalBatchVolume", "21000.000000" },
        { "FermentableIngredients", fermentables },
        { "HopIngredients", hops },
        { "OtherIngredients", others },
        { "YeastIngredients", yeasts },
        { "CaSO4InGrammes", "2.000000" },
        { "MashpH", "5.300000" },
        { "Acid", "Lactic Acid" },
        { "MashSchedule", Value::dictionary({ { "ScheduleName", "Step Mash" }, { "Steps", steps } }) },
        { "MashType", "Full Mash" },
        { "MashEfficiency", "72.000000" },
        { "FermentationTemperature", "19.000000" },
        { "Carbonation", "Primed With Sugar" },
        { "CarbonationVolumes", "2.400000" },
        { "Conditioning", "Aged for 2 weeks" },
        { "BoilDuration", "60" },
        { "Notes", "Line one\nLine two" },
    });
}

Value batchOf(const Value &recipe)
{
    return Value::dictionary({
        { "BatchTitle", "Batch 1" },
        { "ModifiedRecipe", recipe },
        { "OriginalRecipe", recipe.duplicate() },
        { "DateBrewed", Value::date(7.0e8) },
        { "DateRacked", Value::date(7.0e8) },
        { "DatePackaged", Value::date(7.0e8) },
        { "DateReady", Value::date(7.0e8) },
        { "Actuals",
            Value::dictionary({ { "OG", "1.050000" }, { "FG", "1.012000" }, { "PreBoilGrav", "1.000000" },
                { "OGHydroReading", "1.050000" }, { "FGHydroReading", "1.012000" },
                { "PreBoilHydroReading", "1.000000" }, { "OGTemp", "20.0" }, { "FGTemp", "20.0" },
                { "PreBoilTemp", "20.0" }, { "HydrometerCalibratedAt", "20.0" } }) },
        { "WaterGrainRatio", "2.600000" },
        { "MTThermalMass", "1000.000000" },
        { "SpargeMethod", "Batch Sparge" },
        { "RoomTemperature", "18.000000" },
        { "BatchNotes", "Fine." },
    });
}

void BM_RecipePage(benchmark::State &state)
{
    registerDefaults();
    const Value recipe = recipeWithThirtyAdditions(1);
    for (auto _ : state) {
        state.PauseTiming();
        Value copy = recipe.duplicate(); // the page recalculates the dictionary it is given
        state.ResumeTiming();
        benchmark::DoNotOptimize(RecipePages::renderRecipeToHTMLForWeb(copy));
    }
}
BENCHMARK(BM_RecipePage)->Unit(benchmark::kMicrosecond);

void BM_BatchPage(benchmark::State &state)
{
    registerDefaults();
    const Value batch = batchOf(recipeWithThirtyAdditions(2));
    for (auto _ : state) {
        state.PauseTiming();
        Value copy = batch.duplicate();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RecipePages::renderBatchToHTMLForWeb(copy));
    }
}
BENCHMARK(BM_BatchPage)->Unit(benchmark::kMicrosecond);

void BM_InstructionsPage(benchmark::State &state)
{
    registerDefaults();
    const Value batch = batchOf(recipeWithThirtyAdditions(3));
    for (auto _ : state)
        benchmark::DoNotOptimize(BrewDayInstructions::renderToHTMLBatchInstructions(batch));
}
BENCHMARK(BM_InstructionsPage)->Unit(benchmark::kMicrosecond);

void fillStore(int recipes, int inventoryItems)
{
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    for (int i = 0; i < recipes; ++i) {
        auto *entity = dynamic_cast<BRWEntity *>(context->insertObject(QStringLiteral("BRWRecipeEntity")));
        entity->updateWithDictionaryRepresentation(recipeWithThirtyAdditions(i), context);
    }
    // 500 items: 125 of each kind, from the shared ingredient pool.
    static const std::pair<const char *, const char *> kinds[]
        = { { "ferm", "Fermentable" }, { "hops", "Hop" }, { "othr", "Other" }, { "yest", "Yeast" } };
    for (int i = 0; i < inventoryItems; ++i) {
        const auto &[kind, type] = kinds[i % 4];
        const Value lots = Value::array({ Value::dictionary(
            { { "AmountInStock", i % 3 ? "5000.000000" : "1.000000" }, { "BatchName", "Lot" } }) });
        auto *entity = dynamic_cast<BRWEntity *>(context->insertObject(QStringLiteral("BRWInventoryEntity")));
        entity->updateWithDictionaryRepresentation(
            Value::dictionary(
                { { "UUID", ingredientUUID(kind, i / 4) }, { "IngredientType", type }, { "Batches", lots } }),
            context);
    }
    context->save();
}

// The report's run as the page starts it (on the pool, delivered through the main loop), waited
// for here with what it leaves for after the delivery (the needs file written again).
QString reportOfRun()
{
    auto generator = BRWSuggestABeerGenerator::create();
    QString html;
    bool delivered = false;
    generator->generateWithProgressHandler([](float) {},
        [&](const QString &page) {
            html = page;
            delivered = true;
        });
    while (!delivered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    WorkerThreads::waitForStartedJobs();
    return html;
}

void BM_SuggestABeerReport(benchmark::State &state)
{
    registerDefaults();
    static bool filled = false;
    if (!filled) {
        fillStore(5000, 500);
        filled = true;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(reportOfRun());
}
BENCHMARK(BM_SuggestABeerReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole run over a store of imported recipes: read, worked out, rendered (wall time: the run
// uses the pool's threads). The second argument 1: every run works out every recipe's needs, as
// the first run over a store does (the needs file beside the store is removed before each); 0:
// the needs are found in that file, as at every later run. all_threads_cpu_ms is the CPU time of
// every thread of the program meanwhile (on a loaded machine the wall time says more of the load).
void BM_SuggestABeerImportedRecipes(benchmark::State &state)
{
    registerDefaults();
    if (!BenchRecipeFiles::openStoreOf(int(state.range(0)))) {
        state.SkipWithError("no store");
        return;
    }
    const QString needs = BRWRecipeNeedsCache::pathBeside(BRWCoreDataModel::sharedInstance().storePath());
    if (state.range(1) == 0 && !QFileInfo::exists(needs))
        reportOfRun();
    double cpu = 0;
    for (auto _ : state) {
        if (state.range(1) != 0) {
            state.PauseTiming();
            QFile::remove(needs);
            state.ResumeTiming();
        }
        const std::clock_t start = std::clock();
        const QString html = reportOfRun();
        cpu += double(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
        state.counters["page_kB"] = double(html.size()) * 2 / 1024;
    }
    state.counters["all_threads_cpu_ms"] = cpu / double(state.iterations());
}
BENCHMARK(BM_SuggestABeerImportedRecipes)
    ->ArgsProduct({ { 5000, 50000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
