// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWBeerCalculations.h"

#include "CalculationTestSupport.h"
#include "calculations/BatchRecalculation.h"

using BC = BRWBeerCalculations;
using namespace CalculationTest;

namespace
{

// Gravity points, in thousandths above 1, from one gram of extract in one millilitre. For the
// brewed recipe, 3000 g in 27000 ml gives 3000 x 386.5 / 27000 = 42.94 points, a gravity of about
// 1.04294.
constexpr double kPoints = 386.5;

// The recipe as brewed: 5000 g of grain of 80 % extract at 75 % efficiency (3000 g of extract),
// one bittering hop.
Value brewedRecipe()
{
    // Volumes in the order pre-boil, final wort, to fermenter, at pitching, final batch. The
    // middle three are equal, so the plan has no top-up water and the expected bitterness needs no
    // dilution factor.
    Value r = recipe(27000, 23000, 23000, 23000, 22000);
    r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
    r["HopIngredients"].append(hop(28, 5, 60));
    r["YeastIngredients"].append(yeast(75));
    return r;
}

// A new batch: every reading "1.000" at the calibration temperature, the recipe's volumes.
Value newBatch(const Value &brewed = brewedRecipe())
{
    // Readings and temperatures are stored as text, the form in which the recalculation reads
    // them. With reading and calibration temperatures equal, the correction is nil and 1.000 stays
    // 1.000. No derived key such as OG, Color or IBU is present, so a test can tell whether one
    // was written.
    Value actuals = Value::dictionary({
        { "PreBoilHydroReading", "1.000" },
        { "OGHydroReading", "1.000" },
        { "FGHydroReading", "1.000" },
        { "PreBoilTemp", "20.0" },
        { "OGTemp", "20.0" },
        { "FGTemp", "20.0" },
        { "HydrometerCalibratedAt", "20.0" },
    });
    for (const char *key : { "PreBoilWortVolume", "FinalWortVolume", "VolumeToFermenter", "VolumeWaterAdded",
             "VolumeAtPitching", "FinalBatchVolume" })
        actuals.set(key, brewed[key]);
    // OriginalRecipe is a duplicate because dictionary values share their container: without the
    // copy, an edit to ModifiedRecipe would show up in both recipes.
    return Value::dictionary({
        { "BatchTitle", "Batch 1 of Best Bitter" },
        { "ModifiedRecipe", brewed },
        { "OriginalRecipe", brewed.duplicate() },
        { "Actuals", actuals },
        { "WaterGrainRatio", "2.600000" },
        { "MTThermalMass", "1000.000000" },
        { "SpargeMethod", "Fly Sparge" },
    });
}

// An inventory lot drawn by an ingredient. Cost is per unit of Amount, so lot(500, 0.4)
// contributes 200 to the batch.
Value lot(double amount, double cost)
{
    return Value::dictionary({ { "Amount", text(amount) }, { "Cost", text(cost) }, { "LotNumber", "A1" } });
}

// Builds a schedule from type and temperature pairs. Order matters, since an infusion step starts
// from the temperature of the step before it.
Value mashSchedule(std::initializer_list<std::pair<const char *, double>> steps)
{
    Value list = Value::array();
    for (const auto &[type, temperature] : steps)
        list.append(Value::dictionary({ { "StepType", type }, { "Temperature", text(temperature) } }));
    return Value::dictionary({ { "Name", "Single infusion" }, { "Steps", list } });
}

} // namespace

// Adds nothing to the base fixture but a suite name. The base registers the preferences before
// each test and resets them afterwards, so a formula chosen in one test does not reach the next.
class RecalculatedBatch : public WithApplicationDefaults
{
};

TEST_F(RecalculatedBatch, NewBatch)
{
    // All gravities are 1.000, so there is no extract to divide by. Efficiency and attenuation
    // must come out as zero text rather than as "nan".
    Value batch = newBatch();
    BatchRecalculation::recalculateBatch(batch);
    const Value a = batch["Actuals"];
    for (const char *key : { "PreBoilGrav", "OG", "FG" })
        EXPECT_EQ(a[key].toString(), "1.000000") << key;
    EXPECT_EQ(a["ActualMashEfficiency"].toString(), "0.0");
    for (const char *key : { "ABV", "ABW", "ApparentAttenuation", "RealAttenuation", "VolumeWaterAdded" })
        EXPECT_EQ(a[key].toString(), "0.000000") << key;
    // The hop is 28 g at 5 % alpha for 60 minutes in 23000 ml. The gravity is the measured 1.0,
    // not the one the recipe plans, so the expected bitterness is computed with 1.0.
    EXPECT_NEAR(
        number(a, "IBU"), BC::calculateIBUForGrammesOfHops(28, 0, 5, 60, 1.0, 23000, BC::Tinseth), 1e-4);
    EXPECT_GT(number(a, "Color"), 0);
    EXPECT_EQ(batch["Cost"].toString(), "0.000000");
    EXPECT_EQ(batch["WaterGrainRatio"].toString(), "2.600000"); // not a no-sparge batch
}

TEST_F(RecalculatedBatch, ReadingsCorrectedForTemperature)
{
    // Each hydrometer reading has its own temperature and its own corrected key; a fresh batch per
    // row shows up any mix-up between the three.
    const struct {
        const char *reading, *temperature, *corrected;
    } pairs[] = { { "PreBoilHydroReading", "PreBoilTemp", "PreBoilGrav" },
        { "OGHydroReading", "OGTemp", "OG" }, { "FGHydroReading", "FGTemp", "FG" } };
    for (const auto &p : pairs) {
        Value batch = newBatch();
        batch["Actuals"].set(p.reading, "1.050");
        batch["Actuals"].set(p.temperature, "30.0");
        BatchRecalculation::recalculateBatch(batch);
        // The two terms add up to 0.002557, so 1.050 read at 30 degrees with a 20 degree
        // calibration becomes 1.052557. The tolerance covers the rounding of the stored
        // six-decimal text.
        EXPECT_NEAR(number(batch["Actuals"], p.corrected), 1.050 + 0.0034525 - 0.0008955, 2e-6)
            << p.corrected;
    }
}

TEST_F(RecalculatedBatch, VolumesMadeConsistent)
{
    Value batch = newBatch();
    // This handle shares its container with the batch, so the edits below reach the batch and the
    // recalculated values can be read back through it.
    Value a = batch["Actuals"];
    // The limits are applied in sequence. 25000 to the fermenter exceeds the 23000 of final wort
    // and drops to 23000; 22000 at pitching is below that and rises to 23000; the final 24000
    // exceeds pitching and drops to 23000. Comparing with uncorrected neighbours would give other
    // results, for instance 22000 for the final volume.
    a.set("VolumeToFermenter", "25000.000000");
    a.set("VolumeAtPitching", "22000.000000");
    a.set("FinalBatchVolume", "24000.000000");
    BatchRecalculation::recalculateBatch(batch);
    EXPECT_EQ(a["VolumeToFermenter"].toString(), "23000.000000");
    EXPECT_EQ(a["VolumeAtPitching"].toString(), "23000.000000");
    EXPECT_EQ(a["FinalBatchVolume"].toString(), "23000.000000");
    EXPECT_EQ(a["VolumeWaterAdded"].toString(), "0.000000");
    // No dilution: the bitterness is the recipe's own at gravity 1.000.
    EXPECT_NEAR(
        number(a, "IBU"), BC::calculateIBUForGrammesOfHops(28, 0, 5, 60, 1.0, 23000, BC::Tinseth), 1e-4);
}

TEST_F(RecalculatedBatch, TopUpWaterDilutesTheBitterness)
{
    Value batch = newBatch();
    // Pitching stays at 23000 ml, so the missing 3000 ml must be added water. The hops were boiled
    // in undiluted wort, so their bitterness falls by 20000 / 23000, to about 87 %.
    batch["Actuals"].set("VolumeToFermenter", "20000.000000");
    BatchRecalculation::recalculateBatch(batch);
    EXPECT_EQ(batch["Actuals"]["VolumeWaterAdded"].toString(), "3000.000000");
    EXPECT_NEAR(number(batch["Actuals"], "IBU"),
        BC::calculateIBUForGrammesOfHops(28, 0, 5, 60, 1.0, 23000, BC::Tinseth) * 20000 / 23000, 1e-4);
}

TEST_F(RecalculatedBatch, NoSpargeWaterGrainRatio)
{
    // A row with a null expected text is checked against the infusion formula below instead. 6.4
    // is 32000 ml of water over 5000 g of grain, where 32000 equals the 27000 ml pre-boil volume
    // plus 1 ml per gram of grain. Only the no-sparge method has its ratio rewritten; the other
    // two keep the stored 2.6. A lone infusion step has no earlier temperature to rise from, and
    // 0.05 g of grain counts as none and gives the fixed ratio 2.
    const struct {
        const char *name;
        const char *sparge;
        double grain;
        Value schedule;
        double boilingPoint;
        const char *expected;
    } cases[] = {
        { "no infusion", "Brew in a Bag/No Sparge", 5000,
            mashSchedule({ { "Heat to strike and dough in", 50 }, { "Rest at", 65 } }), 100, "6.400000" },
        { "one step", "Brew in a Bag/No Sparge", 5000, mashSchedule({ { "Raise by infusion to", 65 } }), 100,
            "6.400000" },
        { "infusion from 50 to 65", "Brew in a Bag/No Sparge", 5000,
            mashSchedule({ { "Heat to strike and dough in", 50 }, { "Raise by infusion to", 65 } }), 100,
            nullptr },
        { "infusion to the boil takes no water", "Brew in a Bag/No Sparge", 5000,
            mashSchedule({ { "Heat to strike and dough in", 50 }, { "Raise by infusion to", 96 } }), 96,
            "6.400000" },
        { "no grain", "Brew in a Bag/No Sparge", 0.05, mashSchedule({}), 100, "2.000000" },
        { "fly sparge", "Fly Sparge", 5000, mashSchedule({}), 100, "2.600000" },
        { "batch sparge", "Batch Sparge", 5000, mashSchedule({}), 100, "2.600000" },
    };
    for (const auto &c : cases) {
        // Set for every row, because the fixture resets preferences only between tests and the 96
        // degrees of one row would otherwise carry over to the next.
        setDefault("Boiling Point", c.boilingPoint);
        Value brewed = brewedRecipe();
        // The recipe is completed before the batch is built, so that both the modified recipe and
        // the duplicated original contain this grain and schedule.
        brewed["FermentableIngredients"][0].set("Amount", text(c.grain));
        brewed.set("MashSchedule", c.schedule);
        Value batch = newBatch(brewed);
        batch.set("SpargeMethod", c.sparge);
        BatchRecalculation::recalculateBatch(batch);
        if (c.expected) {
            EXPECT_EQ(batch["WaterGrainRatio"].toString(), c.expected) << c.name;
        } else {
            // Raising the mash from 50 to 65 with water at 100 takes r = (65 - 50) / (100 - 65)
            // parts of infusion per part of mash. Strike water W and infusion (W + 2600) x r
            // together make 32000, so W = (32000 - 2600 r) / (1 + r) = 21620 ml, or 4.324 ml per
            // gram. The 1000 is the batch's MTThermalMass and 1600 is 0.32 per gram of grain. With
            // a boiling point of 96 and a step to 96 the divisor would be zero, hence the separate
            // row for it.
            const double r = 15.0 / 35.0;
            EXPECT_NEAR(number(batch, "WaterGrainRatio"), (32000 - (1600 + 1000) * r) / (1 + r) / 5000, 1e-5)
                << c.name;
            // Checks the ratio against a number worked by hand, so that a slip in the formula
            // above cannot hide.
            EXPECT_NEAR(number(batch, "WaterGrainRatio"), 4.324, 0.001) << c.name;
        }
    }
}

TEST_F(RecalculatedBatch, MashEfficiencyFromThePreBoilReading)
{
    // 3000 g of grain extract expected; the pre-boil wort of 27000 ml measures the extract reached.
    const struct {
        // The grain holds 5000 x 0.80 = 4000 g of extract, so reaching 3300 g means 82.5 %, above
        // the planned 75 %, and 2400 g means 60 %.
        double extractReached;
        double efficiency;
    } cases[] = { { 3000, 75 }, { 3300, 82.5 }, { 2400, 60 } };
    for (const auto &c : cases) {
        Value batch = newBatch();
        const double gravity = 1 + c.extractReached * kPoints / 27000 / 1000;
        // Seven decimals keep the rounding of the reading far below the 0.01 tolerance on the
        // efficiency.
        batch["Actuals"].set("PreBoilHydroReading", NumberText::fixed(gravity, 7));
        BatchRecalculation::recalculateBatch(batch);
        const Value a = batch["Actuals"];
        EXPECT_NEAR(number(a, "ActualMashEfficiency"), c.efficiency, 0.01) << c.extractReached;
        // The original gravity reading is still 1.000 here, so this also shows that the pre-boil
        // gravity, when measured, is the one used for bitterness.
        EXPECT_NEAR(number(a, "IBU"),
            BC::calculateIBUForGrammesOfHops(28, 0, 5, 60, number(a, "PreBoilGrav"), 23000, BC::Tinseth),
            1e-3)
            << c.extractReached;
    }
}

TEST_F(RecalculatedBatch, ViggianoColourFollowsTheEfficiencyReached)
{
    setDefault("BeerColorFormula", 3);
    Value expected = newBatch();
    BatchRecalculation::recalculateBatch(expected);
    // The formula adds a constant 1.0 that does not grow with the malt. It is taken off before
    // scaling and added back afterwards. This batch has no usable pre-boil reading, so its colour
    // is the one at the planned efficiency.
    const double planned = number(expected["Actuals"], "Color") - 1.0;

    Value batch = newBatch();
    // 3300 g instead of the planned 3000 g is an efficiency 1.1 times the plan, hence the factor
    // 1.1 on the colour below.
    batch["Actuals"].set("PreBoilHydroReading", NumberText::fixed(1 + 3300 * kPoints / 27000 / 1000, 7));
    BatchRecalculation::recalculateBatch(batch);
    EXPECT_NEAR(number(batch["Actuals"], "Color"), planned * 1.1 + 1.0, 1e-3);
}

TEST_F(RecalculatedBatch, BitternessGravityFromTheOriginalGravity)
{
    Value batch = newBatch();
    // Only the original gravity is measured, so no mash efficiency can be given, but the gravity
    // for the bitterness can still be derived from it.
    batch["Actuals"].set("OGHydroReading", "1.050");
    BatchRecalculation::recalculateBatch(batch);
    const Value a = batch["Actuals"];
    EXPECT_EQ(a["ActualMashEfficiency"].toString(), "0.0");
    // All the extract came from the mash: the OG's extract was in the 27000 ml before the boil.
    const double gravity = NumberText::toDouble(NumberText::fromFloat(float(1 + 0.050 * 23000 / 27000)));
    EXPECT_NEAR(
        number(a, "IBU"), BC::calculateIBUForGrammesOfHops(28, 0, 5, 60, gravity, 23000, BC::Tinseth), 1e-3);
}

TEST_F(RecalculatedBatch, AlcoholAndAttenuationAsMeasured)
{
    // OE = 260 - 260 / OG and AE = 260 - 260 / FG (Plato); RE = 0.1808 OE + 0.8192 AE;
    // ABW = (OE - RE) / (2.0665 - 0.010665 OE); ABV = ABW x FG / 0.794.
    // 1.050 / 1.010: OE 12.380952, AE 2.574257, RE 4.347308, ABW 8.033645 / 1.934457 = 4.152919.
    // 1.062 / 1.015: OE 15.178908, AE 3.842365, RE 5.892012, ABW 9.286896 / 1.904617 = 4.875992.
    // 1.010 / 1.050: OE 2.574257, AE 12.380952, RE 10.607902, ABW -8.033645 / 2.039046 = -3.939904.
    const struct {
        // Apparent attenuation is (OE - AE) / OE and real attenuation (OE - RE) / OE. For 1.050 /
        // 1.010 they are 9.806695 / 12.380952 = 79.2 % and 8.033645 / 12.380952 = 64.9 %. The last
        // row swaps the gravities and shows that negative results are passed on, not clamped to
        // zero.
        const char *og, *fg;
        double abv, abw, apparent, real;
    } cases[] = {
        { "1.050", "1.010", 5.282681, 4.152919, 79.207921, 64.887129 },
        { "1.062", "1.015", 6.233163, 4.875992, 74.686159, 61.182902 },
        { "1.010", "1.050", -5.210201, -3.939904, -380.952381, -312.076190 },
    };
    // The same figures are expected in both passes, because alcohol and attenuation depend on the
    // gravities alone.
    for (const bool withVolumes : { true, false }) {
        for (const auto &c : cases) {
            Value batch = newBatch();
            batch["Actuals"].set("OGHydroReading", c.og);
            batch["Actuals"].set("FGHydroReading", c.fg);
            // A batch whose volumes were never measured still has its alcohol worked out.
            if (!withVolumes) {
                for (const char *key : { "PreBoilWortVolume", "FinalWortVolume", "VolumeToFermenter",
                         "VolumeAtPitching", "FinalBatchVolume" })
                    batch["Actuals"].set(key, "");
            }
            BatchRecalculation::recalculateBatch(batch);
            const Value a = batch["Actuals"];
            EXPECT_NEAR(number(a, "ABV"), c.abv, 1e-3) << c.og << " " << withVolumes;
            EXPECT_NEAR(number(a, "ABW"), c.abw, 1e-3) << c.og << " " << withVolumes;
            EXPECT_NEAR(number(a, "ApparentAttenuation"), c.apparent, 1e-3) << c.og << " " << withVolumes;
            EXPECT_NEAR(number(a, "RealAttenuation"), c.real, 1e-3) << c.og << " " << withVolumes;
        }
    }
}

TEST_F(RecalculatedBatch, CostOfTheLotsDrawn)
{
    Value batch = newBatch();
    // Shares the container held by the batch, so the lots attached through it are seen by the cost
    // calculation.
    Value r = batch["ModifiedRecipe"];
    r["FermentableIngredients"][0].set("Batches", Value::array({ lot(500, 0.4) }));
    r["HopIngredients"][0].set("Batches", Value::array({ lot(28, 5.0) }));
    BatchRecalculation::recalculateBatchCost(batch);
    // 500 x 0.4 for the malt plus 28 x 5 for the hop is 200 + 140 = 340. The yeast has no lots yet
    // and adds nothing.
    EXPECT_EQ(batch["Cost"].toString(), "340.000000");

    // Every kind of addition counts; additions without lots add nothing.
    r["YeastIngredients"][0].set("Batches", Value::array({ lot(1, 350), lot(0, 350) }));
    r["OtherIngredients"].append(Value::dictionary({ { "Ingredient", "Irish Moss" }, { "Amount", "5.000000" },
        { "Batches", Value::array({ lot(5, 2) }) } }));
    r["HopIngredients"].append(hop(10, 5, 10));
    BatchRecalculation::recalculateBatchCost(batch);
    EXPECT_EQ(batch["Cost"].toString(), "700.000000");

    // The full recalculation ends with the same cost.
    batch.set("Cost", "0.000000");
    BatchRecalculation::recalculateBatch(batch);
    EXPECT_EQ(batch["Cost"].toString(), "700.000000");

    // A stale cost must be overwritten with zero when there is no recipe to add up, not left
    // standing.
    Value noRecipe = Value::dictionary({ { "Cost", "123.000000" } });
    BatchRecalculation::recalculateBatchCost(noRecipe);
    EXPECT_EQ(noRecipe["Cost"].toString(), "0.000000");
}

TEST_F(RecalculatedBatch, UnusableVolumesStopAfterTheWaterAddedAndTheAlcohol)
{
    // Each row zeroes one volume that later steps need; inActuals chooses between the measured
    // volumes and the recipe's. The steps needing no such volume must still run, and the rest must
    // be skipped.
    const struct {
        const char *name;
        bool inActuals;
        const char *key;
    } cases[] = {
        { "no pre-boil volume", true, "PreBoilWortVolume" },
        { "no final wort", true, "FinalWortVolume" },
        { "nothing to the fermenter", true, "VolumeToFermenter" },
        { "recipe without final wort", false, "FinalWortVolume" },
    };
    for (const auto &c : cases) {
        Value batch = newBatch();
        batch.set("SpargeMethod", "Brew in a Bag/No Sparge");
        batch["ModifiedRecipe"]["FermentableIngredients"][0].set("Batches", Value::array({ lot(500, 0.4) }));
        (c.inActuals ? batch["Actuals"] : batch["ModifiedRecipe"]).set(c.key, "0.000000");
        // Real gravities are set so that extract is there to work with, and a missing efficiency
        // or bitterness is then due to the volume alone.
        batch["Actuals"].set("OGHydroReading", "1.050");
        batch["Actuals"].set("PreBoilHydroReading", "1.040");
        BatchRecalculation::recalculateBatch(batch);

        const Value a = batch["Actuals"];
        // A division by one of the zero volumes would be stored as "inf" or "nan" text, which this
        // search of the whole batch would find.
        EXPECT_EQ(nonFiniteTexts(batch), QStringList()) << c.name;
        for (const char *key : { "PreBoilGrav", "OG", "FG", "VolumeWaterAdded", "ABV", "ABW",
                 "ApparentAttenuation", "RealAttenuation" })
            EXPECT_TRUE(a.contains(key)) << c.name << " " << key;
        // These keys are absent from a new batch, so their absence afterwards proves they were
        // skipped rather than written as zero.
        for (const char *key : { "ActualMashEfficiency", "Color", "IBU" })
            EXPECT_FALSE(a.contains(key)) << c.name << " " << key;
        // OG 1.050, FG 1.000: OE 12.380952, AE 0, RE 2.238476, ABW 10.142476 / 1.934457 = 5.243061.
        EXPECT_NEAR(number(a, "ABW"), 5.243061, 1e-3) << c.name;
        EXPECT_NEAR(number(a, "ApparentAttenuation"), 100.0, 1e-3) << c.name;
        // The batch is no-sparge, so a full run would have replaced this ratio; the stored value
        // shows that the run stopped earlier. The cost is still worked out, 500 x 0.4 = 200.
        EXPECT_EQ(batch["WaterGrainRatio"].toString(), "2.600000") << c.name;
        EXPECT_EQ(batch["Cost"].toString(), "200.000000") << c.name;
    }
}

TEST_F(RecalculatedBatch, BatchWithoutActualsOrRecipe)
{
    Value noActuals = newBatch();
    // Without measurements there is nothing to derive. The dictionary must not be created on the
    // way, yet the cost, 28 x 5 = 140, still comes from the recipe.
    noActuals.remove("Actuals");
    noActuals["ModifiedRecipe"]["HopIngredients"][0].set("Batches", Value::array({ lot(28, 5.0) }));
    BatchRecalculation::recalculateBatch(noActuals);
    EXPECT_FALSE(noActuals.contains("Actuals"));
    EXPECT_EQ(noActuals["Cost"].toString(), "140.000000");

    Value noRecipe = newBatch();
    // With no recipe the cost falls to zero, and the calculations must not leave non-finite text
    // in the batch.
    noRecipe.remove("ModifiedRecipe");
    BatchRecalculation::recalculateBatch(noRecipe);
    EXPECT_EQ(noRecipe["Cost"].toString(), "0.000000");
    EXPECT_EQ(nonFiniteTexts(noRecipe), QStringList());
}

TEST_F(RecalculatedBatch, ChangesTheBatchInPlaceAndOnlyItsDerivedKeys)
{
    Value batch = newBatch();
    batch.set("SpargeMethod", "Brew in a Bag/No Sparge");
    batch["ModifiedRecipe"]["FermentableIngredients"][0].set("Batches", Value::array({ lot(500, 0.4) }));
    Value a = batch["Actuals"];
    // The inputs are chosen so that the derived values have work to do: 21000 to the fermenter
    // calls for 2000 ml of water, and the final 24000 exceeds the 23000 at pitching and must be
    // reduced.
    a.set("PreBoilHydroReading", "1.041");
    a.set("OGHydroReading", "1.049");
    a.set("FGHydroReading", "1.011");
    a.set("VolumeToFermenter", "21000.000000");
    a.set("FinalBatchVolume", "24000.000000");
    // Taken after the edits and before the call. It has to be a duplicate: a plain copy would
    // share its containers with the batch and compare equal whatever was changed.
    const Value before = batch.duplicate();

    BatchRecalculation::recalculateBatch(batch);

    // Results go into the existing dictionary instead of a replacement, so a handle taken earlier
    // keeps seeing the current values.
    EXPECT_TRUE(batch["Actuals"].isSameContainer(a));
    EXPECT_EQ(batch["ModifiedRecipe"], before["ModifiedRecipe"]);
    EXPECT_EQ(batch["OriginalRecipe"], before["OriginalRecipe"]);
    // The helper skips nested containers, which is why both recipes are compared above and Actuals
    // gets its own check below.
    expectOnlyKeysWritten(before, batch, { "WaterGrainRatio", "Cost" }, "batch");
    const QSet<QString> actualsKeys = { "PreBoilGrav", "OG", "FG", "VolumeToFermenter", "VolumeAtPitching",
        "FinalBatchVolume", "VolumeWaterAdded", "ActualMashEfficiency", "Color", "IBU", "ABV", "ABW",
        "ApparentAttenuation", "RealAttenuation" };
    expectOnlyKeysWritten(before["Actuals"], a, actualsKeys, "actuals");
    // The check above only forbids other keys. This loop adds the opposite demand, that every
    // derived key is present after a complete run.
    for (const QString &key : actualsKeys)
        EXPECT_TRUE(a.contains(key)) << key.toStdString();
    EXPECT_EQ(nonFiniteTexts(batch), QStringList());
}
