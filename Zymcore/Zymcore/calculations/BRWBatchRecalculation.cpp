// SPDX-License-Identifier: GPL-3.0-or-later
// Batch recalculation: what the brewer measured ("Actuals") against the recipe as brewed
// ("ModifiedRecipe", only read here), and what the batch cost.
#include "calculations/BRWBeerCalculations.h"

#include "calculations/BRWCalculationKeys.h"
#include "calculations/BRWCalculationSupport.h"
#include "calculations/BRWHopBitterness.h"
#include "calculations/BRWUnitConverter.h"
#include "platform/UserDefaults.h"

#include <algorithm>

using namespace BRWCalculationSupport;
namespace Key = BRWCalculationKeys;

namespace
{

constexpr double kGravityPointsPerGramPerMillilitre = 386.5;

struct BatchSums {
    double grainWeight = 0;
    double grainExtract = 0;
    double boilStartExtract = 0;
    double totalExtract = 0;
    double directColor = 0;
    double mcu = 0;
    double viggiano = 0;
};

BatchSums sumFermentables(const Value &recipe, double mashEfficiency, double dilution)
{
    BatchSums sums;
    const double finalWortVolume = number(recipe, Key::FinalWortVolume);
    const double finalWortGallons = BRWUnitConverter::convertMillilitresToUSGallons(finalWortVolume);
    const Value fermentables = recipe[Key::FermentableIngredients];
    for (const Value &fermentable : fermentables.items()) {
        const bool isGrain = flag(fermentable, Key::IsGrain);
        const double amount = number(fermentable, Key::Amount);
        const double extract = number(fermentable, Key::Extract);
        const double color = number(fermentable, Key::Color);
        const double extractGrams = amount * extract * (isGrain ? mashEfficiency : 100.0) / 10000.0;
        if (isGrain) {
            sums.grainWeight += amount;
            sums.grainExtract += extractGrams;
        }
        const Value *whenValue = find(fermentable, Key::When);
        const QString when = whenValue && whenValue->isString() ? whenValue->toString() : QString();
        if (when == Key::StartOfBoil)
            sums.boilStartExtract += extractGrams;
        const double mcu
            = color * BRWUnitConverter::convertGrammesToPounds(amount) / finalWortGallons * dilution;
        if (color > 1000.0) {
            sums.directColor += color * amount / finalWortVolume;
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
double noSpargeWaterGrainRatio(const Value &batch, const Value &recipe, double grainWeight)
{
    if (grainWeight < 0.1)
        return 2.0;
    double water = number(recipe, Key::PreBoilWortVolume) + grainWeight;
    const double tunThermalMass = number(batch, Key::MTThermalMass);
    const Value steps = recipe[Key::MashSchedule][Key::Steps];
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
void writeAlcoholAndAttenuation(Value actuals)
{
    const double og = number(actuals, Key::OG);
    const double fg = number(actuals, Key::FG);
    write(actuals, Key::ABV, BRWBeerCalculations::percentageAlcoholByVolumeWithStartingSG(og, fg));
    write(actuals, Key::ABW, BRWBeerCalculations::percentageAlcoholByWeightWithStartingSG(og, fg));
    write(actuals, Key::ApparentAttenuation, BRWBeerCalculations::apparentAttenuationWithStartingSG(og, fg));
    write(actuals, Key::RealAttenuation, BRWBeerCalculations::realAttenuationWithStartingSG(og, fg));
}

} // namespace

void BRWBeerCalculations::recalculateBatch(Value batch)
{
    Value actuals = batch[Key::Actuals];
    const Value recipe = batch[Key::ModifiedRecipe];

    // 1. Hydrometer readings corrected for the sample's and the calibration temperature.
    const double calibration = SGCorrectionValueForTemp(number(actuals, Key::HydrometerCalibratedAt));
    const struct {
        const QString &reading, &temperature, &corrected;
    } readings[] = {
        { Key::PreBoilHydroReading, Key::PreBoilTemp, Key::PreBoilGrav },
        { Key::OGHydroReading, Key::OGTemp, Key::OG },
        { Key::FGHydroReading, Key::FGTemp, Key::FG },
    };
    for (const auto &r : readings) {
        write(actuals, r.corrected,
            number(actuals, r.reading) + SGCorrectionValueForTemp(number(actuals, r.temperature))
                - calibration);
    }

    // 2. No more wort goes to the fermenter than came out of the boil, and no less is pitched on
    // or packaged than that.
    if (number(actuals, Key::VolumeToFermenter) > number(actuals, Key::FinalWortVolume))
        actuals.set(Key::VolumeToFermenter, actuals[Key::FinalWortVolume]);
    if (number(actuals, Key::VolumeToFermenter) > number(actuals, Key::VolumeAtPitching))
        actuals.set(Key::VolumeAtPitching, actuals[Key::VolumeToFermenter]);
    if (number(actuals, Key::FinalBatchVolume) > number(actuals, Key::VolumeAtPitching))
        actuals.set(Key::FinalBatchVolume, actuals[Key::VolumeAtPitching]);

    // 3.
    const double toFermenter = number(actuals, Key::VolumeToFermenter);
    const double atPitching = number(actuals, Key::VolumeAtPitching);
    const double waterAdded = std::max(0.0, atPitching - toFermenter);
    write(actuals, Key::VolumeWaterAdded, waterAdded);

    // The measured figures below divide by these volumes; without them there is nothing to work
    // out, and the figures worked out before stay as they are. Alcohol, attenuation and the cost
    // do not depend on them.
    const double preBoilVolume = number(actuals, Key::PreBoilWortVolume);
    const double finalWortVolume = number(actuals, Key::FinalWortVolume);
    if (preBoilVolume < 0.01 || finalWortVolume < 0.01 || toFermenter < 0.01 || atPitching < 0.01
        || number(recipe, Key::FinalWortVolume) < 0.01) {
        writeAlcoholAndAttenuation(actuals);
        recalculateBatchCost(batch);
        return;
    }

    // 4.
    const double mashEfficiency = number(recipe, Key::MashEfficiency);
    const double dilution = waterAdded > 0.001 ? toFermenter / atPitching : 1.0;

    // 5.
    BatchSums sums = sumFermentables(recipe, mashEfficiency, dilution);

    // 6.
    if (textIs(batch, Key::SpargeMethod, Key::BrewInABag))
        write(batch, Key::WaterGrainRatio, noSpargeWaterGrainRatio(batch, recipe, sums.grainWeight));

    // 7. The extract actually reached, from the pre-boil reading when there is one, else from the OG.
    actuals.set(Key::ActualMashEfficiency, QStringLiteral("0.0"));
    double ibuGravity = 1.0;
    if (number(actuals, Key::PreBoilHydroReading) > 1.0) {
        const double measured = (number(actuals, Key::PreBoilGrav) - 1.0) * 1000.0 * preBoilVolume
            / kGravityPointsPerGramPerMillilitre;
        if (sums.grainExtract > 0.0 && measured > 0.0) {
            write(actuals, Key::ActualMashEfficiency, mashEfficiency * measured / sums.grainExtract);
            sums.viggiano *= measured / sums.grainExtract;
        }
        ibuGravity = 1.0
            + (sums.boilStartExtract + measured) * kGravityPointsPerGramPerMillilitre / preBoilVolume
                / 1000.0;
    } else if (number(actuals, Key::OGHydroReading) > 1.0) {
        const double undiluted = (number(actuals, Key::OG) - 1.0) / dilution + 1.0;
        const double measured
            = (undiluted - 1.0) * 1000.0 * finalWortVolume / kGravityPointsPerGramPerMillilitre;
        const double lateExtract = sums.totalExtract - sums.grainExtract;
        ibuGravity = 1.0
            + (measured - lateExtract + sums.boilStartExtract) * kGravityPointsPerGramPerMillilitre
                / preBoilVolume / 1000.0;
    }
    // The gravity is used as it would be stored.
    ibuGravity = NumberText::toDouble(NumberText::fromFloat(float(ibuGravity)));

    // 8. Colour as brewed.
    const int colorFormula = int(UserDefaults::standard().integer(Key::BeerColorFormulaDefault));
    double formulaColor;
    if (colorFormula == ViggianoColor)
        formulaColor = sums.viggiano > 0.1 ? sums.viggiano + 1.0 : sums.viggiano;
    else
        formulaColor = beerColorForMCU(sums.mcu, colorFormula);
    write(actuals, Key::Color, sums.directColor + formulaColor);

    // 9. Bitterness as brewed.
    const BRWHopBitterness bitterness(recipe);
    const Value hops = recipe[Key::HopIngredients];
    double totalIBU = 0.0;
    for (const Value &hop : hops.items())
        totalIBU += bitterness.ibuForAddition(hop, ibuGravity, finalWortVolume, dilution);
    write(actuals, Key::IBU, totalIBU);

    // 10. Alcohol and attenuation from the corrected readings.
    writeAlcoholAndAttenuation(actuals);

    // 11.
    recalculateBatchCost(batch);
}

void BRWBeerCalculations::recalculateBatchCost(Value batch)
{
    double total = 0.0;
    const Value *recipe = find(batch, Key::ModifiedRecipe);
    for (const QString *arrayKey : { &Key::FermentableIngredients, &Key::HopIngredients,
             &Key::OtherIngredients, &Key::YeastIngredients }) {
        const Value *additions = recipe ? find(*recipe, *arrayKey) : nullptr;
        if (!additions)
            continue;
        for (const Value &addition : additions->items()) {
            const Value *lots = find(addition, Key::Batches);
            if (!lots)
                continue;
            for (const Value &lot : lots->items())
                total += double(floatNumber(lot, Key::Amount) * floatNumber(lot, Key::Cost));
        }
    }
    write(batch, Key::Cost, total);
}
