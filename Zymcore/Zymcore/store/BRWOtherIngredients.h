// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The library of other ingredients: spices, finings, salts and the like (BRWOtherIngredientItem,
// name key "Ingredient").
class BRWOtherIngredients : public BRWCachingModel
{
public:
    static BRWOtherIngredients &sharedInstance();
    BRWOtherIngredients();

    QString entityClass() const override { return QStringLiteral("BRWOtherIngredientEntity"); }
    void prepareNewItem(Value &item) override;
};
