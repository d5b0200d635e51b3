// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "recipes/BRWAvailabilitiesAdvisory.h"

#include <optional>

// The hop branch of the lot allocation: a hop addition keeps its bitterness (when it gives more
// than a fifth of the recipe's) or its weight, and moves to the other hop form, or a mix of both,
// when the form the recipe prefers is short.
class HopLotAllocation
{
public:
    // Draws the addition of the recipe from the inventory item's lots, latest first: writes the
    // amount drawn from each lot into its entry of `entries` (the addition's lot list, one entry
    // per lot), and the addition's amount, alpha acid and form; removes the lot list when the
    // stock cannot supply the addition. The recipe is recalculated after a change. Answers the
    // advisory to raise when the addition moved to the other hop form.
    static std::optional<BRWAvailabilitiesAdvisory> allocate(
        Value addition, const Value &inventoryItem, Value entries, const Value &recipe);
};
