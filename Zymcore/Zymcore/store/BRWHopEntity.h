// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One hop variety of the hop library (BRWHopItem): its alpha acid as "%f" text.
class BRWHopEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
