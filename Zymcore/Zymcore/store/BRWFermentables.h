// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The fermentable library: malts, extracts, sugars and adjuncts (BRWFermentableItem, name key
// "Ingredient").
class BRWFermentables : public BRWCachingModel
{
public:
    static BRWFermentables &sharedInstance();
    BRWFermentables();

    QString entityClass() const override { return QStringLiteral("BRWFermentableEntity"); }
    void prepareNewItem(Value &item) override;
};
