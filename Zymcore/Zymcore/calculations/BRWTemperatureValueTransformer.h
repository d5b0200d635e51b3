// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Temperatures, stored as degrees Celsius in "%f" text, shown as whole degrees Celsius or
// Fahrenheit ("TemperatureUnit" 0 or 1). Unlike amounts, a typed temperature keeps its minus sign.
class BRWTemperatureValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    Value reverseTransformedValue(const Value &value) const override;

    static QString convertForDisplay(const Value &value);
    // The same with that many decimals, for a field whose whole degrees could leave its range.
    static QString convertForDisplay(const Value &value, int decimals);
    static QString convertForStorage(const Value &value);
};
