// SPDX-License-Identifier: GPL-3.0-or-later
// Recipes: look-ups, reading, storing, creating, duplicating, promoting and removing.
#include "recipes/BRWRecipes.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "platform/NameOrder.h"
#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeServices.h"
#include "store/EasyFetching.h"

#include <algorithm>

std::vector<BRWSummary> BRWRecipes::recipeSummaries(const std::vector<BRWRecipeEntity *> &recipes)
{
    std::vector<BRWSummary> rows;
    rows.reserve(recipes.size());
    for (BRWRecipeEntity *recipe : recipes)
        rows.emplace_back(recipe->name(), recipe->uuid(), static_cast<long long>(recipe->batches().size()));
    return rows;
}

std::vector<BRWSummary> BRWRecipes::summariesForAllRecipes()
{
    std::vector<BRWRecipeEntity *> recipes;
    for (BRWEntity *entity : EasyFetching::findAllObjectsSortedOnKey("BRWRecipeEntity", "name"))
        if (auto *recipe = dynamic_cast<BRWRecipeEntity *>(entity))
            recipes.push_back(recipe);
    return recipeSummaries(recipes);
}

std::optional<std::vector<BRWSummary>> BRWRecipes::summariesForAllRecipesInGroupWithUUID(
    const QString &groupUUID)
{
    if (groupUUID.isEmpty())
        return summariesForAllRecipes();
    BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(groupUUID);
    if (!group)
        return std::nullopt;
    std::vector<BRWRecipeEntity *> recipes = group->recipes();
    NameOrder::sort(
        recipes.begin(), recipes.end(), [](const BRWRecipeEntity *recipe) { return recipe->name(); });
    return recipeSummaries(recipes);
}

std::optional<BRWSummary> BRWRecipes::summaryForRecipeWithUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    if (!recipe)
        return std::nullopt;
    return recipeSummaries({ recipe }).front();
}

Value BRWRecipes::recipeForUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *entity = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    if (!entity)
        return Value();
    Value recipe = entity->dictionaryRepresentation();
    if (!recipe.isDictionary())
        return Value();
    for (const QString &key : { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
             BRWRecordKeys::OtherIngredients })
        removeDescriptionsIn(recipe[key]);
    checkSaltWeightsExistInRecipe(recipe);
    recipeServices().correctForSerialization(recipe);
    ensureRecipeLatestVersion(recipe);
    return recipe;
}

void BRWRecipes::updateRecipe(Value recipe, bool preservingDLM)
{
    if (!recipe.isDictionary())
        return;
    BRWRecipeEntity *entity = BRWRecipeEntities::recipeWithUUID(recipe[BRWRecordKeys::UUID].toString());
    if (!entity || entity->dictionaryRepresentation() == recipe)
        return;
    BRWRecipeChange change("Update Recipe");
    if (!preservingDLM)
        recipe.set(BRWRecordKeys::DateLastModified, Value::now());
    entity->updateWithDictionaryRepresentation(recipe);
}

Value BRWRecipes::createRecipeAndAddToGroupWithUUID(const QString &groupUUID)
{
    StoreContext *context = BRWRecipeChange::mainContext();
    if (!context)
        return Value();
    Value recipe = emptyRecipe();
    BRWRecipeChange change("Create Recipe");
    auto *entity = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
    entity->updateWithDictionaryRepresentation(recipe);
    m_groups->fileNewRecipe(entity, groupUUID);
    return recipe;
}

Value BRWRecipes::createRecipe()
{
    StoreContext *context = BRWRecipeChange::mainContext();
    if (!context)
        return Value();
    Value recipe = emptyRecipe();
    checkSaltWeightsExistInRecipe(recipe);
    ensureRecipeLatestVersion(recipe);
    recipeServices().correctForSerialization(recipe);
    BRWRecipeChange change("Create Recipe");
    context->insert<BRWRecipeEntity>("BRWRecipeEntity")->updateWithDictionaryRepresentation(recipe);
    return recipe;
}

Value BRWRecipes::duplicateItemWithUUID(const QString &uuid, const QString &groupUUID)
{
    StoreContext *context = BRWRecipeChange::mainContext();
    if (BRWRecipeEntity *original = BRWRecipeEntities::recipeWithUUID(uuid)) {
        Value copy = original->dictionaryRepresentation();
        if (!copy.isDictionary())
            return Value();
        BRWRecipeChange change("Duplicate Item");
        copy.set(BRWRecordKeys::UUID, recipeServices().uuid());
        copy.set(BRWRecordKeys::DateLastModified, Value::now());
        copy.set(BRWRecordKeys::RecipeTitle,
            format(BRWRecipeServices::localized("%@-copy"), { BRWRecipeView(copy).title() }));
        auto *entity = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
        entity->updateWithDictionaryRepresentation(copy);
        m_groups->fileNewRecipe(entity, groupUUID);
        return copy;
    }
    if (BRWRecipeBatchEntity *original = BRWRecipeEntities::batchWithUUID(uuid)) {
        Value copy = original->dictionaryRepresentation();
        if (!copy.isDictionary())
            return Value();
        BRWRecipeChange change("Duplicate Item");
        copy.set(BRWRecordKeys::UUID, recipeServices().uuid());
        copy.set(BRWRecordKeys::DateLastModified, Value::now());
        copy.set(BRWRecordKeys::BatchTitle,
            format(BRWRecipeServices::localized("%@-copy"), { BRWBatchView(copy).title() }));
        // The copy owes nothing to the inventory.
        copy.remove(BRWRecordKeys::AdjustedInventory);
        removeInventoryInfoInRecipe(copy[BRWRecordKeys::ModifiedRecipe]);
        auto *entity = context->insert<BRWRecipeBatchEntity>("BRWRecipeBatchEntity");
        entity->updateWithDictionaryRepresentation(copy);
        if (BRWRecipeEntity *recipe = original->recipe())
            recipe->addBatchesObject(entity);
        return copy;
    }
    return Value();
}

Value BRWRecipes::promoteBatchWithUUID(const QString &batchUUID, const QString &groupUUID)
{
    BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(batchUUID);
    if (!batch)
        return Value();
    Value batchDictionary = batch->dictionaryRepresentation();
    if (!batchDictionary.isDictionary())
        return Value();
    BRWRecipeChange change("Promote Batch");
    Value recipe = batchDictionary[BRWRecordKeys::ModifiedRecipe].isDictionary()
        ? batchDictionary[BRWRecordKeys::ModifiedRecipe].duplicate()
        : Value::dictionary();
    batchDictionary.set(BRWRecordKeys::UUID, recipeServices().uuid());
    batchDictionary.set(BRWRecordKeys::DateLastModified, Value::now());
    batch->updateWithDictionaryRepresentation(batchDictionary);

    removeInventoryInfoInRecipe(recipe);
    recipe.set(BRWRecordKeys::UUID, recipeServices().uuid());
    recipe.set(BRWRecordKeys::DateLastModified, Value::now());
    recipe.set(BRWRecordKeys::RecipeTitle,
        format(BRWRecipeServices::localized("Promoted from %@"), { BRWBatchView(batchDictionary).title() }));
    auto *entity = BRWRecipeChange::mainContext()->insert<BRWRecipeEntity>("BRWRecipeEntity");
    entity->updateWithDictionaryRepresentation(recipe);
    if (BRWRecipeEntity *former = batch->recipe())
        former->removeBatchesObject(batch);
    entity->addBatchesObject(batch);
    m_groups->fileNewRecipe(entity, groupUUID);
    return recipe;
}

void BRWRecipes::removeRecipeWithUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    if (!recipe)
        return;
    BRWRecipeChange change("Remove Recipe");
    for (BRWGroupEntity *group : recipe->groups()) {
        group->removeRecipesObject(recipe);
        BRWRecipeGroups::touchGroup(group);
    }
    m_images->deleteRecipeEntity(recipe);
}
