// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StatsScaling.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

void scaleAmount(Value addition, double scale)
{
    BRWAdditionView view(addition);
    view.setAmount_g(view.amount_g() * scale);
}

bool isUsableScale(double scale)
{
    return std::isfinite(scale) && scale > 0;
}

} // namespace

bool StatsScaling::scaleFermentables(
    Value recipe, const QString &statisticKey, double newValue, bool isPercentage)
{
    const double current = recipe[statisticKey].doubleValue();
    double scale = 0;
    if (isPercentage) {
        // Percentages have no offset: the amounts follow new / current.
        if (!(newValue > 0))
            return false;
        scale = current > 0 ? newValue / current : 0;
    } else {
        const double points = newValue - 1;
        if (points < 0.001)
            return false;
        scale = current - 1 > 0 ? points / (current - 1) : 0;
    }
    if (isUsableScale(scale))
        for (const Value &addition : BRWRecipeView(recipe).fermentables().items())
            scaleAmount(addition, scale);
    return true;
}

bool StatsScaling::scaleHops(Value recipe, double newIBU)
{
    if (newIBU < 1.0)
        return false;
    const BRWRecipeView view(recipe);
    const Value hops = view.hops();
    const double scale = newIBU / view.expectedIBU();
    if (hops.size() > 0 && isUsableScale(scale))
        for (const Value &addition : hops.items())
            scaleAmount(addition, scale);
    return true;
}

bool StatsScaling::solveColor(Value recipe, double target, const std::function<void()> &recalculate)
{
    const BRWRecipeView view(recipe);
    Value fermentables = view.fermentables();
    if (fermentables.size() == 0)
        return false;
    const double current = view.expectedColor_srm();
    double darkest = -1;
    for (const Value &addition : fermentables.items())
        darkest = std::max(darkest, BRWAdditionView(addition).color_lovibond());
    struct Dark {
        Value addition;
        QString amount;
    };
    std::vector<Dark> dark;
    for (const Value &addition : fermentables.items())
        if (BRWAdditionView(addition).color_lovibond() > darkest / 5)
            dark.push_back({ addition, BRWAdditionView(addition).amountText() });

    // The colour of the pale fermentables alone.
    for (Dark &entry : dark)
        BRWAdditionView(entry.addition).setAmount_g(0);
    recalculate();
    const double base = view.expectedColor_srm();
    for (Dark &entry : dark)
        BRWAdditionView(entry.addition).setAmountText(entry.amount);
    recalculate();

    if (base > target)
        return false;
    const double factor = (target - base) / (current - base);
    if (!isUsableScale(factor))
        return false;
    const Value before = fermentables.duplicate();
    for (Dark &entry : dark)
        scaleAmount(entry.addition, factor);
    recalculate();
    // A target that would need an original gravity above the slider's top is undone.
    if (view.expectedOriginalGravity_sg() > 1.15)
        for (int i = 0; i < fermentables.size() && i < before.size(); ++i)
            fermentables[i].set(BRWRecordKeys::Amount, before[i][BRWRecordKeys::Amount]);
    return true;
}
