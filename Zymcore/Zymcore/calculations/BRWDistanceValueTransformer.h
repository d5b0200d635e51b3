// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Altitude, stored as metres in "%f" text, shown in whole feet (US and UK units) or in metres with
// one decimal (metric). Only the preferences window uses it, for the boiling point.
class BRWDistanceValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    Value reverseTransformedValue(const Value &value) const override;

    static QString convertForDisplay(const Value &value);
    static QString convertForStorage(const Value &value);
};
