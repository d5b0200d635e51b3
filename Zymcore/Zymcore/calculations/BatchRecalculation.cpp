// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BatchRecalculation.h"

#include "calculations/BRWBeerCalculations.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchActualsView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWHopBitterness.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/RecalculationSteps.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace Key = BRWRecordKeys;

namespace
{

constexpr double kGravityPointsPerGramPerMillilitre = RecalculationSteps::kGravityPointsPerGramPerMillilitre;

struct BatchSums {
    double grainWeight = 0;
    double grainExtract = 0;
    double boilStartExtract = 0;
    double totalExtract = 0;
    double directColor = 0;
    double mcu = 0;
    double viggiano = 0;
};

BatchSums sumFermentables(BRWRecipeView<const Value> recipe, double mashEfficiency, double dilution)
{
    BatchSums sums;
    const double finalWortVolume = recipe.finalWortVolume_ml();
    const double finalWortGallons = BRWUnitConverter::convertMillilitresToUSGallons(finalWortVolume);
    const Value fermentables = recipe.fermentables();
    for (const Value &fermentableValue : fermentables.items()) {
        const BRWAdditionView fermentable(fermentableValue);
        const bool isGrain = fermentable.isGrain();
        const double amount = fermentable.amount_g();
        const double extract = fermentable.extract_percent();
        const double color = fermentable.color_lovibond();
        const double extractGrams = amount * extract * (isGrain ? mashEfficiency : 100.0) / 10000.0;
        if (isGrain) {
            sums.grainWeight += amount;
            sums.grainExtract += extractGrams;
        }
        const QString when = fermentable.when();
        if (when == Key::StartOfBoil)
            sums.boilStartExtract += extractGrams;
        const double mcu
            = color * BRWUnitConverter::convertGrammesToPounds(amount) / finalWortGallons * dilution;
        if (BRWBeerCalculations::isColouring(color)) {
            sums.directColor += BRWBeerCalculations::colouringSRM(color, amount, finalWortVolume);
        } else {
            sums.mcu += mcu;
            const bool mashed = when == Key::InMashSteeped;
            sums.viggiano += mashed ? mcu * (mashEfficiency / 100.0) * (extract / 100.0) : mcu;
        }
        sums.totalExtract += extractGrams;
    }
    return sums;
}

// Litres of strike water per kilogram of grain for a no-sparge mash: all the boil's water plus what
// the grain keeps back, less the boiling water each infusion step will add later.
double noSpargeWaterGrainRatio(
    BRWBatchView<const Value> batch, BRWRecipeView<const Value> recipe, double grainWeight)
{
    using BRWCalculationSupport::number;
    using BRWCalculationSupport::textIs;
    if (grainWeight < 0.1)
        return 2.0;
    double water = recipe.preBoilWortVolume_ml() + grainWeight;
    const double tunThermalMass = batch.mashTunThermalMass_g();
    const Value steps = recipe.mashSteps();
    const int count = steps.size();
    if (count >= 2) {
        const double boilingPoint = UserDefaults::standard().doubleValue(Key::BoilingPointDefault);
        for (int i = count - 1; i >= 1; --i) {
            const Value step = steps[i];
            if (!textIs(step, Key::StepType, Key::RaiseByInfusion))
                continue;
            const double target = number(step, Key::Temperature);
            const double previous = number(steps[i - 1], Key::Temperature);
            // Boiling water cannot raise a mash to the boil or above; such a step takes no water.
            const double headroom = boilingPoint - target;
            if (headroom == 0.0)
                continue;
            const double ratio = (target - previous) / headroom;
            if (1.0 + ratio == 0.0)
                continue;
            water = (water - 0.32 * grainWeight * ratio - tunThermalMass * ratio) / (1.0 + ratio);
        }
    }
    return water / grainWeight;
}

// Alcohol and attenuation need only the corrected readings, never a volume.
void writeAlcoholAndAttenuation(BRWBatchActualsView<Value> actuals)
{
    const double og = actuals.og_sg();
    const double fg = actuals.fg_sg();
    actuals.setABV_percent(BRWBeerCalculations::percentageAlcoholByVolumeWithStartingSG(og, fg));
    actuals.setABW_percent(BRWBeerCalculations::percentageAlcoholByWeightWithStartingSG(og, fg));
    actuals.setApparentAttenuation_percent(BRWBeerCalculations::apparentAttenuationWithStartingSG(og, fg));
    actuals.setRealAttenuation_percent(BRWBeerCalculations::realAttenuationWithStartingSG(og, fg));
}

} // namespace

void BatchRecalculation::recalculateBatch(Value batchValue)
{
    BRWBatchView batch(batchValue);
    Value actualsValue = batch.actuals();
    BRWBatchActualsView actuals(actualsValue);
    const Value recipeValue = batch.modifiedRecipe();
    const BRWRecipeView recipe(recipeValue);

    // Hydrometer readings corrected for the sample's and the calibration temperature.
    const double calibration
        = BRWBeerCalculations::SGCorrectionValueForTemp(actuals.hydrometerCalibratedAt_c());
    const auto corrected = [calibration](double reading, double temperature) {
        return reading + BRWBeerCalculations::SGCorrectionValueForTemp(temperature) - calibration;
    };
    actuals.setPreBoilGravity_sg(corrected(actuals.preBoilHydroReading_sg(), actuals.preBoilTemp_c()));
    actuals.setOG_sg(corrected(actuals.ogHydroReading_sg(), actuals.ogTemp_c()));
    actuals.setFG_sg(corrected(actuals.fgHydroReading_sg(), actuals.fgTemp_c()));

    // Each volume kept within what the step before it leaves.
    actuals.limitVolumes();

    // Top-up water: what went into the fermenter beyond the wort.
    const double toFermenter = actuals.volumeToFermenter_ml();
    const double atPitching = actuals.volumeAtPitching_ml();
    const double waterAdded = std::max(0.0, atPitching - toFermenter);
    actuals.setVolumeWaterAdded_ml(waterAdded);

    // The measured figures below divide by these volumes; without them there is nothing to work
    // out, and the figures worked out before stay as they are. Alcohol, attenuation and the cost
    // do not depend on them.
    const double preBoilVolume = actuals.preBoilWortVolume_ml();
    const double finalWortVolume = actuals.finalWortVolume_ml();
    if (preBoilVolume < 0.01 || finalWortVolume < 0.01 || toFermenter < 0.01 || atPitching < 0.01
        || recipe.finalWortVolume_ml() < 0.01) {
        writeAlcoholAndAttenuation(actuals);
        recalculateBatchCost(batchValue);
        return;
    }

    // Top-up water dilutes everything measured in the fermenter.
    const double mashEfficiency = recipe.mashEfficiency_percent();
    const double dilution = waterAdded > 0.001 ? toFermenter / atPitching : 1.0;

    // Extract, colour and grain weight of the fermentables as brewed.
    BatchSums sums = sumFermentables(recipe, mashEfficiency, dilution);

    // Brew in a bag mashes in all its water, so its ratio follows the volumes.
    if (batch.spargeMethodIs(Key::BrewInABag))
        batch.setWaterGrainRatio_l_per_kg(
            noSpargeWaterGrainRatio(BRWBatchView<const Value>(batchValue), recipe, sums.grainWeight));

    // The extract actually reached, from the pre-boil reading when there is one, else from the OG.
    actuals.clearActualMashEfficiency();
    double ibuGravity = 1.0;
    if (actuals.preBoilHydroReading_sg() > 1.0) {
        const double measured = (actuals.preBoilGravity_sg() - 1.0) * 1000.0 * preBoilVolume
            / kGravityPointsPerGramPerMillilitre;
        if (sums.grainExtract > 0.0 && measured > 0.0) {
            actuals.setActualMashEfficiency_percent(mashEfficiency * measured / sums.grainExtract);
            sums.viggiano *= measured / sums.grainExtract;
        }
        ibuGravity = 1.0
            + (sums.boilStartExtract + measured) * kGravityPointsPerGramPerMillilitre / preBoilVolume
                / 1000.0;
    } else if (actuals.ogHydroReading_sg() > 1.0) {
        const double undiluted = (actuals.og_sg() - 1.0) / dilution + 1.0;
        const double measured
            = (undiluted - 1.0) * 1000.0 * finalWortVolume / kGravityPointsPerGramPerMillilitre;
        const double lateExtract = sums.totalExtract - sums.grainExtract;
        ibuGravity = 1.0
            + (measured - lateExtract + sums.boilStartExtract) * kGravityPointsPerGramPerMillilitre
                / preBoilVolume / 1000.0;
    }
    // The gravity is used as it would be stored.
    ibuGravity = NumberText::toDouble(NumberText::fromFloat(float(ibuGravity)));

    // Colour as brewed.
    const int colorFormula = int(UserDefaults::standard().integer(Key::BeerColorFormulaDefault));
    double formulaColor;
    if (colorFormula == BRWBeerCalculations::ViggianoColor)
        formulaColor = sums.viggiano > 0.1 ? sums.viggiano + 1.0 : sums.viggiano;
    else
        formulaColor = BRWBeerCalculations::beerColorForMCU(sums.mcu, colorFormula);
    actuals.setColor_srm(sums.directColor + formulaColor);

    // Bitterness as brewed.
    const BRWHopBitterness bitterness(recipeValue);
    const Value hops = recipe.hops();
    double totalIBU = 0.0;
    for (const Value &hop : hops.items())
        totalIBU += bitterness.ibuForAddition(hop, ibuGravity, finalWortVolume, dilution);
    actuals.setIBU(totalIBU);

    // Alcohol and attenuation from the corrected readings.
    writeAlcoholAndAttenuation(actuals);

    // The cost of the inventory lots used.
    recalculateBatchCost(batchValue);
}

void BatchRecalculation::recalculateBatchCost(Value batchValue)
{
    using BRWCalculationSupport::find;
    using BRWCalculationSupport::floatNumber;
    BRWBatchView batch(batchValue);
    double total = 0.0;
    const Value *recipe = batch.findModifiedRecipe();
    for (const QString *arrayKey : { &Key::FermentableIngredients, &Key::HopIngredients,
             &Key::OtherIngredients, &Key::YeastIngredients }) {
        const Value *additions = recipe ? find(*recipe, *arrayKey) : nullptr;
        if (!additions)
            continue;
        for (const Value &addition : additions->items()) {
            const Value *lots = BRWAdditionView(addition).inventoryLots();
            if (!lots)
                continue;
            // An inventory lot's amount, in the addition's unit, times its cost per unit.
            for (const Value &lot : lots->items())
                total += double(floatNumber(lot, Key::Amount) * floatNumber(lot, Key::Cost));
        }
    }
    batch.setCost_hundredths(total);
}
