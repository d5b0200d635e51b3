// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One fermentable of the fermentable library (BRWFermentableItem): extract, moisture and colour
// as "%f" text, the grain and mash flags as "1"/"0".
class BRWFermentableEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
    // Flag text of a value: text unchanged, a number "1" or "0", anything else null.
    static Value objectToBoolString(const Value &value);
};
