// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One order placed with a supplier (BRWOrderRecord), with its order items, which are merged by
// identity whenever the order's dictionary is stored.
class BRWOrderEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    // "Notes" and "OrderItems" always.
    Value dictionaryRepresentation() const override;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
