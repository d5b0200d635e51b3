// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

// Recipe recalculation: every edit of a recipe ends here. The steps run in a fixed order, and later
// steps read back values that earlier ones stored, so the stored texts and the figures shown agree.
// The formulas are BRWBeerCalculations'; class operations only, safe on any thread.
class RecipeRecalculation
{
public:
    RecipeRecalculation() = delete;

    // Brings every derived value of a recipe dictionary and its additions up to date, in place.
    static void recalculateBeerRecipe(Value recipe);
};
