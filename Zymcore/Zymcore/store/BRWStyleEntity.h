// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// A style guideline set kept in the store, with its style records (BRWStyleCategoryEntity). The
// program reads its guidelines from the shipped resources (BRWStyles); these entities exist so a
// store that holds them keeps them.
class BRWStyleEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
