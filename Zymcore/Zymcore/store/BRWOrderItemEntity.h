// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One line of an order (BRWOrderItemRecord): a library ingredient, the amount ordered (grams, packs
// for yeast), its unit cost, the analysis values expected and whether it is still on order.
class BRWOrderItemEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    // Also "OrderUUID", the owning order's identity.
    Value dictionaryRepresentation() const override;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
