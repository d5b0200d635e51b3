// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Mash thickness, stored as litres per kilogram in "%f" text, shown as quarts per pound (US), pints
// per pound (UK) or litres per kilogram (metric), with two decimals.
class BRWWaterGrainValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    Value reverseTransformedValue(const Value &value) const override;

    static QString convertForDisplay(const Value &value);
    static QString convertForStorage(const Value &value);
};
