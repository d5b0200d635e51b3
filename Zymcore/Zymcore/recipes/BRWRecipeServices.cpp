// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeServices.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BatchRecalculation.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSDictionaryExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "platform/NumberText.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"
#include "store/BRWInventory.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOrders.h"
#include "store/BRWProfiles.h"
#include "store/BRWStyles.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"
#include "store/EasyFetching.h"

#include <QUuid>

namespace
{

// The one stored entity of the kind with that identity, or null.
BRWEntity *uniqueEntity(const QString &entityName, const QString &uuid)
{
    // Without a main context there is nothing to fetch from, so the lookup ends before
    // EasyFetching is asked.
    if (uuid.isEmpty() || !BRWCoreDataModel::sharedInstance().mainObjectContext())
        return nullptr;
    const auto found = EasyFetching::objectsMatchingKey(entityName, "uuid", Value(uuid));
    // Two entities sharing the identity count as no match, so a caller never changes one of them
    // picked by chance.
    return found.size() == 1 ? found.front() : nullptr;
}

// Fills the table with small functions that look up their library when called, not now. Building
// the table therefore creates none of the shared instances and needs no open store.
BRWRecipeServices makeDefaults()
{
    BRWRecipeServices s;
    s.defaultProfile = [] { return BRWProfiles::sharedInstance().defaultProfile(); };
    s.profileWithUUID = [](const QString &uuid) { return BRWProfiles::sharedInstance().itemWithUUID(uuid); };
    s.isProfileSimilar
        = [](const Value &profile, const Value &stored) { return BRWProfiles::isProfile(profile, stored); };
    s.tempProfile = [] { return BRWProfiles::tempProfile(); };
    s.updateProfileWithRecipe
        = [](Value profile, const Value &recipe) { BRWProfiles::updateProfile(profile, recipe); };
    s.noChosenStyle = [] { return BRWStyles::noChosenStyle(); };
    s.userPreferredStyleGuidelines = [] { return BRWStyles::userPreferredStyleGuidelines(); };
    s.styleWithName = [](const QString &name, int guidelines) {
        return BRWStyles::sharedInstance().styleWithName(name, guidelines);
    };
    s.allWaters = [] { return BRWWaters::sharedInstance().allItems(); };
    s.mashScheduleWithUUID
        = [](const QString &uuid) { return BRWMashSchedules::sharedInstance().itemWithUUID(uuid); };
    s.yeastForName = [](const QString &name) { return BRWYeasts::sharedInstance().yeastForName(name); };
    s.noChosenYeast = [] { return BRWYeasts::sharedInstance().noChosenYeast(); };
    s.inventoryItemWithUUID
        = [](const QString &uuid) { return BRWInventory::sharedInstance().itemWithUUID(uuid); };
    s.inventoryItemsWithUUIDs
        = [](const QStringList &uuids) { return BRWInventory::sharedInstance().itemsWithUUIDs(uuids); };
    // An item whose identity matches no stored entity, or more than one, is dropped silently;
    // nothing is inserted for it. The comparison keeps an unchanged item from being written again.
    s.storeInventoryItem = [](Value item) {
        BRWEntity *entity = uniqueEntity("BRWInventoryEntity", item[BRWRecordKeys::UUID].toString());
        if (entity && entity->dictionaryRepresentation() != item)
            entity->updateWithDictionaryRepresentation(item);
    };
    s.amountOnOrderForIngredientWithUUID = [](const QString &uuid) {
        return BRWOrders::sharedInstance().amountOnOrderForIngredientWithUUID(uuid);
    };
    s.undoManager = [] { return BRWCoreDataModel::sharedInstance().undoManager(); };
    s.save = [] {
        // The outcome is read from the model after the save: a null lastSaveError() becomes true.
        // The two calls must stay in this order, or the answer would be about an earlier save.
        BRWCoreDataModel::sharedInstance().save();
        return BRWCoreDataModel::sharedInstance().lastSaveError().isNull();
    };
    // Leads back to BRWRecipes::storeBatch(), which opens no BRWRecipeChange, unlike
    // updateBatch(), so the write stays part of whatever the caller has open.
    s.storeBatch = [](Value batch) { BRWRecipes::sharedInstance().storeBatch(batch); };
    s.recalculateBatch = [](Value batch) { BatchRecalculation::recalculateBatch(batch); };
    s.recalculateBatchCost = [](Value batch) { BatchRecalculation::recalculateBatchCost(batch); };
    s.recalculateBeerRecipe = [](Value recipe) { RecipeRecalculation::recalculateBeerRecipe(recipe); };
    s.correctForSerialization = [](Value tree) { NSDictionaryExtensions::correctForSerialization(tree); };
    s.localizedString = [](const QString &text) { return Localized_String(text); };
    s.uuid = [] { return NSStringExtensions::uuid(); };
    return s;
}

} // namespace

BRWRecipeServices &BRWRecipeServices::current()
{
    // Built at the first call and kept for the rest of the program. The reference is to the one
    // shared table, so a function assigned through it is what all later callers of
    // recipeServices() get.
    static BRWRecipeServices services = makeDefaults();
    return services;
}

void BRWRecipeServices::reset()
{
    // Assigns into the existing table instead of making another, so references handed out by
    // current() stay good and see the restored functions. Every replaced function is undone at
    // once; a std::function copied out earlier keeps its old target.
    current() = makeDefaults();
}
