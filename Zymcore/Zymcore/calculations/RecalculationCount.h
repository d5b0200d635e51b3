// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// How many recipe recalculations the process has run, on every thread, so that what an edit costs
// (one edit, one recalculation) can be seen.
class RecalculationCount
{
public:
    RecalculationCount() = delete;

    static std::uint64_t recipes();
    // Counted by the recalculation as it starts.
    static void countRecipe();
};
