// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipes.h"

#include "calculations/BRWAdditionWhens.h"
#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipeHistory.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/BRWSyncStaging.h"

#include <algorithm>
#include <climits>

namespace
{

const QStringList kAdditionArrays
    = { "FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients" };
const QStringList kSalts = { "MgSO4", "CaCO3", "CaSO4", "NaCl", "CaCl2", "NaHCO3" };

void setIfPresent(Value dict, const QString &key, const Value &v)
{
    if (!v.isNull())
        dict.set(key, v);
}

} // namespace

BRWRecipes &BRWRecipes::sharedInstance()
{
    static BRWRecipes instance; // thread-safe first use
    return instance;
}

BRWRecipes::BRWRecipes()
    : m_images(std::make_unique<BRWRecipeImages>())
    , m_syncStaging(std::make_unique<BRWSyncStaging>(*m_images))
    , m_groups(std::make_unique<BRWRecipeGroups>(*m_images))
    , m_history(std::make_unique<BRWRecipeHistory>([this](const QString &uuid) {
        return !recipeForUUID(uuid).isNull() || !batchWithUUID(uuid).isNull();
    }))
    , m_batchCreation(std::make_unique<BRWBatchCreation>())
{
}

BRWRecipes::~BRWRecipes()
{
    if (m_importOp)
        m_importOp->cancel();
}

// The forwards to the roles, one line each.
// clang-format off
Value BRWRecipes::emptyBatchForRecipeWithUUID(const QString &recipeUUID) { return m_batchCreation->emptyBatchForRecipeWithUUID(recipeUUID); }
Value BRWRecipes::emptyBatchFromStoredRecipe(const Value &storedRecipe, const QString &storedName, int existingBatches) { return m_batchCreation->emptyBatchFromStoredRecipe(storedRecipe, storedName, existingBatches); }
Value BRWRecipes::addBatchToRecipeWithUUID(const QString &recipeUUID) { return m_batchCreation->addBatchToRecipeWithUUID(recipeUUID); }

std::vector<BRWSummary> BRWRecipes::summariesForAllGroups() { return m_groups->summariesForAllGroups(); }
BRWSummary BRWRecipes::summaryForLibraryGroup() { return m_groups->summaryForLibraryGroup(); }
void BRWRecipes::deleteGroupWithUUID(const QString &groupUUID) { m_groups->deleteGroupWithUUID(groupUUID); }
void BRWRecipes::updateGroup(const BRWSummary &group) { m_groups->updateGroup(group); }
BRWSummary BRWRecipes::createGroup() { return m_groups->createGroup(); }
Value BRWRecipes::groupForUUID(const QString &groupUUID) { return m_groups->groupForUUID(groupUUID); }
void BRWRecipes::restoreGroup(const Value &record) { m_groups->restoreGroup(record); }
void BRWRecipes::removeItems(const QStringList &uuids, const QString &groupUUID) { m_groups->removeItems(uuids, groupUUID); }
int BRWRecipes::batchesDeletedWith(const QStringList &uuids, const QString &groupUUID) { return m_groups->batchesDeletedWith(uuids, groupUUID); }
void BRWRecipes::addRecipeWithUUID(const QString &recipeUUID, const QString &groupUUID) { m_groups->addRecipeWithUUID(recipeUUID, groupUUID); }
void BRWRecipes::replaceRecipesInGroupWithUUID(const QString &groupUUID, const QStringList &recipeUUIDs) { m_groups->replaceRecipesInGroupWithUUID(groupUUID, recipeUUIDs); }

void BRWRecipes::removeRecipeWithUUID(const QString &recipeUUID, const QString &groupUUID)
{
    if (groupUUID.isEmpty())
        removeRecipeWithUUID(recipeUUID);
    else
        m_groups->removeRecipeWithUUID(recipeUUID, groupUUID);
}

QImage BRWRecipes::thumbnailFromImage(const QImage &image) { return BRWRecipeImages::thumbnailFromImage(image); }
QImage BRWRecipes::sizedLargeImageFromImage(const QImage &image) { return BRWRecipeImages::sizedLargeImageFromImage(image); }
bool BRWRecipes::isCanonicalUUID(const QString &uuid) { return BRWRecipeImages::isCanonicalUUID(uuid); }
QString BRWRecipes::pathForLargeImageWithUUID(const QString &imageUUID) { return m_images->pathForLargeImageWithUUID(imageUUID); }
QString BRWRecipes::pathForThumbnailImageWithUUID(const QString &imageUUID) { return m_images->pathForThumbnailImageWithUUID(imageUUID); }
QByteArray BRWRecipes::dataForLargeImageWithUUID(const QString &imageUUID) { return m_images->dataForLargeImageWithUUID(imageUUID); }
QByteArray BRWRecipes::dataForThumbnailImageWithUUID(const QString &imageUUID) { return m_images->dataForThumbnailImageWithUUID(imageUUID); }
QImage BRWRecipes::largeImageWithUUID(const QString &imageUUID) { return m_images->largeImageWithUUID(imageUUID); }
QImage BRWRecipes::thumbnailImageWithUUID(const QString &imageUUID) { return m_images->thumbnailImageWithUUID(imageUUID); }
QByteArray BRWRecipes::dataFromImage(const QImage &image) { return BRWRecipeImages::dataFromImage(image); }
std::vector<BRWImageEntity *> BRWRecipes::orderedImageEntitiesForItemWithUUID(const QString &itemUUID) { return m_images->orderedImageEntitiesForItemWithUUID(itemUUID); }
std::vector<QByteArray> BRWRecipes::orderedImageDataForItemWithUUID(const QString &itemUUID) { return m_images->orderedImageDataForItemWithUUID(itemUUID); }
QStringList BRWRecipes::imageUUIDsForItemWithUUID(const QString &itemUUID) { return m_images->imageUUIDsForItemWithUUID(itemUUID); }
QImage BRWRecipes::largeImageAtIndex(int index, const QString &itemUUID) { return m_images->largeImageAtIndex(index, itemUUID); }
bool BRWRecipes::addThumbnailImage(const QImage &thumbnail, const QImage &large, const QString &itemUUID) { return m_images->addThumbnailImage(thumbnail, large, itemUUID); }
bool BRWRecipes::removeImageAtIndex(int index, const QString &itemUUID) { return m_images->removeImageAtIndex(index, itemUUID); }
bool BRWRecipes::removeImageWithUUID(const QString &imageUUID) { return m_images->removeImageWithUUID(imageUUID); }
int BRWRecipes::removeUnreferencedImageFiles() { return m_images->removeUnreferencedImageFiles(); }

void BRWRecipes::addRecipeToHistory(const Value &recipe) { m_history->addRecipeToHistory(recipe); }
void BRWRecipes::addBatchToHistory(const Value &batch) { m_history->addBatchToHistory(batch); }
std::vector<BRWHistoryItem> BRWRecipes::readHistory() { return m_history->readHistory(); }
std::vector<BRWHistoryItem> BRWRecipes::history() { return m_history->history(); }
std::vector<BRWHistoryItem> BRWRecipes::historyWithMaximumNumberOfItems(int maximum) { return m_history->historyWithMaximumNumberOfItems(maximum); }

Value BRWRecipes::groupsUsingContext(StoreContext *context) { return m_syncStaging->groupsUsingContext(context); }
void BRWRecipes::updateGroups(const Value &groups, StoreContext *context) { m_syncStaging->updateGroups(groups, context); }
Value BRWRecipes::recipeIndexUsingContext(StoreContext *context) { return m_syncStaging->recipeIndexUsingContext(context); }
void BRWRecipes::rebuildObjectGraphWithRecipeIndex(const Value &index, StoreContext *context) { m_syncStaging->rebuildObjectGraphWithRecipeIndex(index, context); }
Value BRWRecipes::dictionaryRepresentationOfRecipeForUUID(const QString &recipeUUID, StoreContext *context) { return m_syncStaging->dictionaryRepresentationOfRecipeForUUID(recipeUUID, context); }
Value BRWRecipes::dictionaryRepresentationOfBatchForUUID(const QString &batchUUID, StoreContext *context) { return m_syncStaging->dictionaryRepresentationOfBatchForUUID(batchUUID, context); }
void BRWRecipes::addRecipe(const Value &recipe, StoreContext *context) { m_syncStaging->addRecipe(recipe, context); }
void BRWRecipes::addBatch(const Value &batch, StoreContext *context) { m_syncStaging->addBatch(batch, context); }
void BRWRecipes::removeRecipe(const QString &recipeUUID, StoreContext *context) { m_syncStaging->removeRecipe(recipeUUID, context); }
void BRWRecipes::removeBatch(const QString &batchUUID, StoreContext *context) { m_syncStaging->removeBatch(batchUUID, context); }
void BRWRecipes::addThumbnailImageData(const QByteArray &thumbnail, const QByteArray &large, const QString &imageUUID, StoreContext *context) { m_syncStaging->addThumbnailImageData(thumbnail, large, imageUUID, context); }
void BRWRecipes::removeImageUUID(const QString &imageUUID, StoreContext *context) { m_syncStaging->removeImageUUID(imageUUID, context); }
void BRWRecipes::discardStagedImageFiles() { m_syncStaging->discardStagedImageFiles(); }
int BRWRecipes::stagedImageFileCount() const { return m_syncStaging->stagedImageFileCount(); }

BRWRecipeEntity *BRWRecipes::recipeEntityWithUUID(const QString &uuid, StoreContext *context) { return BRWRecipeEntities::recipeWithUUID(uuid, context); }
BRWRecipeBatchEntity *BRWRecipes::batchEntityWithUUID(const QString &uuid, StoreContext *context) { return BRWRecipeEntities::batchWithUUID(uuid, context); }
BRWGroupEntity *BRWRecipes::groupEntityWithUUID(const QString &uuid, StoreContext *context) { return BRWRecipeEntities::groupWithUUID(uuid, context); }
BRWImageEntity *BRWRecipes::imageEntityWithUUID(const QString &uuid, StoreContext *context) { return BRWRecipeEntities::imageWithUUID(uuid, context); }
// clang-format on

// ---- Dictionaries ----------------------------------------------------------------------------

bool BRWRecipes::flag(const Value &value)
{
    if (value.isString())
        return NumberText::toFloat(value.toString()) > 0.2f;
    return value.isNumber() && value.floatValue() > 0.2f;
}

QString BRWRecipes::format(const QString &localizedFormat, const QStringList &arguments)
{
    return NSStringExtensions::stringWithFormat(localizedFormat, arguments);
}

Value BRWRecipes::emptyRecipe()
{
    BRWRecipeServices &services = recipeServices();
    const Value profile = services.defaultProfile();
    Value recipe = Value::dictionary();

    recipe.set("RecipeTitle", BRWRecipeServices::localized("New Recipe"));
    recipe.set("StyleUUID", services.noChosenStyle()["UUID"].toString());
    recipe.set("StyleGuidelinesSource", services.userPreferredStyleGuidelines());
    recipe.set("Profile", profile.isDictionary() ? profile.duplicate() : Value::dictionary());
    setIfPresent(recipe, "PreBoilWortVolume", profile["PreBoilVolume"]);
    setIfPresent(recipe, "FinalWortVolume", profile["PostBoilVolume"]);
    setIfPresent(recipe, "VolumeToFermenter", profile["VolumeToFermenter"]);
    setIfPresent(recipe, "VolumeWaterAdded", profile["VolumeWaterAdded"]);
    setIfPresent(recipe, "VolumeAtPitching", profile["VolumeAtPitching"]);
    setIfPresent(recipe, "FinalBatchVolume", profile["FinishedBatchVolume"]);
    for (const char *key : { "ExpectedPreBoilGravity", "ExpectedOriginalGravity", "ExpectedFinalGravity" })
        recipe.set(key, "1.000");
    for (const char *key : { "ExpectedABV", "ExpectedABW", "ExpectedColor", "ExpectedIBU", "Attenuation",
             "ApparentAttenuation" })
        recipe.set(key, "0.0");
    for (const QString &key : kAdditionArrays)
        recipe.set(key, Value::array());

    const Value waters = services.allWaters();
    if (waters.size() > 0) {
        recipe.set("TargetWaterProfileUsedUUID", waters[0]["UUID"]);
        recipe.set("BaseWaterProfileUsedUUID", waters[0]["UUID"]);
        recipe.set("WaterProfileUsed", waters[0]["Name"]);
    } else {
        recipe.set("WaterProfileUsed", " No Water Profile Chosen");
    }
    for (const QString &salt : kSalts) {
        recipe.set(salt, "0.0");
        recipe.set(salt + "InGrammes", "0.0");
    }
    recipe.set("MashpH", "5.2");
    recipe.set("Acid", "Unadjusted");

    Value schedule = services.mashScheduleWithUUID(profile["PreferredMashSchedule"].toString());
    if (!schedule.isDictionary())
        schedule = Value::dictionary({ { "ScheduleName", "" }, { "UUID", "" }, { "Steps", Value::array() } });
    recipe.set("MashSchedule", schedule);
    setIfPresent(recipe, "MashType", profile["PreferredRecipeType"]);
    setIfPresent(recipe, "MashEfficiency", profile["ExtractEfficiency"]);
    recipe.set("FermentationTemperature", "18.0");
    recipe.set("Carbonation", "Nothing");
    recipe.set("CarbonationVolumes", "0.0");
    recipe.set("Conditioning", "Lagered for 4 weeks");
    setIfPresent(recipe, "BoilDuration", profile["BoilDuration"]);
    recipe.set("Notes", "");
    recipe.set("UUID", services.uuid());
    recipe.set("DateLastModified", Value::now());
    recipe.set("SteepTemperature", "80");
    recipe.set("SteepDuration", "0");
    return recipe;
}

bool BRWRecipes::ensureRecipeLatestVersion(Value recipe, bool inventoryAdjusted)
{
    if (!recipe.isDictionary())
        return true;
    BRWRecipeServices &services = recipeServices();
    bool changed = false;
    auto write = [&](Value dict, const QString &key, const Value &v) {
        dict.set(key, v);
        changed = true;
    };
    auto integerText = [&](Value dict, const QString &key) {
        if (!dict[key].isString())
            write(dict, key, QString::number(dict[key].longLongValue()));
    };
    auto floatText = [&](Value dict, const QString &key) {
        if (!dict[key].isString())
            write(dict, key, NumberText::fromFloat(dict[key].floatValue()));
    };

    integerText(recipe, "BoilDuration");
    floatText(recipe, "MashEfficiency");
    if (!recipe.contains("SteepTemperature"))
        write(recipe, "SteepTemperature", "80");
    if (!recipe.contains("SteepDuration"))
        write(recipe, "SteepDuration", "0");
    if (!recipe.contains("StyleGuidelinesSource"))
        write(recipe, "StyleGuidelinesSource", 0);
    if (!recipe.contains("StyleUUID")) {
        Value style
            = services.styleWithName(recipe["Style"].toString(), recipe["StyleGuidelinesSource"].intValue());
        if (!style.isDictionary())
            style = services.noChosenStyle();
        write(recipe, "StyleUUID", style["UUID"].toString());
    }
    if (!recipe.contains("WortFermentability"))
        write(recipe, "WortFermentability", "Medium");

    const Value waters = services.allWaters();
    if (!recipe.contains("TargetWaterProfileUsedUUID")) {
        Value found;
        if (recipe.contains("WaterProfileUsed")) {
            const QString name = recipe["WaterProfileUsed"].toString();
            for (const Value &water : waters.items())
                if (water["Name"].toString() == name) {
                    found = water;
                    break;
                }
        }
        if (found.isNull() && waters.size() > 0)
            found = waters[0];
        if (!found.isNull())
            write(recipe, "TargetWaterProfileUsedUUID", found["UUID"]);
    }
    if (!recipe.contains("BaseWaterProfileUsedUUID") && waters.size() > 0)
        write(recipe, "BaseWaterProfileUsedUUID", waters[0]["UUID"]);

    if (!recipe.contains("YeastIngredients")) {
        Value yeasts = Value::array();
        const Value yeast = services.yeastForName(recipe["Yeast"].toString());
        const Value none = services.noChosenYeast();
        if (yeast.isDictionary() && yeast["UUID"].toString() != none["UUID"].toString()) {
            const Value amount = recipe["YeastAmount"];
            yeasts.append(
                Value::dictionary({ { "Name", yeast["Name"] }, { "Attenuation", yeast["Attenuation"] },
                    { "UUID", yeast["UUID"] }, { "Amount", amount.isNull() ? Value("0.0") : amount },
                    { "YeastAmountType", "Commercial Pack" }, { "UsageNote", "" } }));
        }
        write(recipe, "YeastIngredients", yeasts);
    }

    if (recipe["Profile"].isDictionary()) {
        integerText(recipe["Profile"], "BoilDuration");
        floatText(recipe["Profile"], "ExtractEfficiency");
    }

    for (const QString &key : kAdditionArrays)
        for (Value addition : recipe[key].items())
            if (addition.isDictionary() && !addition.contains("IngredientDeducted"))
                write(addition, "IngredientDeducted", inventoryAdjusted ? "1" : "0");
    return !changed;
}

bool BRWRecipes::ensureBatchLatestVersion(Value batch)
{
    if (!batch.isDictionary())
        return true;
    bool unchanged = true;
    if (!batch.contains("TastingNotes")) {
        batch.set("TastingNotes", "");
        unchanged = false;
    }
    if (batch["ModifiedRecipe"].isDictionary()
        && !ensureRecipeLatestVersion(batch["ModifiedRecipe"], flag(batch["AdjustedInventory"])))
        unchanged = false;
    return unchanged;
}

void BRWRecipes::checkSaltWeightsExistInRecipe(Value recipe)
{
    if (!recipe.isDictionary() || recipe.contains("MgSO4InGrammes"))
        return;
    const float q = recipe["VolumeToFermenter"].floatValue() / recipe["FinalWortVolume"].floatValue();
    const float f = q / recipe["VolumeAtPitching"].floatValue();
    // A recipe without volumes would divide by zero; its weights are then taken as none.
    const bool usable = std::isfinite(f) && f != 0.0f;
    for (const QString &salt : kSalts) {
        const double weight = usable ? double(recipe[salt].floatValue()) / double(f) : 0.0;
        recipe.set(salt + "InGrammes", NumberText::fromDouble(std::isfinite(weight) ? weight : 0.0));
    }
}

void BRWRecipes::sortIngredientsInRecipe(Value recipe)
{
    sortIngredient(recipe["FermentableIngredients"], BRWFermentableWhens());
    sortIngredient(recipe["HopIngredients"], BRWHopWhens());
    sortIngredient(recipe["OtherIngredients"], BRWOtherWhens());
}

void BRWRecipes::sortIngredient(Value additions, const QStringList &whens)
{
    if (!additions.isArray())
        return;
    struct Keyed {
        long long whenIndex;
        double amount;
        Value addition;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(additions.size()));
    for (const Value &addition : additions.items()) {
        const qsizetype index = whens.indexOf(addition["When"].toString());
        keyed.push_back({ index < 0 ? LLONG_MAX : index, addition["Amount"].doubleValue(), addition });
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.whenIndex != b.whenIndex)
            return a.whenIndex < b.whenIndex;
        return a.amount > b.amount;
    });
    Value::Array &items = additions.items();
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = keyed[i].addition;
}

void BRWRecipes::validateIngredientsInRecipe(Value recipe)
{
    validateFermentablesInRecipe(recipe);
    validateHopsInRecipe(recipe);
    validateOthersInRecipe(recipe);
}

void BRWRecipes::validateFermentablesInRecipe(Value recipe)
{
    Value additions = recipe["FermentableIngredients"];
    if (additions.size() == 0)
        return;
    double total = 0;
    for (const Value &addition : additions.items())
        total += addition["Amount"].doubleValue();
    for (Value addition : additions.items()) {
        if (flag(addition["IsGrain"]))
            addition.set("When", "In Mash/Steeped");
        const double share = total >= 0.01 ? addition["Amount"].doubleValue() / total * 100.0 : 0.0;
        addition.set("Percentage", NumberText::fromFloat(float(share)));
    }
}

void BRWRecipes::validateHopsInRecipe(Value recipe)
{
    const QStringList &whens = BRWHopWhens();
    const QStringList minutes = BRWHopWhenMinutes(recipe["BoilDuration"].toString());
    const double boilMinutes = recipe["BoilDuration"].doubleValue();
    auto minutesAt = [&](qsizetype i) { return NumberText::toDouble(minutes[i]); };
    for (Value addition : recipe["HopIngredients"].items()) {
        qsizetype i = std::max<qsizetype>(0, whens.indexOf(addition["When"].toString()));
        // The search stays within the list: the last entries all stand for 0 minutes.
        while (i < whens.size() - 1 && minutesAt(i) > boilMinutes)
            ++i;
        addition.set("When", whens[i]);
        addition.set("Minutes", minutes[i]);
    }
}

void BRWRecipes::validateOthersInRecipe(Value) { }

bool BRWRecipes::removeZeroedIngredientsInRecipe(Value recipe, const QString &key)
{
    Value additions = recipe[key];
    bool removed = false;
    for (int i = additions.size() - 1; i >= 0; --i)
        if (additions[i]["Amount"].doubleValue() < 0.05) {
            additions.removeAt(i);
            removed = true;
        }
    return removed;
}

bool BRWRecipes::removeZeroedIngredientsInRecipe(Value recipe)
{
    bool removed = false;
    for (const char *key : { "FermentableIngredients", "HopIngredients", "OtherIngredients" })
        removed = removeZeroedIngredientsInRecipe(recipe, key) || removed;
    return removed;
}

void BRWRecipes::removeDescriptionsIn(Value dictionaries)
{
    for (Value item : dictionaries.items())
        item.remove("Description");
}

void BRWRecipes::removeAdjustedFlagFromIngredients(Value additions)
{
    for (Value addition : additions.items()) {
        addition.remove("IngredientDeducted");
        addition.remove("Batches");
    }
}

void BRWRecipes::removeInventoryInfoInRecipe(Value recipe)
{
    for (const QString &key : kAdditionArrays)
        removeAdjustedFlagFromIngredients(recipe[key]);
}
