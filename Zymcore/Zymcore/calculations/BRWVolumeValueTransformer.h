// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Volumes, stored as millilitres in "%f" text, shown in the user's unit system ("Units") in a unit
// chosen by size (barrels, gallons, quarts or pints; hectolitres, litres or millilitres), and read
// back with a unit word or as a bare number read by its size. Pints, quarts and gallons written
// without "US" or "imp" are those of the brewer's unit system.
class BRWVolumeValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    Value reverseTransformedValue(const Value &value) const override;

    static QString convertForDisplay(const Value &value);
    // The volume shown in the unit that the reference volume would be shown in, so that a small
    // volume listed among large ones (the water added beside the batch volumes) reads alike.
    static QString convertForDisplay(const Value &value, const Value &reference);
    static QString convertForStorage(const Value &value);
};
