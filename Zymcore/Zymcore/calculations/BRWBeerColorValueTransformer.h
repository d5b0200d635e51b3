// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Beer colour, stored as SRM in "%f" text, shown as SRM or EBC with one decimal ("ColorUnit" 0 or
// 1); a style value ending in "+" keeps its mark on display.
class BRWBeerColorValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    Value reverseTransformedValue(const Value &value) const override;

    static QString convertForDisplay(const Value &value);
    static QString convertForStorage(const Value &value);
};
