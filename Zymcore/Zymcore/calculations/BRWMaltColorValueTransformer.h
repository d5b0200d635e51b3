// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Malt colour, stored as degrees Lovibond in "%f" text, shown as Lovibond or EBC with one decimal
// ("ColorUnit" 0 or 1); a value ending in "+" keeps its mark on display.
class BRWMaltColorValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    Value reverseTransformedValue(const Value &value) const override;

    static QString convertForDisplay(const Value &value);
    static QString convertForStorage(const Value &value);
};
