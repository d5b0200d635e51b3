// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeServices.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSDictionaryExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"
#include "store/BRWStyles.h"
#include "store/EasyFetching.h"

#include <QUuid>

namespace {

// The one stored entity of the kind with that identity, or null.
BRWEntity *uniqueEntity(const QString &entityName, const QString &uuid)
{
    if (uuid.isEmpty() || !BRWCoreDataModel::sharedInstance().mainObjectContext())
        return nullptr;
    const auto found = EasyFetching::objectsMatchingKey(entityName, "uuid", Value(uuid));
    return found.size() == 1 ? found.front() : nullptr;
}

BRWRecipeServices makeDefaults()
{
    BRWRecipeServices s;
    s.defaultProfile = [] { return Value::dictionary(); };
    s.profileWithUUID = [](const QString &) { return Value(); };
    s.isProfileSimilar = [](const Value &a, const Value &b) { return a == b; };
    s.tempProfile = [] { return Value::dictionary(); };
    s.updateProfileWithRecipe = [](Value, const Value &) {};
    s.noChosenStyle = [] { return BRWStyles::noChosenStyle(); };
    s.userPreferredStyleGuidelines = [] { return BRWStyles::userPreferredStyleGuidelines(); };
    s.styleWithName = [](const QString &name, int guidelines) {
        return BRWStyles::sharedInstance().styleWithName(name, guidelines);
    };
    s.allWaters = [] { return Value::array(); };
    s.mashScheduleWithUUID = [](const QString &) { return Value(); };
    s.yeastForName = [](const QString &) { return Value(); };
    s.noChosenYeast = [] { return Value(); };
    s.inventoryItemWithUUID = [](const QString &uuid) {
        BRWEntity *entity = uniqueEntity("BRWInventoryEntity", uuid);
        return entity ? entity->dictionaryRepresentation().mutableCopy() : Value();
    };
    s.storeInventoryItem = [](Value item) {
        BRWEntity *entity = uniqueEntity("BRWInventoryEntity", item["UUID"].toString());
        if (entity && entity->dictionaryRepresentation() != item)
            entity->updateWithDictionaryRepresentation(item);
    };
    s.amountOnOrderForIngredientWithUUID = [](const QString &) { return QStringLiteral("0"); };
    s.undoManager = [] { return BRWCoreDataModel::sharedInstance().undoManager(); };
    s.save = [] {
        BRWCoreDataModel::sharedInstance().save();
        return BRWCoreDataModel::sharedInstance().lastSaveError().isNull();
    };
    s.storeBatch = [](Value batch) { BRWRecipes::sharedInstance().storeBatch(batch); };
    s.recalculateBatch = [](Value batch) { BRWBeerCalculations::recalculateBatch(batch); };
    s.recalculateBatchCost = [](Value batch) { BRWBeerCalculations::recalculateBatchCost(batch); };
    s.recalculateBeerRecipe = [](Value recipe) { BRWBeerCalculations::recalculateBeerRecipe(recipe); };
    s.correctForSerialization = [](Value tree) { NSDictionaryExtensions::correctForSerialization(tree); };
    s.localizedString = [](const QString &text) { return Localized_String(text); };
    s.uuid = [] { return NSStringExtensions::uuid(); };
    return s;
}

} // namespace

BRWRecipeServices &BRWRecipeServices::current()
{
    static BRWRecipeServices services = makeDefaults();
    return services;
}

void BRWRecipeServices::reset()
{
    current() = makeDefaults();
}
