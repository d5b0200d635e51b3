// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWBatchCreation.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecordKeys.h"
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

// Builds a complete batch dictionary from a stored recipe and files it under that recipe. The
// recipe is found by UUID, copied into the batch twice, and surrounded with starting dates,
// measured values, notes and equipment figures before the services correct and recalculate the
// result. Building inserts no entity here; restoreBatch does the storing, and
// addBatchToRecipeWithUUID runs both in that order.
void setIfPresent(Value dict, const QString &key, const Value &v)
{
    // A null leaves the key out altogether. The dictionary is passed by value, yet the caller sees
    // the new key because copies of a Value share one dictionary.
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

    batch.set(BRWRecordKeys::DateLastModified, Value::now());
    // The number is the count of existing batches plus one, so a recipe with 2 batches gets "Batch
    // 3 of" its name.
    batch.set(BRWRecordKeys::BatchTitle,
        NSStringExtensions::stringWithFormat(BRWRecipeServices::localized("Batch %ld of %@"),
            { QString::number(existingBatches + 1), storedName }));
    batch.set(BRWRecordKeys::UUID, services.uuid());
    // Two separate duplicates, so that editing the modified recipe changes neither the original
    // kept beside it nor the caller's stored recipe.
    batch.set(BRWRecordKeys::ModifiedRecipe, storedRecipe.duplicate());
    batch.set(BRWRecordKeys::OriginalRecipe, storedRecipe.duplicate());
    for (const QString &key : { BRWRecordKeys::DateBrewed, BRWRecordKeys::DateRacked,
             BRWRecordKeys::DatePackaged, BRWRecordKeys::DateReady })
        batch.set(key, Value::now());

    Value actuals = Value::dictionary();
    for (const QString &key :
        { BRWRecordKeys::PreBoilWortVolume, BRWRecordKeys::FinalWortVolume, BRWRecordKeys::VolumeToFermenter,
            BRWRecordKeys::VolumeWaterAdded, BRWRecordKeys::VolumeAtPitching, BRWRecordKeys::FinalBatchVolume,
            BRWRecordKeys::FermentationTemperature })
        setIfPresent(actuals, key, forActuals[key]);
    // 1.000 is the specific gravity of plain water, a neutral start until real readings are
    // entered.
    for (const QString &key :
        { BRWRecordKeys::PreBoilHydroReading, BRWRecordKeys::OGHydroReading, BRWRecordKeys::FGHydroReading,
            BRWRecordKeys::PreBoilGrav, BRWRecordKeys::OG, BRWRecordKeys::FG })
        actuals.set(key, "1.000");
    for (const QString &key : { BRWRecordKeys::ApparentAttenuation, BRWRecordKeys::RealAttenuation,
             BRWRecordKeys::ActualMashEfficiency, BRWRecordKeys::ABV, BRWRecordKeys::ABW,
             BRWRecordKeys::Color, BRWRecordKeys::IBU })
        actuals.set(key, "0.0");
    // The reading temperatures and the calibration temperature start from the same user default,
    // so at first they agree and call for no temperature correction.
    for (const QString &key : { BRWRecordKeys::PreBoilTemp, BRWRecordKeys::OGTemp, BRWRecordKeys::FGTemp,
             BRWRecordKeys::HydrometerCalibratedAt })
        actuals.set(key,
            NumberText::fromFloat(
                UserDefaults::standard().floatValue(BRWRecordKeys::HydrometerCalibrationTempDefault)));
    batch.set(BRWRecordKeys::Actuals, actuals);

    for (const QString &key : { BRWRecordKeys::BatchNotes, BRWRecordKeys::BoilNotes,
             BRWRecordKeys::FermentationNotes, BRWRecordKeys::PackagingNotes, BRWRecordKeys::TastingNotes })
        batch.set(key, "");
    // The batch is brewed on the recipe's equipment: a Brew-in-a-Bag recipe makes a Brew-in-a-Bag
    // batch. The default profile stands in only for what the recipe's profile does not say.
    const Value own = storedRecipe[BRWRecordKeys::Profile];
    // Only a non-empty string in the recipe's own profile counts; anything else falls back to the
    // default profile, and if that has null too, the batch goes without the key.
    const auto fromProfile = [&](const QString &batchKey, const QString &profileKey) {
        const Value value = own[profileKey];
        setIfPresent(
            batch, batchKey, value.isString() && !value.toString().isEmpty() ? value : profile[profileKey]);
    };
    fromProfile(BRWRecordKeys::WaterGrainRatio, BRWRecordKeys::WaterGrainRatio);
    fromProfile(BRWRecordKeys::MTThermalMass, BRWRecordKeys::MTThermalMass);
    // The key changes on the way: the profile's preferred method becomes the batch's actual one.
    fromProfile(BRWRecordKeys::SpargeMethod, BRWRecordKeys::PreferredSpargeMethod);
    batch.set(BRWRecordKeys::RoomTemperature, "15.0");
    batch.set(BRWRecordKeys::AdjustedInventory, "0");

    // Both calls wait until every default is set, and the correction goes first so that the
    // recalculation works on corrected values.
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
    // Opened only after both checks have passed, and in scope to the end, so the insertion, update
    // and move all happen during this one change.
    BRWRecipeChange change("Add Batch");
    BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(BRWBatchView(batch).uuid());
    if (!entity)
        entity = BRWRecipeChange::mainContext()->insert<BRWRecipeBatchEntity>("BRWRecipeBatchEntity");
    entity->updateWithDictionaryRepresentation(batch);
    // A newly inserted batch has no former recipe and skips this; one already under this recipe
    // skips the adding below as well and is merely updated.
    if (BRWRecipeEntity *former = entity->recipe(); former && former != recipe)
        former->removeBatchesObject(entity);
    if (entity->recipe() != recipe)
        recipe->addBatchesObject(entity);
}
