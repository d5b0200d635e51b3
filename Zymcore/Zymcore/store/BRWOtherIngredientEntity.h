// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One other ingredient (spices, finings, salts, ...) of its library (BRWOtherIngredientItem).
class BRWOtherIngredientEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
