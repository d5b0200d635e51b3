// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWHopBitterness.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "platform/UserDefaults.h"

#include <limits>

namespace Key = BRWRecordKeys;

// Rates hop additions with preferences and a hop stand read in the constructor, so every addition
// rated by one object uses the same settings. ibuForAddition finds the hop's form index, turns it
// into an adjustment through formAdjustment, hands both the adjustment and the steeping time to
// BRWBeerCalculations, and then scales the result. The const methods fill a cache without a lock,
// so one object belongs to one thread at a time.
BRWHopBitterness::BRWHopBitterness(const Value &recipeValue)
{
    const BRWRecipeView recipe(recipeValue);
    UserDefaults &defaults = UserDefaults::standard();
    m_boilingPoint = BRWBeerCalculations::boilingPoint();
    // Every addition but a dry hop also steeps through the hop stand after the boil.
    m_steepMinutes = BRWBeerCalculations::effectiveTimeForAdditionTime(
        double(float(recipe.steepDuration_min())), double(float(recipe.steepTemperature_c())));
    // A negative preference becomes an index past the formulas, which gives no bitterness.
    m_formula = static_cast<std::uint64_t>(defaults.integer(Key::HopFormulaDefault));
    m_firstWortAdjustment = defaults.doubleValue(Key::FirstWortHopAdjustmentDefault);
    m_mashAdjustment = defaults.doubleValue(Key::MashHopAdjustmentDefault);
}

std::uint64_t BRWHopBitterness::formIndex(const Value &hop)
{
    static const QString forms[] = {
        BRWRecordKeys::LooseWholeHops,
        BRWRecordKeys::BaggedWholeHops,
        BRWRecordKeys::LoosePelletHops,
        BRWRecordKeys::BaggedPelletHops,
    };
    const Value *form = BRWAdditionView(hop).form();
    if (form && form->isString()) {
        const QString name = form->toString();
        for (std::uint64_t i = 0; i < std::size(forms); ++i) {
            if (name == forms[i])
                return i;
        }
    }
    // This value fails the size check in formAdjustment, so an unknown form never reaches the
    // cache or the shift.
    return std::numeric_limits<std::uint64_t>::max();
}

double BRWHopBitterness::formAdjustment(std::uint64_t form) const
{
    if (form >= m_formAdjustments.size())
        return BRWBeerCalculations::hopFormAdjustment(form);
    // Form 2 uses bit 4 (1u << 2). The bit, not the stored figure, tells whether a slot is filled,
    // because 0.0 could be a real adjustment.
    const unsigned bit = 1u << form;
    if (!(m_formAdjustmentsRead & bit)) {
        m_formAdjustments[form] = BRWBeerCalculations::hopFormAdjustment(form);
        m_formAdjustmentsRead |= bit;
    }
    return m_formAdjustments[form];
}

double BRWHopBitterness::ibuForAddition(
    const Value &hopValue, double gravity, double finalVolume, double dilution) const
{
    const BRWAdditionView hop(hopValue);
    const QString when = hop.when();
    double minutes = hop.minutes();
    const bool dryHop = when == Key::InFermenter || when == Key::DryHopped;
    if (!dryHop)
        minutes += m_steepMinutes;
    double ibu = BRWBeerCalculations::ibuForGrammesOfHopsWithAdjustment(hop.amount_g(),
        formAdjustment(formIndex(hopValue)), hop.alpha_percent(), minutes, gravity, m_boilingPoint,
        finalVolume, m_formula);
    // The factor scales the finished IBU, not the time: 20 IBU with a first wort factor of 1.1
    // becomes 22.
    if (when == Key::FirstWortHopped)
        ibu *= m_firstWortAdjustment;
    else if (when == Key::InMash)
        ibu *= m_mashAdjustment;
    return ibu * dilution;
}
