// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

// A two-way conversion between a stored value and what a view shows, so a view bound to a record
// key can show and take back a quantity without knowing its unit. Subclasses are stateless; the
// class operations of each subclass (convertForDisplay, convertForStorage) are what most callers
// use, the instance operations serve bindings and the text-field helper.
class ValueTransformer
{
public:
    virtual ~ValueTransformer() = default;

    virtual Value transformedValue(const Value &value) const = 0;
    // A null value when the transformer cannot take the value back.
    // Only the tests call this: typed text is read through BRWTypedQuantity and convertForStorage.
    virtual Value reverseTransformedValue(const Value &value) const { return Value(); }
};
