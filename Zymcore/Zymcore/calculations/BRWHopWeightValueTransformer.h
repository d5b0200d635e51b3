// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWWeightValueTransformer.h"

// Hop weights, in the unit system chosen for hops ("HopUnits"), which may differ from the general
// one (ounces of hops in a metric brewery).
class BRWHopWeightValueTransformer : public BRWWeightValueTransformer
{
public:
    static int weightUnits();
    static QString convertForDisplay(const Value &value) { return displayInUnits(value, weightUnits()); }
    static QString convertForStorage(const Value &value) { return convertForStorage(value, false); }
    static QString convertForStorage(const Value &value, bool preferSmallUnits)
    {
        return storageInUnits(value, preferSmallUnits, weightUnits());
    }

protected:
    int unitsOfInstance() const override { return weightUnits(); }
};
