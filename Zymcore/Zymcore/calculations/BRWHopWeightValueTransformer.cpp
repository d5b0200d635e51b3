// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWHopWeightValueTransformer.h"

#include "calculations/BRWQuantityText.h"

// Reads the hop unit preference, naming 3 as the default choice.
int BRWHopWeightValueTransformer::weightUnits()
{
    return BRWQuantityText::unitDefault("HopUnits", 3);
}
