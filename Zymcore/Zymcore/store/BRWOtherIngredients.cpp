// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOtherIngredients.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"

// Provides the shared library of other ingredients, made on first use and kept until the process
// ends, and gives a new record its localized name and an empty description.
BRWOtherIngredients &BRWOtherIngredients::sharedInstance()
{
    static BRWOtherIngredients *instance = new BRWOtherIngredients();
    return *instance;
}

BRWOtherIngredients::BRWOtherIngredients()
{
    setNameKeyInRecords(BRWRecordKeys::Ingredient);
}

void BRWOtherIngredients::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::Ingredient, Value(localized("New Ingredient")));
    item.set(BRWRecordKeys::Description, Value(QString("")));
}
