// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// A recipe's conditioning and carbonation in the words a recipe file from another program uses
// (BeerXML's AGE, AGE_TEMP, FORCED_CARBONATION and PRIMING_SUGAR_NAME), chosen so that the import's
// mapping brings them back to the same conditioning and carbonation: an age in days ("Lagered"
// below 8 degrees, "Matured" at 8 or more; a month counts 4.1 weeks, as the mapping counts it), and
// the priming agent by the recipe's own word.
namespace BRWAgeAndPriming
{

struct Words {
    QString age; // days; empty when the conditioning is not in the program's words
    QString ageTemperature; // degrees Celsius, beside the age
    bool forced = false;
    QString primingSugar; // empty when the recipe is force carbonated or primed with nothing
};

Words of(const Value &recipe);

} // namespace BRWAgeAndPriming
