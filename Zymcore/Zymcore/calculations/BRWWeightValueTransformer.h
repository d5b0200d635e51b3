// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Weights, stored as grams in "%f" text, shown and typed in the user's general unit system
// ("Units": 0 US, 1 UK, 2 metric). Metric weights show in grams, kilograms or metric tons by size,
// US and UK weights in ounces or in pounds and whole ounces. Typed weights may carry a unit word,
// be pounds and ounces ("3lb 8oz", or "3 8" in US/UK units), or be a bare number read by its size.
//
// The hop and salt subclasses change only the unit system; every class operation works in the
// unit system of the class it is called on, and the instance operations in that of the object.
class BRWWeightValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override;
    // Text: convertForStorage of the object's class; anything else: a null value.
    Value reverseTransformedValue(const Value &value) const override;

    // The heaviest weight taken, typed or imported (1,000 metric tons, far beyond any brewery);
    // a stored weight beyond it shows as a dash.
    static constexpr double kMaximumGrams = 1e9;

    static int weightUnits();
    static QString convertForDisplay(const Value &value);
    static QString convertForStorage(const Value &value);
    // preferSmallUnits makes a bare number count as grams (metric) or ounces (US/UK).
    static QString convertForStorage(const Value &value, bool preferSmallUnits);

protected:
    static QString displayInUnits(const Value &value, int units);
    static QString storageInUnits(const Value &value, bool preferSmallUnits, int units);

    virtual int unitsOfInstance() const { return weightUnits(); }
    virtual bool instancePrefersSmallUnits() const { return false; }
};
