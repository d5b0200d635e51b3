// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWWeightValueTransformer.h"

// The small weights of brewing salts: always metric, and a bare typed number is grams.
class BRWSaltWeightValueTransformer : public BRWWeightValueTransformer
{
public:
    static int weightUnits() { return 2; }
    static QString convertForDisplay(const Value &value) { return displayInUnits(value, weightUnits()); }
    static QString convertForStorage(const Value &value) { return convertForStorage(value, true); }
    static QString convertForStorage(const Value &value, bool preferSmallUnits)
    {
        return storageInUnits(value, preferSmallUnits, weightUnits());
    }

protected:
    int unitsOfInstance() const override { return weightUnits(); }
    bool instancePrefersSmallUnits() const override { return true; }
};
