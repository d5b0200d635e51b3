// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The suppliers the brewer orders from (BRWSupplierItem, name key "Name"). Removing one with
// removeItemWithUUID() takes its orders with it; the list's delete (removeItems) leaves them.
class BRWSuppliers : public BRWCachingModel
{
public:
    static BRWSuppliers &sharedInstance();
    BRWSuppliers();

    QString entityClass() const override { return QStringLiteral("BRWSupplierEntity"); }
    void prepareNewItem(Value &item) override;

    std::vector<BRWSummary> summariesForAllSuppliers() { return summariesforAllItems(); }
};
