// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The equipment-profile rule, in one place for the editor (when it opens a recipe or batch), the
// file import and the recipe-store import. A recipe carries a copy of its equipment profile under
// "Profile". The copy stays when its "UUID" is "" (a profile of this recipe alone) or names a
// stored profile it is still similar to. Otherwise (no profile, a "UUID" that names no stored
// profile or none at all, a stored profile changed since) the recipe gets a profile of its own,
// made from its current values. The profile library itself is never changed.

#include "platform/Value.h"

#include <functional>

namespace BRWRecipeProfileRule
{

// Applies the rule to a recipe, or to a batch's "ModifiedRecipe" (its "OriginalRecipe" keeps its
// profile). Gives yes when the recipe got a profile of its own.
bool checkProfileForRecipeOrBatch(Value dictionary, bool isBatch);
// The same with the stored profile of an identity (null for none) told by storedProfile instead of
// the profile library: work off the main thread looks it up there.
bool checkProfileForRecipeOrBatch(
    Value dictionary, bool isBatch, const std::function<Value(const QString &uuid)> &storedProfile);

// Gives the recipe (the batch's "ModifiedRecipe") a profile of its own: the defaults of a new
// profile with an empty "UUID" and the name "Specific to this recipe", filled from the recipe's
// values and, for a batch, the batch's sparge method, water-to-grain ratio and mash tun thermal
// mass (a value the batch lacks leaves the profile without it). Gives the profile; null when the
// recipe is not a dictionary.
Value createNewSpecificProfileForRecipeOrBatch(Value dictionary, bool isBatch);

} // namespace BRWRecipeProfileRule
