// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One supplier the brewer orders from (BRWSupplierItem).
class BRWSupplierEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
