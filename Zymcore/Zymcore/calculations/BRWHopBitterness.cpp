// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWHopBitterness.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWCalculationKeys.h"
#include "calculations/BRWCalculationSupport.h"
#include "platform/UserDefaults.h"

#include <limits>

using namespace BRWCalculationSupport;
namespace Key = BRWCalculationKeys;

BRWHopBitterness::BRWHopBitterness(const Value &recipe)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Every addition but a dry hop also steeps through the hop stand after the boil.
    m_steepMinutes = BRWBeerCalculations::effectiveTimeForAdditionTime(
        double(floatNumber(recipe, Key::SteepDuration)), double(floatNumber(recipe, Key::SteepTemperature)));
    // A negative preference becomes an index past the formulas, which gives no bitterness.
    m_formula = static_cast<std::uint64_t>(defaults.integer(Key::HopFormulaDefault));
    m_firstWortAdjustment = defaults.doubleValue(Key::FirstWortHopAdjustmentDefault);
    m_mashAdjustment = defaults.doubleValue(Key::MashHopAdjustmentDefault);
}

std::uint64_t BRWHopBitterness::formIndex(const Value &hop)
{
    static const QString forms[] = {
        QStringLiteral("Loose Whole Hops"),
        QStringLiteral("Bagged Whole Hops"),
        QStringLiteral("Loose Pellet Hops"),
        QStringLiteral("Bagged Pellet Hops"),
    };
    const Value *form = find(hop, Key::Form);
    if (form && form->isString()) {
        const QString name = form->toString();
        for (std::uint64_t i = 0; i < std::size(forms); ++i) {
            if (name == forms[i])
                return i;
        }
    }
    return std::numeric_limits<std::uint64_t>::max();
}

double BRWHopBitterness::ibuForAddition(
    const Value &hop, double gravity, double finalVolume, double dilution) const
{
    double minutes = number(hop, Key::Minutes);
    const bool dryHop = textIs(hop, Key::When, Key::InFermenter) || textIs(hop, Key::When, Key::DryHopped);
    if (!dryHop)
        minutes += m_steepMinutes;
    double ibu = BRWBeerCalculations::calculateIBUForGrammesOfHops(number(hop, Key::Amount), formIndex(hop),
        number(hop, Key::Alpha), minutes, gravity, finalVolume, m_formula);
    if (textIs(hop, Key::When, Key::FirstWortHopped))
        ibu *= m_firstWortAdjustment;
    else if (textIs(hop, Key::When, Key::InMash))
        ibu *= m_mashAdjustment;
    return ibu * dilution;
}
