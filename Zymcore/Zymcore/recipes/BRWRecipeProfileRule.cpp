// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeProfileRule.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "recipes/BRWRecipeServices.h"

#include <utility>

// Decides whether a recipe, or the modified recipe inside a batch, may keep its equipment profile,
// and builds a new one when it may not. The check returns early for each case in which the profile
// stays and otherwise hands over to the creating function. This overload looks stored profiles up
// through the recipe services.
bool BRWRecipeProfileRule::checkProfileForRecipeOrBatch(Value dictionary, bool isBatch)
{
    return checkProfileForRecipeOrBatch(dictionary, isBatch, recipeServices().profileWithUUID);
}

bool BRWRecipeProfileRule::checkProfileForRecipeOrBatch(
    Value dictionary, bool isBatch, const std::function<Value(const QString &uuid)> &storedProfile)
{
    const Value recipe = isBatch ? BRWBatchView(dictionary).modifiedRecipe() : dictionary;
    if (!recipe.isDictionary())
        return false;
    const Value profile = BRWRecipeView(recipe).profile();
    if (profile.isDictionary()) {
        const Value uuid = profile[BRWRecordKeys::UUID];
        if (uuid.isString() && uuid.toString().isEmpty())
            return false; // already this recipe's own; "" is never looked up
        const Value stored = storedProfile(uuid.toString());
        if (stored.isDictionary() && recipeServices().isProfileSimilar(profile, stored))
            return false;
    }
    // The recipe is known to be a dictionary here, so the creating function does not take its null
    // return.
    createNewSpecificProfileForRecipeOrBatch(dictionary, isBatch);
    return true;
}

Value BRWRecipeProfileRule::createNewSpecificProfileForRecipeOrBatch(Value dictionary, bool isBatch)
{
    Value recipe = isBatch ? BRWBatchView(dictionary).modifiedRecipe() : dictionary;
    if (!recipe.isDictionary())
        return Value();
    BRWRecipeServices &services = recipeServices();
    Value profile = services.tempProfile();
    if (!profile.isDictionary())
        profile = Value::dictionary();
    // The empty identity makes the next check return early, so applying the rule twice builds only
    // one profile.
    profile.set(BRWRecordKeys::UUID, Value(QString()));
    // Stored in English: the name is data, shown as it stands.
    profile.set(BRWRecordKeys::ProfileName, Value(QStringLiteral("Specific to this recipe")));
    services.updateProfileWithRecipe(profile, recipe);
    // Runs after the recipe's values are filled in, so that the batch's own values win.
    if (isBatch) {
        for (const auto &[profileKey, batchKey] :
            { std::pair { BRWRecordKeys::PreferredSpargeMethod, BRWRecordKeys::SpargeMethod },
                std::pair { BRWRecordKeys::WaterGrainRatio, BRWRecordKeys::WaterGrainRatio },
                std::pair { BRWRecordKeys::MTThermalMass, BRWRecordKeys::MTThermalMass } }) {
            // The sparge method has a different key on each side. Removing a key the batch lacks
            // keeps a default or recipe value from passing as the batch's.
            if (dictionary.contains(batchKey))
                profile.set(profileKey, dictionary[batchKey]);
            else
                profile.remove(profileKey);
        }
    }
    BRWRecipeView(recipe).setProfile(profile);
    return profile;
}
