// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One step of a mash schedule (BRWMashStepRecord): its type, temperature (°C) and duration
// (minutes). Its position and schedule are set by the schedule.
class BRWMashStepEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    // A step without identity is given one first.
    Value dictionaryRepresentation() const override;
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
};
