// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The amounts that give a recipe the figure a brewer asks for, the recalculation worked backwards:
// the grams of a hop for a bitterness, the grams of each fermentable for the grist's shares and
// the original gravity. They are worked out from the recipe as last recalculated and write
// nothing, so an editor stores them and recalculates once. They are the very figures that a trial
// amount, a recalculation and a scaling give (the recalculation's own steps and its stored
// single-precision "%f" roundings), to the last digit.

#include "platform/Value.h"

#include <QList>

class AmountsForTargets
{
public:
    AmountsForTargets() = delete;

    // Grams of the hop addition (one of the recipe's) that give it `ibu`: its amount scaled by the
    // bitterness it has, or, under 0.1 IBU, 10 g scaled by what 10 g gives; 10 g when that too is
    // under 0.1 (no alpha acid, or volumes the recalculation cannot divide by).
    static double hopAmountForIBU(const Value &recipe, const Value &hop, double ibu);

    // Grams of each of the recipe's fermentables, in order, that give each its "Percentage" of
    // the grist and the recipe its "ExpectedOriginalGravity": 100 g a percent, as stored, scaled
    // to the gravity (unscaled when they give none).
    static QList<double> fermentableAmountsForShares(const Value &recipe);

private:
    // The bitterness `grams` of the hop would get from a recalculation, as it stores it.
    static double ibuOfGrams(const Value &recipe, const Value &hop, double grams);
};
