// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Percentages (alpha acid, attenuation, efficiency), stored as percent in "%f" text and shown with
// one decimal and "%" ("12.5 %").
class BRWPercentValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    // Text: convertForStorage of it; anything else: "0.0".
    Value reverseTransformedValue(const Value &value) const override;

    // Text or a number with one decimal; "0" for anything else (no exception).
    static QString convertForDisplay(const Value &value);
    // The first typed number as "%f" text, "" when the text holds none.
    static QString convertForStorage(const Value &value);
};
