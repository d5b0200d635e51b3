// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

// Batch recalculation: what the brewer measured ("Actuals") against the recipe as brewed
// ("ModifiedRecipe", only read here), and what the batch cost.
// The formulas are BRWBeerCalculations'; class operations only, safe on any thread.
class BatchRecalculation
{
public:
    BatchRecalculation() = delete;

    // Corrected gravities, efficiency, mash thickness, colour, bitterness, alcohol and cost of a
    // brewed batch from its "Actuals" and its "ModifiedRecipe" (which is only read), in place.
    static void recalculateBatch(Value batch);
    // "Cost": what the inventory lots drawn by the batch's additions cost, in hundredths.
    static void recalculateBatchCost(Value batch);
};
