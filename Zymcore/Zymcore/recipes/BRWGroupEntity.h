// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"
#include "store/BRWSummary.h"

#include <vector>

class BRWRecipeEntity;

// A recipe group of the source list: a name, a type and the recipes it holds (a recipe may be in
// any number of groups). Exchanged as a group record with the recipes' UUIDs under
// "KeysOfContents".
class BRWGroupEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;

    Value dictionaryRepresentation() const override;
    // Sets the group from a record; "KeysOfContents" is resolved to the recipes of the context,
    // dropping UUIDs that find no recipe or several.
    void updateWithDictionaryRepresentation(const Value &record, StoreContext *context) override;
    BRWSummary summary() const;

    std::vector<BRWRecipeEntity *> recipes() const;
    void addRecipesObject(BRWRecipeEntity *recipe);
    void removeRecipesObject(BRWRecipeEntity *recipe);
    void addRecipes(const std::vector<BRWRecipeEntity *> &recipes);
    // Replaces the recipes of the group with exactly these.
    void setRecipes(const std::vector<BRWRecipeEntity *> &recipes);
};
