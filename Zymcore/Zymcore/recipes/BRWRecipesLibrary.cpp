// SPDX-License-Identifier: GPL-3.0-or-later
// Recipes: look-ups, reading, storing, creating, duplicating, promoting and removing.
#include "recipes/BRWRecipes.h"

#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeServices.h"
#include "store/EasyFetching.h"

#include <algorithm>

namespace
{

template <class T> T *uniqueEntity(const char *entityName, const QString &uuid, StoreContext *context)
{
    if (uuid.isEmpty())
        return nullptr;
    StoreContext *in = context ? context : BRWRecipeChange::mainContext();
    if (!in)
        return nullptr;
    const auto found
        = EasyFetching::objectsInContext(in, QString::fromLatin1(entityName), "uuid", Value(uuid));
    return found.size() == 1 ? dynamic_cast<T *>(found.front()) : nullptr;
}

} // namespace

BRWRecipeEntity *BRWRecipes::recipeEntityWithUUID(const QString &uuid, StoreContext *context)
{
    return uniqueEntity<BRWRecipeEntity>("BRWRecipeEntity", uuid, context);
}

BRWRecipeBatchEntity *BRWRecipes::batchEntityWithUUID(const QString &uuid, StoreContext *context)
{
    return uniqueEntity<BRWRecipeBatchEntity>("BRWRecipeBatchEntity", uuid, context);
}

BRWGroupEntity *BRWRecipes::groupEntityWithUUID(const QString &uuid, StoreContext *context)
{
    return uniqueEntity<BRWGroupEntity>("BRWGroupEntity", uuid, context);
}

BRWImageEntity *BRWRecipes::imageEntityWithUUID(const QString &uuid, StoreContext *context)
{
    return uniqueEntity<BRWImageEntity>("BRWImageEntity", uuid, context);
}

void BRWRecipes::touchGroup(BRWGroupEntity *group)
{
    group->setDateLastModified(Value::now());
}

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
    BRWGroupEntity *group = groupEntityWithUUID(groupUUID);
    if (!group)
        return std::nullopt;
    std::vector<BRWRecipeEntity *> recipes = group->recipes();
    std::stable_sort(recipes.begin(), recipes.end(),
        [](BRWRecipeEntity *a, BRWRecipeEntity *b) { return a->name() < b->name(); });
    return recipeSummaries(recipes);
}

std::optional<BRWSummary> BRWRecipes::summaryForRecipeWithUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *recipe = recipeEntityWithUUID(recipeUUID);
    if (!recipe)
        return std::nullopt;
    return recipeSummaries({ recipe }).front();
}

Value BRWRecipes::recipeForUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *entity = recipeEntityWithUUID(recipeUUID);
    if (!entity)
        return Value();
    Value recipe = entity->dictionaryRepresentation();
    if (!recipe.isDictionary())
        return Value();
    for (const char *key : { "FermentableIngredients", "HopIngredients", "OtherIngredients" })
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
    BRWRecipeEntity *entity = recipeEntityWithUUID(recipe["UUID"].toString());
    if (!entity || entity->dictionaryRepresentation() == recipe)
        return;
    BRWRecipeChange change("Update Recipe");
    if (!preservingDLM)
        recipe.set("DateLastModified", Value::now());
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
    if (!groupUUID.isEmpty())
        if (BRWGroupEntity *group = groupEntityWithUUID(groupUUID)) {
            group->addRecipesObject(entity);
            touchGroup(group);
        }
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
    if (BRWRecipeEntity *original = recipeEntityWithUUID(uuid)) {
        Value copy = original->dictionaryRepresentation();
        if (!copy.isDictionary())
            return Value();
        BRWRecipeChange change("Duplicate Item");
        copy.set("UUID", recipeServices().uuid());
        copy.set("DateLastModified", Value::now());
        copy.set("RecipeTitle",
            format(BRWRecipeServices::localized("%@-copy"), { copy["RecipeTitle"].toString() }));
        auto *entity = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
        entity->updateWithDictionaryRepresentation(copy);
        if (!groupUUID.isEmpty())
            if (BRWGroupEntity *group = groupEntityWithUUID(groupUUID)) {
                group->addRecipesObject(entity);
                touchGroup(group);
            }
        return copy;
    }
    if (BRWRecipeBatchEntity *original = batchEntityWithUUID(uuid)) {
        Value copy = original->dictionaryRepresentation();
        if (!copy.isDictionary())
            return Value();
        BRWRecipeChange change("Duplicate Item");
        copy.set("UUID", recipeServices().uuid());
        copy.set("DateLastModified", Value::now());
        copy.set(
            "BatchTitle", format(BRWRecipeServices::localized("%@-copy"), { copy["BatchTitle"].toString() }));
        // The copy owes nothing to the inventory.
        copy.remove("AdjustedInventory");
        removeInventoryInfoInRecipe(copy["ModifiedRecipe"]);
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
    BRWRecipeBatchEntity *batch = batchEntityWithUUID(batchUUID);
    if (!batch)
        return Value();
    Value batchDictionary = batch->dictionaryRepresentation();
    if (!batchDictionary.isDictionary())
        return Value();
    BRWRecipeChange change("Promote Batch");
    Value recipe = batchDictionary["ModifiedRecipe"].isDictionary()
        ? batchDictionary["ModifiedRecipe"].duplicate()
        : Value::dictionary();
    batchDictionary.set("UUID", recipeServices().uuid());
    batchDictionary.set("DateLastModified", Value::now());
    batch->updateWithDictionaryRepresentation(batchDictionary);

    removeInventoryInfoInRecipe(recipe);
    recipe.set("UUID", recipeServices().uuid());
    recipe.set("DateLastModified", Value::now());
    recipe.set("RecipeTitle",
        format(
            BRWRecipeServices::localized("Promoted from %@"), { batchDictionary["BatchTitle"].toString() }));
    auto *entity = BRWRecipeChange::mainContext()->insert<BRWRecipeEntity>("BRWRecipeEntity");
    entity->updateWithDictionaryRepresentation(recipe);
    if (BRWRecipeEntity *former = batch->recipe())
        former->removeBatchesObject(batch);
    entity->addBatchesObject(batch);
    if (!groupUUID.isEmpty())
        if (BRWGroupEntity *group = groupEntityWithUUID(groupUUID)) {
            group->addRecipesObject(entity);
            touchGroup(group);
        }
    return recipe;
}

void BRWRecipes::removeRecipeWithUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *recipe = recipeEntityWithUUID(recipeUUID);
    if (!recipe)
        return;
    BRWRecipeChange change("Remove Recipe");
    for (BRWGroupEntity *group : recipe->groups()) {
        group->removeRecipesObject(recipe);
        touchGroup(group);
    }
    deleteRecipeEntity(recipe, false);
}

void BRWRecipes::deleteRecipeEntity(BRWRecipeEntity *recipe, bool staged)
{
    // A recipe takes its batches and its pictures with it.
    for (BRWRecipeBatchEntity *batch : recipe->batches())
        deleteBatchEntity(batch, staged);
    for (BRWImageEntity *image : recipe->children<BRWImageEntity>("images"))
        deleteImageEntity(image, staged);
    recipe->context()->deleteObject(recipe);
}

void BRWRecipes::deleteBatchEntity(BRWRecipeBatchEntity *batch, bool staged)
{
    for (BRWImageEntity *image : batch->children<BRWImageEntity>("images"))
        deleteImageEntity(image, staged);
    batch->context()->deleteObject(batch);
}
