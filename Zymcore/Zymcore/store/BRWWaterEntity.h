// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One water profile (BRWWaterItem): ion concentrations in ppm as "%f" text; "Carbonate"
// holds the bicarbonate. Older items named the water under "Town".
class BRWWaterEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    Value dictionaryRepresentation() const override;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
