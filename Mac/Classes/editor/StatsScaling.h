// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <functional>

// The recipe changes behind the statistics sliders: amounts rescaled so that a statistic reaches
// the slider's target. Each works on the recipe dictionary it is given and answers whether the
// change is to be reported. A scale is applied only when it is a positive, finite number, so no
// amount ever turns negative, infinite or undefined.
class StatsScaling
{
public:
    // Gravities scale the fermentables by (new − 1) / (current − 1); percentages by new / current.
    static bool scaleFermentables(
        Value recipe, const QString &statisticKey, double newValue, bool isPercentage);
    static bool scaleHops(Value recipe, double newIBU);
    // Scales the dark fermentables (those above a fifth of the darkest's colour) so that the
    // colour reaches the target, calling recalculate after each trial change; a target that would
    // need an original gravity above 1.150 is undone.
    static bool solveColor(Value recipe, double target, const std::function<void()> &recalculate);
};
