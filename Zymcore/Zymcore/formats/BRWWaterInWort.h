// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWRecipeView.h"
#include "platform/Value.h"

#include <array>
#include <cmath>

// The ions of the water a recipe ends with, as the BeerXML and REC writers report them: the base
// water diluted through the recipe's volumes (single precision), plus what the recipe's brewing
// salts add. Divisions by a zero volume give 0.
namespace BRWWaterInWort
{

struct Salt {
    const QString *key; // the recipe's entry for the salt
    double fraction;
};

struct Ion {
    const char *element; // the BeerXML element
    const QString *waterKey; // the water library item's concentration of the ion
    std::array<Salt, 3> salts;
};

inline constexpr std::array<Ion, 6> kIons { {
    { "SULFATE", &BRWRecordKeys::Sulfate,
        { { { &BRWRecordKeys::CaSO4, 0.5576 }, { &BRWRecordKeys::MgSO4, 0.391 }, { nullptr, 0 } } } },
    { "CALCIUM", &BRWRecordKeys::Calcium,
        { { { &BRWRecordKeys::CaSO4, 0.2327 }, { &BRWRecordKeys::CaCl2, 0.364 },
            { &BRWRecordKeys::CaCO3, 0.4 } } } },
    { "MAGNESIUM", &BRWRecordKeys::Magnesium,
        { { { &BRWRecordKeys::MgSO4, 0.097 }, { nullptr, 0 }, { nullptr, 0 } } } },
    { "CHLORIDE", &BRWRecordKeys::Chloride,
        { { { &BRWRecordKeys::CaCl2, 0.636 }, { &BRWRecordKeys::NaCl, 0.603 }, { nullptr, 0 } } } },
    { "SODIUM", &BRWRecordKeys::Sodium,
        { { { &BRWRecordKeys::NaHCO3, 0.274 }, { &BRWRecordKeys::NaCl, 0.397 }, { nullptr, 0 } } } },
    { "BICARBONATE", &BRWRecordKeys::Carbonate,
        { { { &BRWRecordKeys::NaHCO3, 0.714 }, { &BRWRecordKeys::CaCO3, 0.6 }, { nullptr, 0 } } } },
} };

inline float baseInWort(float base, const Value &recipe)
{
    const BRWRecipeView volumes(recipe);
    const float preBoil = float(volumes.preBoilWortVolume_ml());
    const float wort = float(volumes.finalWortVolume_ml());
    const float toFermenter = float(volumes.volumeToFermenter_ml());
    const float added = float(volumes.volumeWaterAdded_ml());
    const float pitching = float(volumes.volumeAtPitching_ml());
    const float value = (preBoil / wort * base * toFermenter + added * base) / pitching;
    return std::isfinite(value) ? value : 0.0f;
}

inline double fromSalts(const Ion &ion, const Value &recipe)
{
    double sum = 0;
    for (const Salt &salt : ion.salts)
        if (salt.key)
            sum += recipe[*salt.key].doubleValue() * salt.fraction;
    return sum * 1000000.0;
}

} // namespace BRWWaterInWort
