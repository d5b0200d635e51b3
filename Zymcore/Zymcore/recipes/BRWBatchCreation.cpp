// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWBatchCreation.h"

#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeServices.h"

namespace
{

void setIfPresent(Value dict, const QString &key, const Value &v)
{
    if (!v.isNull())
        dict.set(key, v);
}

} // namespace

Value BRWBatchCreation::emptyBatchForRecipeWithUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    if (!recipe)
        return Value();
    const Value stored = recipe->dictionaryRepresentation();
    if (!stored.isDictionary())
        return Value();
    return emptyBatchFromStoredRecipe(stored, recipe->name(), int(recipe->batches().size()));
}

Value BRWBatchCreation::emptyBatchFromStoredRecipe(
    const Value &storedRecipe, const QString &storedName, int existingBatches)
{
    BRWRecipeServices &services = recipeServices();
    const Value profile = services.defaultProfile();
    const Value forActuals = storedRecipe.duplicate();
    Value batch = Value::dictionary();

    batch.set("DateLastModified", Value::now());
    batch.set("BatchTitle",
        NSStringExtensions::stringWithFormat(BRWRecipeServices::localized("Batch %ld of %@"),
            { QString::number(existingBatches + 1), storedName }));
    batch.set("UUID", services.uuid());
    batch.set("ModifiedRecipe", storedRecipe.duplicate());
    batch.set("OriginalRecipe", storedRecipe.duplicate());
    for (const char *key : { "DateBrewed", "DateRacked", "DatePackaged", "DateReady" })
        batch.set(key, Value::now());

    Value actuals = Value::dictionary();
    for (const char *key : { "PreBoilWortVolume", "FinalWortVolume", "VolumeToFermenter", "VolumeWaterAdded",
             "VolumeAtPitching", "FinalBatchVolume", "FermentationTemperature" })
        setIfPresent(actuals, key, forActuals[key]);
    for (const char *key :
        { "PreBoilHydroReading", "OGHydroReading", "FGHydroReading", "PreBoilGrav", "OG", "FG" })
        actuals.set(key, "1.000");
    for (const char *key :
        { "ApparentAttenuation", "RealAttenuation", "ActualMashEfficiency", "ABV", "ABW", "Color", "IBU" })
        actuals.set(key, "0.0");
    for (const char *key : { "PreBoilTemp", "OGTemp", "FGTemp", "HydrometerCalibratedAt" })
        actuals.set(
            key, NumberText::fromFloat(UserDefaults::standard().floatValue("HydrometerCalibrationTemp")));
    batch.set("Actuals", actuals);

    for (const char *key :
        { "BatchNotes", "BoilNotes", "FermentationNotes", "PackagingNotes", "TastingNotes" })
        batch.set(key, "");
    // The batch is brewed on the recipe's equipment: a Brew-in-a-Bag recipe makes a Brew-in-a-Bag
    // batch. The default profile stands in only for what the recipe's profile does not say.
    const Value own = storedRecipe["Profile"];
    const auto fromProfile = [&](const char *batchKey, const char *profileKey) {
        const Value value = own[profileKey];
        setIfPresent(
            batch, batchKey, value.isString() && !value.toString().isEmpty() ? value : profile[profileKey]);
    };
    fromProfile("WaterGrainRatio", "WaterGrainRatio");
    fromProfile("MTThermalMass", "MTThermalMass");
    fromProfile("SpargeMethod", "PreferredSpargeMethod");
    batch.set("RoomTemperature", "15.0");
    batch.set("AdjustedInventory", "0");

    services.correctForSerialization(batch);
    services.recalculateBatch(batch);
    return batch;
}

Value BRWBatchCreation::addBatchToRecipeWithUUID(const QString &recipeUUID)
{
    Value batch = emptyBatchForRecipeWithUUID(recipeUUID);
    if (batch.isDictionary())
        restoreBatch(batch, recipeUUID);
    return batch;
}

void BRWBatchCreation::restoreBatch(const Value &batch, const QString &recipeUUID)
{
    if (!batch.isDictionary())
        return;
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    if (!recipe)
        return;
    BRWRecipeChange change("Add Batch");
    BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(batch["UUID"].toString());
    if (!entity)
        entity = BRWRecipeChange::mainContext()->insert<BRWRecipeBatchEntity>("BRWRecipeBatchEntity");
    entity->updateWithDictionaryRepresentation(batch);
    if (BRWRecipeEntity *former = entity->recipe(); former && former != recipe)
        former->removeBatchesObject(entity);
    if (entity->recipe() != recipe)
        recipe->addBatchesObject(entity);
}
