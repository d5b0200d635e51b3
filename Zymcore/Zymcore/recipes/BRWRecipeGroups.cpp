// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeGroups.h"

#include "calculations/BRWRecordKeys.h"
#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeServices.h"
#include "store/EasyFetching.h"

BRWRecipeGroups::BRWRecipeGroups(BRWRecipeImages &images)
    : m_images(images)
{
}

std::vector<BRWSummary> BRWRecipeGroups::summariesForAllGroups()
{
    std::vector<BRWSummary> rows;
    for (BRWEntity *entity : EasyFetching::findAllObjectsSortedOnKey("BRWGroupEntity", "name"))
        if (auto *group = dynamic_cast<BRWGroupEntity *>(entity))
            rows.push_back(group->summary());
    return rows;
}

BRWSummary BRWRecipeGroups::summaryForLibraryGroup()
{
    StoreContext *context = BRWRecipeChange::mainContext();
    const int recipes = context ? context->count("BRWRecipeEntity") : 0;
    return BRWSummary(BRWRecipeServices::localized("Library"), QString(""), recipes);
}

void BRWRecipeGroups::deleteGroupWithUUID(const QString &groupUUID)
{
    BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(groupUUID);
    if (!group)
        return;
    BRWRecipeChange change("Delete Group");
    // The group's recipes stay in the library.
    group->context()->deleteObject(group);
}

void BRWRecipeGroups::updateGroup(const BRWSummary &summary)
{
    BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(summary.uuid());
    if (!group || group->name() == summary.name())
        return;
    BRWRecipeChange change("Update Group");
    group->setName(summary.name());
    touchGroup(group);
}

BRWSummary BRWRecipeGroups::createGroup()
{
    StoreContext *context = BRWRecipeChange::mainContext();
    if (!context)
        return BRWSummary();
    BRWRecipeChange change("Add Group");
    auto *group = context->insert<BRWGroupEntity>("BRWGroupEntity");
    Value record = group->dictionaryRepresentation();
    record.set(BRWRecordKeys::GroupName, BRWRecipeServices::localized("New Group"));
    record.set(BRWRecordKeys::Type, "Normal");
    record.set(BRWRecordKeys::KeysOfContents, Value::array());
    record.set(BRWRecordKeys::UUID, recipeServices().uuid());
    record.set(BRWRecordKeys::DateLastModified, Value::now());
    group->updateWithDictionaryRepresentation(record);
    return BRWSummary(record[BRWRecordKeys::GroupName].toString(), record[BRWRecordKeys::UUID].toString(), 0);
}

Value BRWRecipeGroups::groupForUUID(const QString &groupUUID)
{
    BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(groupUUID);
    return group ? group->dictionaryRepresentation() : Value();
}

void BRWRecipeGroups::restoreGroup(const Value &record)
{
    StoreContext *context = BRWRecipeChange::mainContext();
    if (!context || !record.isDictionary())
        return;
    BRWRecipeChange change("Restore Group");
    BRWGroupEntity *group = nullptr;
    const QString uuid = record[BRWRecordKeys::UUID].toString();
    if (!uuid.isEmpty()) {
        const auto found = EasyFetching::objectsInContext(context, "BRWGroupEntity", "uuid", Value(uuid));
        if (!found.empty())
            group = dynamic_cast<BRWGroupEntity *>(found.front());
    }
    if (!group)
        group = context->insert<BRWGroupEntity>("BRWGroupEntity");
    group->updateWithDictionaryRepresentation(record);
}

void BRWRecipeGroups::removeItems(const QStringList &uuids, const QString &groupUUID)
{
    BRWGroupEntity *group = nullptr;
    if (!groupUUID.isEmpty()) {
        group = BRWRecipeEntities::groupWithUUID(groupUUID);
        if (!group)
            return;
    }
    BRWRecipeChange change("Delete Recipes and Batches");
    for (const QString &uuid : uuids) {
        if (BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(uuid)) {
            if (group) {
                group->removeRecipesObject(recipe);
                touchGroup(group);
            } else {
                m_images.deleteRecipeEntity(recipe);
            }
        }
        if (BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(uuid)) {
            if (BRWRecipeEntity *recipe = batch->recipe())
                recipe->removeBatchesObject(batch);
            m_images.deleteBatchEntity(batch);
        }
    }
}

int BRWRecipeGroups::batchesDeletedWith(const QStringList &uuids, const QString &groupUUID)
{
    if (!groupUUID.isEmpty())
        return 0;
    int count = 0;
    for (const QString &uuid : uuids)
        if (BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(uuid))
            for (BRWRecipeBatchEntity *batch : recipe->batches())
                count += uuids.contains(batch->uuid()) ? 0 : 1;
    return count;
}

void BRWRecipeGroups::removeRecipeWithUUID(const QString &recipeUUID, const QString &groupUUID)
{
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(groupUUID);
    if (!recipe || !group)
        return;
    BRWRecipeChange change("Remove Recipe from Group");
    group->removeRecipesObject(recipe);
    touchGroup(group);
}

void BRWRecipeGroups::addRecipeWithUUID(const QString &recipeUUID, const QString &groupUUID)
{
    if (groupUUID.isEmpty())
        return;
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(groupUUID);
    if (!recipe || !group)
        return;
    BRWRecipeChange change("Add Recipe to Group");
    group->addRecipesObject(recipe);
    touchGroup(group);
}

void BRWRecipeGroups::replaceRecipesInGroupWithUUID(const QString &groupUUID, const QStringList &recipeUUIDs)
{
    if (groupUUID.isEmpty())
        return;
    BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(groupUUID);
    if (!group)
        return;
    BRWRecipeChange change("Replace Recipes in Group");
    std::vector<BRWRecipeEntity *> recipes;
    for (const QString &uuid : recipeUUIDs)
        if (BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(uuid))
            recipes.push_back(recipe);
    group->setRecipes(recipes);
    touchGroup(group);
}

void BRWRecipeGroups::fileNewRecipe(BRWRecipeEntity *recipe, const QString &groupUUID)
{
    if (groupUUID.isEmpty())
        return;
    if (BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(groupUUID)) {
        group->addRecipesObject(recipe);
        touchGroup(group);
    }
}

void BRWRecipeGroups::touchGroup(BRWGroupEntity *group)
{
    group->setDateLastModified(Value::now());
}
