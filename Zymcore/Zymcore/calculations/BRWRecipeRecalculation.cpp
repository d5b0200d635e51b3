// SPDX-License-Identifier: GPL-3.0-or-later
// Recipe recalculation: every edit of a recipe ends here. The steps run in a fixed order, and later
// steps read back values that earlier ones stored, so the stored texts and the figures shown agree.
#include "calculations/BRWBeerCalculations.h"

#include "calculations/BRWCalculationKeys.h"
#include "calculations/BRWCalculationSupport.h"
#include "calculations/BRWHopBitterness.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "platform/UserDefaults.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

using namespace BRWCalculationSupport;
namespace Key = BRWCalculationKeys;

namespace
{

// Gravity points (thousandths of SG above 1) of one gram of extract in one millilitre.
constexpr double kGravityPointsPerGramPerMillilitre = 386.5;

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
double fermentabilityAdjustment(const Value &recipe)
{
    static const QString levels[]
        = { QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High") };
    const QString fermentability = text(recipe, Key::WortFermentability);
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

void BRWBeerCalculations::recalculateBeerRecipe(Value recipe)
{
    // 1. Top-up water, written even when the volumes are not usable.
    const double toFermenter = number(recipe, Key::VolumeToFermenter);
    const double atPitching = number(recipe, Key::VolumeAtPitching);
    const double waterAdded = std::max(0.0, atPitching - toFermenter);
    write(recipe, Key::VolumeWaterAdded, waterAdded);

    // 2. Every later step divides by these volumes.
    const double preBoilVolume = number(recipe, Key::PreBoilWortVolume);
    const double finalWortVolume = number(recipe, Key::FinalWortVolume);
    if (preBoilVolume < 0.01 || finalWortVolume < 0.01 || atPitching < 0.01
        || number(recipe, Key::FinalBatchVolume) < 0.01)
        return;

    // 3. Top-up water dilutes everything measured in the fermenter.
    const double dilution = waterAdded > 0.001 ? toFermenter / atPitching : 1.0;
    // 4.
    const double mashEfficiency = number(recipe, Key::MashEfficiency);

    // 5. and 6. Attenuation of the most attenuative yeast, moved by the wort's fermentability.
    const Value yeasts = recipe[Key::YeastIngredients];
    double attenuation = 0.0;
    for (const Value &yeast : yeasts.items())
        attenuation = std::max(attenuation, double(floatNumber(yeast, Key::Attenuation)));
    if (!yeasts.items().empty())
        attenuation = std::clamp(attenuation + fermentabilityAdjustment(recipe), 0.0, 100.0);
    const double storedAttenuation = writeAndReread(recipe, Key::Attenuation, attenuation);

    // 7. Extract and malt colour of each fermentable.
    const double finalWortGallons = BRWUnitConverter::convertMillilitresToUSGallons(finalWortVolume);
    Value fermentables = recipe[Key::FermentableIngredients];
    FermentableSums sums;
    std::optional<AdjunctWords> words; // looked up at the first non-grain addition
    // Each fermentable's amount and malt colour units as stored, for its shares below.
    QVarLengthArray<std::pair<double, double>, 32> amountsAndMCUs;
    for (Value &fermentable : fermentables.items()) {
        const bool isGrain = flag(fermentable, Key::IsGrain);
        const double amount = number(fermentable, Key::Amount);
        const double extract = number(fermentable, Key::Extract);
        const double color = number(fermentable, Key::Color);
        const double efficiency = isGrain ? mashEfficiency : 100.0;
        const double extractGrams = extract * amount * efficiency / 10000.0;
        const Value *whenValue = find(fermentable, Key::When);
        const QString when = whenValue && whenValue->isString() ? whenValue->toString() : QString();
        const bool mashed = when == Key::InMashSteeped;

        if (!mashed) {
            sums.lateExtract += extractGrams;
            if (when == Key::StartOfBoil)
                sums.boilStartExtract += extractGrams;
        }
        if (!isGrain) {
            if (!words)
                words.emplace();
            const QString name = text(fermentable, Key::Ingredient).toUpper();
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
        if (color > 1000.0) {
            // A colouring: its colour counts as it is, outside the malt colour formulas.
            sums.directColor += color * amount / finalWortVolume;
        } else {
            sums.mcu += mcu;
            sums.viggiano += mashed ? mcu * (mashEfficiency / 100.0) * (extract / 100.0) : mcu;
        }
        sums.totalWeight += amount;
        sums.totalExtract += extractGrams;

        amountsAndMCUs.append({ amount, writeAndReread(fermentable, Key::MCUForAddition, mcu) });
        write(fermentable, Key::GravityPointsForAddition,
            extractGrams * kGravityPointsPerGramPerMillilitre / finalWortVolume * dilution);
    }

    // 8. Beer colour.
    const int colorFormula = int(UserDefaults::standard().integer(Key::BeerColorFormulaDefault));
    double formulaColor;
    if (colorFormula == ViggianoColor)
        formulaColor = sums.viggiano > 0.1 ? sums.viggiano + 1.0 : sums.viggiano;
    else
        formulaColor = beerColorForMCU(sums.mcu, colorFormula);
    const double color = sums.directColor + formulaColor;
    write(recipe, Key::ExpectedColor, color);
    const double colorEBC = convertSRMtoEBC(color);

    // 9. Each fermentable's share of the colour and of the grain bill.
    for (qsizetype i = 0; i < amountsAndMCUs.size(); ++i) {
        Value &fermentable = fermentables.items()[size_t(i)];
        const auto [amount, storedMCU] = amountsAndMCUs[i];
        const double share = sums.mcu < 0.001 ? 0.0 : storedMCU / sums.mcu;
        write(fermentable, Key::MCUPercentage, share * 100.0);
        write(fermentable, Key::ColorForAdditionInSRM, color * share);
        write(fermentable, Key::ColorForAdditionInEBC, colorEBC * share);
        write(fermentable, Key::Percentage, divide(amount, sums.totalWeight) * 100.0);
    }

    // 10. Gravities. Before the boil only the mash's extract is in the kettle.
    const double mashExtract = sums.totalExtract - sums.lateExtract;
    write(recipe, Key::ExpectedPreBoilGravity,
        1.0 + mashExtract * kGravityPointsPerGramPerMillilitre / preBoilVolume / 1000.0);
    const double ibuGravity = writeAndReread(recipe, Key::GravityForIBUCalcs,
        1.0
            + (sums.boilStartExtract + mashExtract) * kGravityPointsPerGramPerMillilitre / preBoilVolume
                / 1000.0);
    const double og
        = 1.0 + sums.totalExtract * kGravityPointsPerGramPerMillilitre / finalWortVolume / 1000.0 * dilution;
    write(recipe, Key::ExpectedOriginalGravity, og);

    double fg = og;
    if (storedAttenuation >= 1.0) {
        const double remainingPlato
            = BRWUnitConverter::convertSGToPlato(og) * (100.0 - storedAttenuation) / 100.0;
        fg = BRWUnitConverter::convertPlatoToSG(remainingPlato)
            + sums.residualExtract * kGravityPointsPerGramPerMillilitre / finalWortVolume / 1000.0 * dilution;
    }
    write(recipe, Key::ExpectedFinalGravity, fg);
    write(recipe, Key::ExpectedABV, std::max(0.0, percentageAlcoholByVolumeWithStartingSG(og, fg)));
    write(recipe, Key::ExpectedABW, std::max(0.0, percentageAlcoholByWeightWithStartingSG(og, fg)));
    write(recipe, Key::ApparentAttenuation, std::max(0.0, apparentAttenuationWithStartingSG(og, fg)));

    // 11. and 12. Bitterness, at the gravity of the boil as stored.
    const BRWHopBitterness bitterness(recipe);
    Value hops = recipe[Key::HopIngredients];
    double totalIBU = 0.0;
    for (Value &hop : hops.items()) {
        if (textIs(hop, Key::Form, Key::PelletizedHops))
            hop.set(Key::Form, Key::LoosePelletHops);
        const double ibu = bitterness.ibuForAddition(hop, ibuGravity, finalWortVolume, dilution);
        write(hop, Key::IBUForAddition, ibu);
        totalIBU += ibu;
    }
    write(recipe, Key::ExpectedIBU, totalIBU);
}
