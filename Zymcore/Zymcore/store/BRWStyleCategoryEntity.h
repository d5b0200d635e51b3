// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One style record kept in the store (BRWStyleRecord: category, type and the ranges, all text as
// given). See BRWStyleEntity.
class BRWStyleCategoryEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
