// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>
#include <QStringList>

// The recipe library: the one service that makes, completes, upgrades and keeps the brewer's
// recipes and the batches brewed from them. Callers only ever see dictionaries (a recipe or batch
// dictionary, a group record) and list rows; they change a dictionary in place and hand it back.
//
// This file declares the dictionary building and upgrading. None of those operations stores
// anything; all of them change the dictionary they are given, except the two that make a new one.
class BRWRecipes {
public:
    static BRWRecipes &sharedInstance();

    // A new recipe with every default, neither stored nor upgraded.
    Value emptyRecipe();
    // A new batch of the stored recipe with that UUID (null unless exactly one recipe has it).
    Value emptyBatchForRecipeWithUUID(const QString &recipeUUID);
    // The batch part of the above: storedRecipe is the recipe as stored, storedName its stored
    // name and existingBatches how many batches it has. Exposed for the file import and tests.
    Value emptyBatchFromStoredRecipe(const Value &storedRecipe, const QString &storedName,
                                     int existingBatches);

    // Key-by-key upgrade of older layouts, in place. Both answer yes when nothing had to change.
    bool ensureRecipeLatestVersion(Value recipe, bool inventoryAdjusted = false);
    bool ensureBatchLatestVersion(Value batch);
    void checkSaltWeightsExistInRecipe(Value recipe);

    void sortIngredientsInRecipe(Value recipe);
    static void sortIngredient(Value additions, const QStringList &whens);

    void validateIngredientsInRecipe(Value recipe);
    void validateFermentablesInRecipe(Value recipe);
    void validateHopsInRecipe(Value recipe);
    void validateOthersInRecipe(Value recipe);
    static bool removeZeroedIngredientsInRecipe(Value recipe);
    static bool removeZeroedIngredientsInRecipe(Value recipe, const QString &key);

    static void removeDescriptionsIn(Value dictionaries);
    static void removeInventoryInfoInRecipe(Value recipe);
    static void removeAdjustedFlagFromIngredients(Value additions);

    // A flag text is yes when its numeric value is above 0.2 ("1" yes; "0", "" and words no).
    static bool flag(const Value &value);
    // Fills a localized format's "%@", "%ld" and "%d" markers with the arguments, in order.
    static QString format(const QString &localizedFormat, const QStringList &arguments);

private:
    BRWRecipes() = default;
};
