// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The yeast library (BRWYeastItem, name key "Name"). Its first yeast in name order is the
// placeholder that stands for no yeast chosen; the lists offered for choice leave it out.
class BRWYeasts : public BRWCachingModel
{
public:
    static BRWYeasts &sharedInstance();
    BRWYeasts();

    QString entityClass() const override { return QStringLiteral("BRWYeastEntity"); }
    void prepareNewItem(Value &item) override;

    // An unchangeable copy of the first yeast in name order; null when there is none.
    Value noChosenYeast();
    Value allItemsWithoutNoChosenYeastOption();
    std::vector<BRWSummary> summariesforAllItemsWithoutNoChosenYeastOption();
    // A mutable copy of the one yeast with exactly that name; null when none or several have it.
    Value yeastForName(const QString &name);
};
