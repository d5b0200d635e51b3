// SPDX-License-Identifier: GPL-3.0-or-later
// Recalculation runs after every edit of a recipe or batch, so it has to stay far below a frame.
// Measured on a full recipe: 12 fermentables, 12 hops, 2 yeasts and 6 other ingredients.
#include "calculations/BatchRecalculation.h"
#include "calculations/RecipeRecalculation.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

#include <benchmark/benchmark.h>

namespace
{

// Every figure is narrowed to float before it is formatted, so 0.4 is written from the nearest
// single-precision value and not from the double passed in.
Value text(double v)
{
    return NumberText::fromFloat(float(v));
}

// Each benchmark calls this first, so any of them can be run alone with a filter and still find
// the same factors and formula choices.
void registerDefaults()
{
    UserDefaults::standard().registerDefaults(Value::dictionary({
        { "Boiling Point", 100.0 },
        { "PelletHopAdjustment", 1.1 },
        { "BaggedHopAdjustment", 0.9 },
        { "BaggedPelletHopAdjustment", 1.0 },
        { "BeerColorFormula", 0 },
        { "HopFormula", 0 },
        { "FirstWortHopAdjustment", 1.0 },
        { "MashHopAdjustment", 0.7 },
    }));
}

Value fullRecipe()
{
    Value recipe = Value::dictionary({
        { "Name", "Imperial Everything" },
        { "PreBoilWortVolume", text(27000) },
        { "FinalWortVolume", text(23000) },
        { "VolumeToFermenter", text(21000) },
        { "VolumeAtPitching", text(23000) },
        { "FinalBatchVolume", text(22000) },
        { "MashEfficiency", text(75) },
        { "WortFermentability", "High" },
        { "SteepDuration", text(20) },
        { "SteepTemperature", text(80) },
        { "BoilDuration", "60" },
    });
    const char *fermentableWhens[] = { "In Mash/Steeped", "Start Of Boil", "End Of Boil" };
    const char *names[] = { "Pale Malt", "Crystal 60", "Cane Sugar", "Lactose" };
    Value fermentables = Value::array();
    for (int i = 0; i < 12; ++i) {
        // The first eight additions are grain and go into the mash. The other four alternate by
        // parity: i = 8 gives index 1, "Start Of Boil", and i = 9 gives index 2, "End Of Boil".
        const bool grain = i < 8;
        // Amounts climb from 500 to 1600 and extract from 75 to 86. Colour climbs from 2 to 102
        // over the first eleven, then jumps to 1200 for the last, so one very dark addition is in
        // the mix.
        fermentables.append(Value::dictionary({
            { "Ingredient", names[i % 4] },
            { "Amount", text(500 + 100 * i) },
            { "Extract", text(75 + i) },
            { "Color", text(i == 11 ? 1200 : 2 + 10 * i) },
            { "IsGrain", grain ? "1" : "0" },
            { "MustBeMashed", "0" },
            { "When", grain ? fermentableWhens[0] : fermentableWhens[1 + i % 2] },
            { "Moisture", text(4) },
        }));
    }
    const char *hopWhens[] = { "First Wort Hopped", "60 Min From End", "15 Min From End", "At turn off",
        "In Mash", "Dry-Hopped" };
    const char *forms[] = { "Loose Whole Hops", "Loose Pellet Hops", "Bagged Whole Hops", "Pelletized Hops" };
    Value hops = Value::array();
    // Six times of addition and four forms repeat together only after 12 steps, so the twelve hops
    // are twelve different pairs of the two. A smaller count would drop some of these pairs.
    for (int i = 0; i < 12; ++i) {
        hops.append(Value::dictionary({
            { "Variety", "Hallertau" },
            { "Amount", text(10 + 5 * i) },
            { "Alpha", text(4 + 0.5 * i) },
            { "Minutes", text(60 - 5 * i) },
            { "When", hopWhens[i % 6] },
            { "Form", forms[i % 4] },
        }));
    }
    Value yeasts = Value::array();
    for (int i = 0; i < 2; ++i)
        yeasts.append(Value::dictionary({ { "Name", "Ale Yeast" }, { "Attenuation", text(72 + 4 * i) },
            { "Amount", "1.000000" }, { "YeastAmountType", "Commercial Pack" } }));
    Value others = Value::array();
    for (int i = 0; i < 6; ++i)
        others.append(Value::dictionary(
            { { "Ingredient", "Irish Moss" }, { "Amount", text(5 + i) }, { "When", "In Boil" } }));
    recipe.set("FermentableIngredients", fermentables);
    recipe.set("HopIngredients", hops);
    recipe.set("YeastIngredients", yeasts);
    recipe.set("OtherIngredients", others);
    return recipe;
}

Value batchOf(const Value &recipe)
{
    // The lots and the mash schedule added below go into a duplicate, which keeps the caller's
    // recipe as it was.
    Value brewed = recipe.duplicate();
    // Every addition drawn from one or two inventory lots.
    for (const char *array :
        { "FermentableIngredients", "HopIngredients", "YeastIngredients", "OtherIngredients" }) {
        // The loop variable is a Value of its own, yet the lots must end up in the brewed recipe:
        // this relies on copies of a Value sharing one dictionary.
        for (Value addition : brewed[array].items()) {
            // Each addition gets the same two lots, 100 and 20, whatever its own amount is.
            addition.set("Batches",
                Value::array({ Value::dictionary({ { "Amount", text(100) }, { "Cost", text(0.4) } }),
                    Value::dictionary({ { "Amount", text(20) }, { "Cost", text(0.5) } }) }));
        }
    }
    brewed.set("MashSchedule",
        Value::dictionary({ { "Steps",
            Value::array({
                Value::dictionary(
                    { { "StepType", "Heat to strike and dough in" }, { "Temperature", text(50) } }),
                Value::dictionary({ { "StepType", "Raise by infusion to" }, { "Temperature", text(65) } }),
            }) } }));
    // The pre-boil and final readings are taken away from the calibration temperature (30 and 18
    // against 20) and the original gravity exactly at it, so both cases occur.
    Value actuals = Value::dictionary({
        { "PreBoilHydroReading", "1.045" },
        { "OGHydroReading", "1.060" },
        { "FGHydroReading", "1.012" },
        { "PreBoilTemp", "30.0" },
        { "OGTemp", "20.0" },
        { "FGTemp", "18.0" },
        { "HydrometerCalibratedAt", "20.0" },
    });
    for (const char *key : { "PreBoilWortVolume", "FinalWortVolume", "VolumeToFermenter", "VolumeAtPitching",
             "FinalBatchVolume" })
        actuals.set(key, brewed[key]);
    // The original is duplicated last, so it also holds the lots and the mash schedule, but later
    // writes to the modified recipe do not reach it.
    return Value::dictionary({ { "ModifiedRecipe", brewed }, { "OriginalRecipe", brewed.duplicate() },
        { "Actuals", actuals }, { "SpargeMethod", "Brew in a Bag/No Sparge" },
        { "MTThermalMass", text(1000) }, { "WaterGrainRatio", text(2.6) } });
}

void RecalculateBeerRecipe(benchmark::State &state)
{
    registerDefaults();
    // Built once, outside the timed loop. Nothing is edited between passes, so this times
    // recalculating a recipe whose inputs stay the same.
    Value recipe = fullRecipe();
    for (auto _ : state)
        RecipeRecalculation::recalculateBeerRecipe(recipe);
}
BENCHMARK(RecalculateBeerRecipe)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// After an edit most derived figures change: the first malt's amount alternates between two weights,
// which moves every share, gravity, colour and bitterness figure.
void RecalculateBeerRecipeAfterAnEdit(benchmark::State &state)
{
    registerDefaults();
    Value recipe = fullRecipe();
    // A handle into the recipe and not a separate malt: setting its amount has to change what the
    // recalculation reads.
    Value firstMalt = recipe["FermentableIngredients"][0];
    // Both texts are made ahead, so formatting a number is not timed.
    const Value amounts[] = { text(500), text(650) };
    int edit = 0;
    for (auto _ : state) {
        // The index flips before it is used, so the first pass sets 650 over the recipe's starting
        // 500 and every pass is a real change.
        firstMalt.set("Amount", amounts[edit ^= 1]);
        RecipeRecalculation::recalculateBeerRecipe(recipe);
    }
}
BENCHMARK(RecalculateBeerRecipeAfterAnEdit)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void RecalculateBatch(benchmark::State &state)
{
    registerDefaults();
    Value batch = batchOf(fullRecipe());
    for (auto _ : state)
        BatchRecalculation::recalculateBatch(batch);
}
BENCHMARK(RecalculateBatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
