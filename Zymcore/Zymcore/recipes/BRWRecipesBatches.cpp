// SPDX-License-Identifier: GPL-3.0-or-later
// Batches: lists by brewing date, reading, storing, adding and removing.
#include "recipes/BRWRecipes.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecordKeys.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeServices.h"
#include "store/EasyFetching.h"

#include <algorithm>

namespace
{

// Every batch brewed strictly after the date, newest first; batches without a brewing date never.
std::vector<BRWRecipeBatchEntity *> batchesBrewedAfter(const Value &date)
{
    std::vector<BRWRecipeBatchEntity *> batches;
    const StoreSort newestFirst { BRWRecordKeys::DateBrewedAttribute, false };
    const auto all = EasyFetching::findAllObjectsInContext(
        BRWRecipeChange::mainContext(), "BRWRecipeBatchEntity", nullptr, &newestFirst);
    if (!all)
        return batches;
    const double after = date.dateValue();
    for (BRWEntity *entity : *all) {
        auto *batch = dynamic_cast<BRWRecipeBatchEntity *>(entity);
        const Value brewed = entity->value(BRWRecordKeys::DateBrewedAttribute);
        if (batch && brewed.isDate() && brewed.dateValue() > after)
            batches.push_back(batch);
    }
    return batches;
}

} // namespace

Value BRWRecipes::batchesNewestFirstSinceDate(const Value &date)
{
    Value list = Value::array();
    for (BRWRecipeBatchEntity *batch : batchesBrewedAfter(date)) {
        const Value dictionary = batch->dictionaryRepresentation();
        if (dictionary.isDictionary())
            list.append(dictionary);
    }
    return list;
}

std::vector<BRWSummary> BRWRecipes::batchSummariesNewestFirstSinceDate(const Value &date)
{
    std::vector<BRWSummary> rows;
    for (BRWRecipeBatchEntity *batch : batchesBrewedAfter(date))
        rows.emplace_back(batch->name(), batch->uuid(), 0);
    return rows;
}

std::vector<BRWSummary> BRWRecipes::allBatchSummariesNewestFirst()
{
    // The most distant past: the start of year 1.
    return batchSummariesNewestFirstSinceDate(Value::date(-63114076800.0));
}

std::optional<std::vector<BRWSummary>> BRWRecipes::batchSummariesForRecipeWithUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    if (!recipe)
        return std::nullopt;
    std::vector<BRWRecipeBatchEntity *> batches = recipe->batches();
    std::stable_sort(batches.begin(), batches.end(), [](BRWRecipeBatchEntity *a, BRWRecipeBatchEntity *b) {
        return StorePredicate::compare(
                   a->value(BRWRecordKeys::DateBrewedAttribute), b->value(BRWRecordKeys::DateBrewedAttribute))
            < 0;
    });
    std::vector<BRWSummary> rows;
    for (BRWRecipeBatchEntity *batch : batches)
        rows.emplace_back(batch->name(), batch->uuid(), 0);
    return rows;
}

Value BRWRecipes::batchWithUUID(const QString &batchUUID)
{
    BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(batchUUID);
    if (!entity)
        return Value();
    Value batch = entity->dictionaryRepresentation();
    if (!batch.isDictionary() || !batch.contains(BRWRecordKeys::Actuals))
        return Value();
    for (const QString &key :
        { BRWRecordKeys::OriginalRecipe, BRWRecordKeys::ModifiedRecipe, BRWRecordKeys::RecipeAtCreation }) {
        Value recipe = batch[key];
        if (!recipe.isDictionary())
            continue;
        checkSaltWeightsExistInRecipe(recipe);
        for (const QString &additions : { BRWRecordKeys::FermentableIngredients,
                 BRWRecordKeys::HopIngredients, BRWRecordKeys::OtherIngredients })
            removeDescriptionsIn(recipe[additions]);
    }
    recipeServices().correctForSerialization(batch);
    ensureBatchLatestVersion(batch);
    return batch;
}

void BRWRecipes::updateBatch(Value batch, bool preservingDLM)
{
    if (!batch.isDictionary())
        return;
    BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(BRWBatchView(batch).uuid());
    if (!entity || entity->dictionaryRepresentation() == batch)
        return;
    BRWRecipeChange change("Update Batch");
    if (!preservingDLM)
        batch.set(BRWRecordKeys::DateLastModified, Value::now());
    entity->updateWithDictionaryRepresentation(batch);
}

void BRWRecipes::storeBatch(Value batch)
{
    if (!batch.isDictionary())
        return;
    BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(BRWBatchView(batch).uuid());
    if (!entity || entity->dictionaryRepresentation() == batch)
        return;
    batch.set(BRWRecordKeys::DateLastModified, Value::now());
    entity->updateWithDictionaryRepresentation(batch);
}

void BRWRecipes::removeBatchWithUUID(const QString &batchUUID)
{
    BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(batchUUID);
    if (!batch)
        return;
    BRWRecipeChange change("Delete Batch");
    if (BRWRecipeEntity *recipe = batch->recipe())
        recipe->removeBatchesObject(batch);
    m_images->deleteBatchEntity(batch);
}

QString BRWRecipes::parentRecipeUUIDForBatchWithUUID(const QString &batchUUID)
{
    BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(batchUUID);
    if (!batch || !batch->recipe())
        return QString();
    return batch->recipe()->uuid();
}
