// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bitterness of the hop additions of a recipe, shared by the recipe and the batch
// recalculation. Private to calculations/.

#include "platform/Value.h"

#include <array>
#include <cstdint>

class BRWHopBitterness
{
public:
    // Reads the recipe's hop stand and the bitterness preferences once for one recalculation.
    explicit BRWHopBitterness(const Value &recipe);

    // The hop form index of a "Form" text: its place in the form list, or an index past the list
    // (counted as loose whole hops) for a form not in it.
    static std::uint64_t formIndex(const Value &hop);

    // IBU of one addition at that gravity and final volume, scaled by the dilution factor.
    double ibuForAddition(const Value &hop, double gravity, double finalVolume, double dilution) const;

private:
    // The hop-form adjustment of a form index, read from the preferences at its first use.
    double formAdjustment(std::uint64_t form) const;

    double m_steepMinutes = 0.0;
    double m_boilingPoint = 100.0;
    std::uint64_t m_formula = 0;
    double m_firstWortAdjustment = 1.0;
    double m_mashAdjustment = 1.0;
    mutable std::array<double, 4> m_formAdjustments {};
    mutable unsigned m_formAdjustmentsRead = 0; // bit i set: m_formAdjustments[i] holds form i's
};
