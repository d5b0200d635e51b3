// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The water profile library (BRWWaterItem, name key "Name"). Its first profile in name order
// is the placeholder that stands for no water chosen; the lists offered for choice leave it out.
class BRWWaters : public BRWCachingModel
{
public:
    static BRWWaters &sharedInstance();
    BRWWaters();

    QString entityClass() const override { return QStringLiteral("BRWWaterEntity"); }
    void prepareNewItem(Value &item) override;

    // A mutable copy of a profile with exactly that name (the first found when several share it).
    // Only the tests call this so far: no window, import or exchange uses it yet.
    Value waterWithName(const QString &name);
    Value allItemsWithoutNoChosenWaterOption();
    // Only the tests call this so far: no window, import or exchange uses it yet.
    std::vector<BRWSummary> summariesForAllItemsWithoutNoChosenWaterOption();
};
