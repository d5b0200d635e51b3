// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/RecalculationSteps.h"

#include "calculations/BRWRecipeView.h"

#include <algorithm>

RecalculationSteps::Volumes RecalculationSteps::volumes(const Value &recipeValue)
{
    const BRWRecipeView recipe(recipeValue);
    Volumes volumes;
    volumes.toFermenter = recipe.volumeToFermenter_ml();
    volumes.atPitching = recipe.volumeAtPitching_ml();
    volumes.waterAdded = std::max(0.0, volumes.atPitching - volumes.toFermenter);
    volumes.preBoil = recipe.preBoilWortVolume_ml();
    volumes.finalWort = recipe.finalWortVolume_ml();
    volumes.usable = !(volumes.preBoil < 0.01 || volumes.finalWort < 0.01 || volumes.atPitching < 0.01
        || recipe.finalBatchVolume_ml() < 0.01);
    volumes.dilution = volumes.waterAdded > 0.001 ? volumes.toFermenter / volumes.atPitching : 1.0;
    return volumes;
}
