// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One lot of an inventory item (BRWInventoryBatchRecord): a delivery with its amount, unit cost,
// dates and analysis values. Its position and item are set by the item.
class BRWInventoryBatchEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    Value dictionaryRepresentation() const override;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
