// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One picture of a recipe or a batch: its identity (which also names its two files), its place in
// the owner's list and exactly one owner. It has no dictionary form.
class BRWImageEntity : public BRWEntity
{
public:
    bool supportsDictionaryRepresentation() const override { return false; }
    Value dictionaryRepresentation() const override { return Value(); }
    void updateWithDictionaryRepresentation(const Value &, StoreContext *) override { }
    using BRWEntity::updateWithDictionaryRepresentation;

    int index() const { return value("index").intValue(); }
    void setIndex(int index) { setValue("index", Value(index)); }
};
