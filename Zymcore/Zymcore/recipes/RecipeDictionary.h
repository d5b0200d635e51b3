// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>
#include <QStringList>

// What makes a recipe or batch dictionary whole: a new recipe's defaults, the key-by-key upgrade
// of older layouts, the order of additions and the repairs and strippings a stored, imported or
// copied recipe goes through. Each operation works on the dictionary it is given, in place; none
// touches the store.
class RecipeDictionary
{
public:
    // A new recipe with every default, neither stored nor upgraded.
    static Value emptyRecipe();
    // Another new recipe like that one (made once for many, as an import of many recipes does),
    // with an identity and a date of its own.
    static Value emptyRecipeLike(const Value &emptyRecipe);

    // Key-by-key upgrade of older layouts, in place. Both answer yes when nothing had to change.
    static bool ensureRecipeLatestVersion(Value recipe, bool inventoryAdjusted = false);
    static bool ensureBatchLatestVersion(Value batch);
    static void checkSaltWeightsExistInRecipe(Value recipe);

    static void sortIngredientsInRecipe(Value recipe);
    static void sortIngredient(Value additions, const QStringList &whens);

    // Only the tests call this so far: no window, import or exchange uses it yet.
    static void validateIngredientsInRecipe(Value recipe);
    static void validateFermentablesInRecipe(Value recipe);
    static void validateHopsInRecipe(Value recipe);
    static void validateOthersInRecipe(Value recipe);
    static bool removeZeroedIngredientsInRecipe(Value recipe);
    static bool removeZeroedIngredientsInRecipe(Value recipe, const QString &key);

    static void removeDescriptionsIn(Value dictionaries);
    static void removeInventoryInfoInRecipe(Value recipe);
    static void removeAdjustedFlagFromIngredients(Value additions);

    // A flag text is yes when its numeric value is above 0.2 ("1" yes; "0", "" and words no).
    static bool flag(const Value &value);
};
