// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <array>
#include <cmath>

// The ions of the water a recipe ends with, as the BeerXML and REC writers report them: the base
// water diluted through the recipe's volumes (single precision), plus what the recipe's brewing
// salts add. Divisions by a zero volume give 0.
namespace BRWWaterInWort {

struct Salt {
    const char *key;
    double fraction;
};

struct Ion {
    const char *element; // the BeerXML element
    const char *waterKey; // the key of the water library item
    std::array<Salt, 3> salts;
};

inline constexpr std::array<Ion, 6> kIons{{
    {"SULFATE", "Sulfate", {{{"CaSO4", 0.5576}, {"MgSO4", 0.391}, {nullptr, 0}}}},
    {"CALCIUM", "Calcium", {{{"CaSO4", 0.2327}, {"CaCl2", 0.364}, {"CaCO3", 0.4}}}},
    {"MAGNESIUM", "Magnesium", {{{"MgSO4", 0.097}, {nullptr, 0}, {nullptr, 0}}}},
    {"CHLORIDE", "Chloride", {{{"CaCl2", 0.636}, {"NaCl", 0.603}, {nullptr, 0}}}},
    {"SODIUM", "Sodium", {{{"NaHCO3", 0.274}, {"NaCl", 0.397}, {nullptr, 0}}}},
    {"BICARBONATE", "Carbonate", {{{"NaHCO3", 0.714}, {"CaCO3", 0.6}, {nullptr, 0}}}},
}};

inline float baseInWort(float base, const Value &recipe)
{
    const float preBoil = recipe["PreBoilWortVolume"].floatValue();
    const float wort = recipe["FinalWortVolume"].floatValue();
    const float toFermenter = recipe["VolumeToFermenter"].floatValue();
    const float added = recipe["VolumeWaterAdded"].floatValue();
    const float pitching = recipe["VolumeAtPitching"].floatValue();
    const float value = (preBoil / wort * base * toFermenter + added * base) / pitching;
    return std::isfinite(value) ? value : 0.0f;
}

inline double fromSalts(const Ion &ion, const Value &recipe)
{
    double sum = 0;
    for (const Salt &salt : ion.salts)
        if (salt.key)
            sum += recipe[QString::fromLatin1(salt.key)].doubleValue() * salt.fraction;
    return sum * 1000000.0;
}

} // namespace BRWWaterInWort
