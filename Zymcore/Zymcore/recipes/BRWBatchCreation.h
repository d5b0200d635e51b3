// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The making of a new batch of a recipe: the batch dictionary with every default, brewed on the
// recipe's equipment, and its storing under the recipe. This role owns the batch defaults (dates,
// measured values, notes, equipment figures); it caches nothing.
class BRWBatchCreation
{
public:
    // A new batch of the stored recipe with that UUID (null unless exactly one recipe has it).
    Value emptyBatchForRecipeWithUUID(const QString &recipeUUID);
    // The batch part of the above: storedRecipe is the recipe as stored, storedName its stored
    // name and existingBatches how many batches it has.
    Value emptyBatchFromStoredRecipe(
        const Value &storedRecipe, const QString &storedName, int existingBatches);

    // Makes a new batch of the recipe and stores it under it ("Add Batch"); null when the recipe
    // is not found.
    Value addBatchToRecipeWithUUID(const QString &recipeUUID);
    // Stores a batch dictionary under the recipe ("Add Batch"): updates the batch with its "UUID"
    // or inserts one, and moves it from a former recipe.
    void restoreBatch(const Value &batch, const QString &recipeUUID);
};
