// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One equipment profile (BRWProfileItem): the brewer's kit, its volumes (millilitres, "%f" text),
// preferred recipe type, mash schedule, sparge method and waters, efficiency and boil time.
class BRWProfileEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    // An unset base or target water reads as the first water in name order ("" without waters).
    Value dictionaryRepresentation() const override;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
