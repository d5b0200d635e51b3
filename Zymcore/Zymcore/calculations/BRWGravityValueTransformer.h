// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Gravities, stored as specific gravity in "%f" text, shown as specific gravity with three
// decimals or as degrees Plato with one ("GravityUnits" 0 or 1). A style value ending in "+"
// ("1.060+", this value or more) keeps its mark on display. Typed text may be specific gravity
// (also in thousandths, "1048"), Plato or Brix.
class BRWGravityValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    // Text: convertForStorage of it (a null value when it stores nothing); anything else: null.
    Value reverseTransformedValue(const Value &value) const override;

    static QString convertForDisplay(const Value &value);
    // The specific gravity as "%f" text. A Plato or Brix reading beyond what the conversions can
    // take (Plato of 259 or more, Brix at or past the formula's pole) gives a null QString: the
    // caller stores nothing and keeps the value it had.
    static QString convertForStorage(const Value &value);
};
