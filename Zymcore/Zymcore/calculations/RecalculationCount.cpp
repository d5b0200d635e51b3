// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/RecalculationCount.h"

#include <atomic>

namespace
{

std::atomic<std::uint64_t> recipeRecalculations { 0 };

} // namespace

std::uint64_t RecalculationCount::recipes()
{
    return recipeRecalculations.load(std::memory_order_relaxed);
}

void RecalculationCount::countRecipe()
{
    recipeRecalculations.fetch_add(1, std::memory_order_relaxed);
}
