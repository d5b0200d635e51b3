// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/AmountsForTargets.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWHopBitterness.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/RecalculationSteps.h"

#include <cmath>

namespace
{

// An amount as the editors store it ("%f" of the full double) and read it back.
double asStoredAmount(double grams)
{
    return Value(QString::asprintf("%f", grams)).doubleValue();
}

// A figure as the recalculation stores it (single-precision "%f") and reads it back.
double asStoredFigure(const QString &key, double figure)
{
    Value scratch = Value::dictionary();
    return BRWCalculationSupport::writeAndReread(scratch, key, figure);
}

} // namespace

double AmountsForTargets::ibuOfGrams(const Value &recipe, const Value &hop, double grams)
{
    const RecalculationSteps::Volumes volumes = RecalculationSteps::volumes(recipe);
    if (!volumes.usable)
        return BRWAdditionView(hop).ibu(); // the recalculation leaves it as it was
    Value trial = hop.mutableCopy();
    BRWAdditionView trialHop(trial);
    trialHop.setAmountText(QString::asprintf("%f", grams));
    if (trialHop.formIs(BRWRecordKeys::PelletizedHops))
        trialHop.setForm(BRWRecordKeys::LoosePelletHops);
    const double ibu = BRWHopBitterness(recipe).ibuForAddition(
        trial, BRWRecipeView(recipe).gravityForIBU_sg(), volumes.finalWort, volumes.dilution);
    return asStoredFigure(BRWRecordKeys::IBUForAddition, ibu);
}

double AmountsForTargets::hopAmountForIBU(const Value &recipe, const Value &hop, double ibu)
{
    const BRWAdditionView addition(hop);
    double has = addition.ibu();
    double grams = addition.amount_g();
    if (!(has >= 0.1)) {
        // No bitterness yet to scale from: what 10 grams would give.
        grams = 10;
        has = ibuOfGrams(recipe, hop, grams);
    }
    // A hop without alpha acid gives no bitterness at any amount: it keeps the 10 grams.
    if (!(has >= 0.1))
        return grams;
    const double scaled = ibu / has * grams;
    return std::isfinite(scaled) ? scaled : grams;
}

QList<double> AmountsForTargets::fermentableAmountsForShares(const Value &recipeValue)
{
    const BRWRecipeView recipe(recipeValue);
    const Value grist = recipe.fermentables();
    QList<double> amounts;
    if (!grist.isArray())
        return amounts;
    // 100 grams a percent, then the gravity they give.
    const double mashEfficiency = recipe.mashEfficiency_percent();
    double totalExtract = 0.0;
    for (const Value &fermentableValue : grist.items()) {
        const BRWAdditionView fermentable(fermentableValue);
        const double grams = asStoredAmount(fermentable.share_percent() * 100);
        amounts.append(grams);
        totalExtract += RecalculationSteps::extractGrams(
            fermentable.extract_percent(), grams, fermentable.isGrain(), mashEfficiency);
    }
    const RecalculationSteps::Volumes volumes = RecalculationSteps::volumes(recipeValue);
    const double target = recipe.expectedOriginalGravity_sg();
    // Volumes the recalculation cannot divide by leave the gravity as it was: the target.
    const double reached = volumes.usable
        ? asStoredFigure(BRWRecordKeys::ExpectedOriginalGravity,
            RecalculationSteps::originalGravity(totalExtract, volumes.finalWort, volumes.dilution))
        : target;
    if (std::abs(reached - 1) > 1e-9 && std::isfinite(reached)) {
        const double factor = (target - 1) / (reached - 1);
        for (double &grams : amounts)
            grams *= factor;
    }
    return amounts;
}
