// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One mash schedule (BRWMashScheduleItem): a name and its ordered steps, which are merged by
// identity whenever the schedule's dictionary is stored.
class BRWMashScheduleEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    // "Steps" always: the steps' dictionaries in step order.
    Value dictionaryRepresentation() const override;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
