// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ValueTransformer.h"

#include <QString>

// Dates (brew day, expiry, order dates), stored as date values and shown as the medium date of the
// user's locale without the time.
class BRWDateValueTransformer : public ValueTransformer
{
public:
    Value transformedValue(const Value &value) const override { return convertForDisplay(value); }
    // Text: convertForStorage of it; anything else: the current date and time.
    Value reverseTransformedValue(const Value &value) const override;

    // A date value as the locale's short date with a four-digit year; "" for anything else.
    static QString convertForDisplay(const Value &value);
    // Text in the same form gives that day (at local midnight); text it cannot read gives now.
    static Value convertForStorage(const Value &value);
    // The date format used both ways, for the current locale.
    static QString dateFormat();
};
