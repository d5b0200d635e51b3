// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Steps of the recipe recalculation that AmountsForTargets also takes, on its way back from a
// figure to the amounts that give it: the volumes the figures are measured in, a fermentable's
// extract and the original gravity of the extract (whose points a gram the batch recalculation
// shares). One copy of each, so the way back matches the way forward to the last digit. Private
// to calculations/.

#include "platform/Value.h"

class RecalculationSteps
{
public:
    RecalculationSteps() = delete;

    // Gravity points (thousandths of SG above 1) of one gram of extract in one millilitre.
    static constexpr double kGravityPointsPerGramPerMillilitre = 386.5;

    // The recipe's volumes in millilitres, as stored, and what follows from them.
    struct Volumes {
        double preBoil = 0;
        double finalWort = 0;
        double toFermenter = 0;
        double atPitching = 0;
        // Top-up water, and the dilution it gives everything measured in the fermenter.
        double waterAdded = 0;
        double dilution = 1;
        // Whether the later steps can divide by them; when not, the recalculation stops here.
        bool usable = false;
    };
    static Volumes volumes(const Value &recipe);

    // Grams of extract an addition of `grams` gives: a grain's at the mash's efficiency, anything
    // else's whole.
    static double extractGrams(double extractPercent, double grams, bool isGrain, double mashEfficiency)
    {
        const double efficiency = isGrain ? mashEfficiency : 100.0;
        return extractPercent * grams * efficiency / 10000.0;
    }

    // The original gravity of the recipe's total extract in its final wort.
    static double originalGravity(double totalExtractGrams, double finalWortVolume, double dilution)
    {
        return 1.0
            + totalExtractGrams * kGravityPointsPerGramPerMillilitre / finalWortVolume / 1000.0 * dilution;
    }
};
