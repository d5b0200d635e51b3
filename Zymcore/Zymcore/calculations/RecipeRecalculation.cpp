// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/RecipeRecalculation.h"

#include "calculations/BRWBeerCalculations.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWHopBitterness.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecalculationCount.h"
#include "calculations/RecalculationSteps.h"
#include "platform/UserDefaults.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

using BRWCalculationSupport::divide;
namespace Key = BRWRecordKeys;

namespace
{

constexpr double kGravityPointsPerGramPerMillilitre = RecalculationSteps::kGravityPointsPerGramPerMillilitre;

// Ingredient names that change the final gravity, matched in the user's language as well as in
// English (recipes travel between users of different languages), whatever the letter case. The
// words are kept in capitals so each name is put in capitals once.
struct AdjunctWords {
    QString sugar = Localized_String(QStringLiteral("Sugar")).toUpper();
    QString lactose = Localized_String(QStringLiteral("Lactose")).toUpper();
};

bool nameContains(const QString &upperName, const QString &upperLocalized, const QString &upperEnglish)
{
    return (!upperLocalized.isEmpty() && upperName.contains(upperLocalized))
        || upperName.contains(upperEnglish);
}

// Attenuation steps by wort fermentability: "Low" -2.5, "Medium" 0, "High" +2.5. A wort of another
// (or no) fermentability attenuates as "Medium".
double fermentabilityAdjustment(const QString &fermentability)
{
    static const QString levels[]
        = { QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High") };
    for (int i = 0; i < 3; ++i) {
        if (fermentability == levels[i])
            return (i - 1) * 2.5;
    }
    return 0.0;
}

struct FermentableSums {
    double lateExtract = 0; // extract not from the mash: counts for the OG but not before the boil
    double boilStartExtract = 0; // extract in the wort from the start of the boil
    double residualExtract = 0; // extract sugar and lactose leave in (or take out of) the beer
    double directColor = 0; // colourings, added to the colour as they are
    double mcu = 0;
    double viggiano = 0;
    double totalWeight = 0;
    double totalExtract = 0;
};

} // namespace

void RecipeRecalculation::recalculateBeerRecipe(Value recipeValue)
{
    RecalculationCount::countRecipe();
    BRWRecipeView recipe(recipeValue);

    // Top-up water, written even when the volumes are not usable.
    const RecalculationSteps::Volumes volumes = RecalculationSteps::volumes(recipeValue);
    recipe.setVolumeWaterAdded_ml(volumes.waterAdded);

    // Every later step divides by these volumes.
    if (!volumes.usable)
        return;
    const double preBoilVolume = volumes.preBoil;
    const double finalWortVolume = volumes.finalWort;
    // Top-up water dilutes everything measured in the fermenter.
    const double dilution = volumes.dilution;
    const double mashEfficiency = recipe.mashEfficiency_percent();

    // Attenuation of the most attenuative yeast, moved by the wort's fermentability.
    const Value yeasts = recipe.yeasts();
    double attenuation = 0.0;
    for (const Value &yeast : yeasts.items())
        attenuation = std::max(attenuation, double(BRWAdditionView(yeast).attenuation_percent()));
    if (!yeasts.items().empty())
        attenuation
            = std::clamp(attenuation + fermentabilityAdjustment(recipe.wortFermentability()), 0.0, 100.0);
    const double storedAttenuation = recipe.storeAttenuation_percent(attenuation);

    // Extract and malt colour of each fermentable.
    const double finalWortGallons = BRWUnitConverter::convertMillilitresToUSGallons(finalWortVolume);
    Value fermentables = recipe.fermentables();
    FermentableSums sums;
    std::optional<AdjunctWords> words; // looked up at the first non-grain addition
    // Each fermentable's amount and malt colour units as stored, for its shares below.
    QVarLengthArray<std::pair<double, double>, 32> amountsAndMCUs;
    for (Value &fermentableValue : fermentables.items()) {
        BRWAdditionView fermentable(fermentableValue);
        const bool isGrain = fermentable.isGrain();
        const double amount = fermentable.amount_g();
        const double extract = fermentable.extract_percent();
        const double color = fermentable.color_lovibond();
        const double extractGrams
            = RecalculationSteps::extractGrams(extract, amount, isGrain, mashEfficiency);
        const QString when = fermentable.when();
        const bool mashed = when == Key::InMashSteeped;

        if (!mashed) {
            sums.lateExtract += extractGrams;
            if (when == Key::StartOfBoil)
                sums.boilStartExtract += extractGrams;
        }
        if (!isGrain) {
            if (!words)
                words.emplace();
            const QString name = fermentable.ingredientName().toUpper();
            // Sugar ferments out completely and thins the body; lactose does not ferment at all.
            if (nameContains(name, words->sugar, QStringLiteral("SUGAR"))) {
                sums.residualExtract -= ((100.0 - attenuation) / 100.0) * extractGrams;
                sums.residualExtract -= 0.225 * extractGrams;
            }
            if (nameContains(name, words->lactose, QStringLiteral("LACTOSE")))
                sums.residualExtract += extractGrams + 0.225 * extractGrams;
        }

        const double mcu
            = color * BRWUnitConverter::convertGrammesToPounds(amount) / finalWortGallons * dilution;
        if (BRWBeerCalculations::isColouring(color)) {
            sums.directColor += BRWBeerCalculations::colouringSRM(color, amount, finalWortVolume);
        } else {
            sums.mcu += mcu;
            sums.viggiano += mashed ? mcu * (mashEfficiency / 100.0) * (extract / 100.0) : mcu;
        }
        sums.totalWeight += amount;
        sums.totalExtract += extractGrams;

        amountsAndMCUs.append({ amount, fermentable.storeMCU(mcu) });
        fermentable.setGravityPoints(
            extractGrams * kGravityPointsPerGramPerMillilitre / finalWortVolume * dilution);
    }

    // Beer colour.
    const int colorFormula = int(UserDefaults::standard().integer(Key::BeerColorFormulaDefault));
    double formulaColor;
    if (colorFormula == BRWBeerCalculations::ViggianoColor)
        formulaColor = sums.viggiano > 0.1 ? sums.viggiano + 1.0 : sums.viggiano;
    else
        formulaColor = BRWBeerCalculations::beerColorForMCU(sums.mcu, colorFormula);
    const double color = sums.directColor + formulaColor;
    recipe.setExpectedColor_srm(color);
    const double colorEBC = BRWBeerCalculations::convertSRMtoEBC(color);

    // Each fermentable's share of the colour and of the grain bill.
    for (qsizetype i = 0; i < amountsAndMCUs.size(); ++i) {
        BRWAdditionView fermentable(fermentables.items()[size_t(i)]);
        const auto [amount, storedMCU] = amountsAndMCUs[i];
        const double share = sums.mcu < 0.001 ? 0.0 : storedMCU / sums.mcu;
        fermentable.setMCUShare_percent(share * 100.0);
        fermentable.setColorForAddition_srm(color * share);
        fermentable.setColorForAddition_ebc(colorEBC * share);
        fermentable.setShare_percent(divide(amount, sums.totalWeight) * 100.0);
    }

    // Gravities. Before the boil only the mash's extract is in the kettle.
    const double mashExtract = sums.totalExtract - sums.lateExtract;
    recipe.setExpectedPreBoilGravity_sg(
        1.0 + mashExtract * kGravityPointsPerGramPerMillilitre / preBoilVolume / 1000.0);
    const double ibuGravity = recipe.storeGravityForIBU_sg(1.0
        + (sums.boilStartExtract + mashExtract) * kGravityPointsPerGramPerMillilitre / preBoilVolume
            / 1000.0);
    const double og = RecalculationSteps::originalGravity(sums.totalExtract, finalWortVolume, dilution);
    recipe.setExpectedOriginalGravity_sg(og);

    double fg = og;
    if (storedAttenuation >= 1.0) {
        const double remainingPlato
            = BRWUnitConverter::convertSGToPlato(og) * (100.0 - storedAttenuation) / 100.0;
        fg = BRWUnitConverter::convertPlatoToSG(remainingPlato)
            + sums.residualExtract * kGravityPointsPerGramPerMillilitre / finalWortVolume / 1000.0 * dilution;
    }
    recipe.setExpectedFinalGravity_sg(fg);
    recipe.setExpectedABV_percent(
        std::max(0.0, BRWBeerCalculations::percentageAlcoholByVolumeWithStartingSG(og, fg)));
    recipe.setExpectedABW_percent(
        std::max(0.0, BRWBeerCalculations::percentageAlcoholByWeightWithStartingSG(og, fg)));
    recipe.setApparentAttenuation_percent(
        std::max(0.0, BRWBeerCalculations::apparentAttenuationWithStartingSG(og, fg)));

    // Bitterness, at the gravity of the boil as stored.
    const BRWHopBitterness bitterness(recipeValue);
    Value hops = recipe.hops();
    double totalIBU = 0.0;
    for (Value &hopValue : hops.items()) {
        BRWAdditionView hop(hopValue);
        if (hop.formIs(Key::PelletizedHops))
            hop.setForm(Key::LoosePelletHops);
        const double ibu = bitterness.ibuForAddition(hopValue, ibuGravity, finalWortVolume, dilution);
        hop.setIBU(ibu);
        totalIBU += ibu;
    }
    recipe.setExpectedIBU(totalIBU);
}
