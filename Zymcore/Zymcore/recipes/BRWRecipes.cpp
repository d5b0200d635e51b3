// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipes.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/NSStringExtensions.h"
#include "platform/NameOrder.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipeHistory.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/BRWSyncStaging.h"
#include "recipes/RecipeDictionary.h"
#include "recipes/RecipeStoreImport.h"
#include "store/EasyFetching.h"

#include <algorithm>

namespace
{

// Every batch brewed strictly after the date, newest first; batches without a brewing date never.
std::vector<BRWRecipeBatchEntity *> batchesBrewedAfter(const Value &date)
{
    std::vector<BRWRecipeBatchEntity *> batches;
    const StoreSort newestFirst { BRWRecordKeys::DateBrewedAttribute, false };
    // The fetch takes every batch, sorted but with no predicate; the date is tested in the loop
    // below, which keeps the fetched order.
    const auto all = EasyFetching::findAllObjectsInContext(
        BRWRecipeChange::mainContext(), "BRWRecipeBatchEntity", nullptr, &newestFirst);
    if (!all)
        return batches;
    const double after = date.dateValue();
    for (BRWEntity *entity : *all) {
        auto *batch = dynamic_cast<BRWRecipeBatchEntity *>(entity);
        const Value brewed = entity->value(BRWRecordKeys::DateBrewedAttribute);
        // A batch brewed at exactly the given moment is left out: with after at 100, a batch at
        // 100 is dropped and one at 100.5 is kept. The isDate() test comes first so that an
        // undated batch is never compared.
        if (batch && brewed.isDate() && brewed.dateValue() > after)
            batches.push_back(batch);
    }
    return batches;
}

} // namespace

BRWRecipes &BRWRecipes::sharedInstance()
{
    static BRWRecipes instance; // thread-safe first use
    return instance;
}

// The staging and the groups are built with a reference to *m_images, so m_images must be declared
// before them in the class: members are initialised in the order of their declaration, whatever
// the order of this list.
BRWRecipes::BRWRecipes()
    : m_images(std::make_unique<BRWRecipeImages>())
    , m_syncStaging(std::make_unique<BRWSyncStaging>(*m_images))
    , m_groups(std::make_unique<BRWRecipeGroups>(*m_images))
    , m_history(std::make_unique<BRWRecipeHistory>([this](const QString &uuid) {
        // Tells the history whether an identity still leads to something. It asks through the full
        // readers, so an entity whose dictionary cannot be read counts as gone, as does a batch
        // without its Actuals.
        return !recipeForUUID(uuid).isNull() || !batchWithUUID(uuid).isNull();
    }))
    , m_batchCreation(std::make_unique<BRWBatchCreation>())
    , m_storeImport(std::make_unique<RecipeStoreImport>())
{
}

// Defaulted here, where the included headers make the types held by the unique_ptr members
// complete, as deleting them requires.
BRWRecipes::~BRWRecipes() = default;

void BRWRecipes::removeRecipeWithUUID(const QString &recipeUUID, const QString &groupUUID)
{
    // An empty group identity means the whole library: the recipe itself is deleted. With a group
    // named, the request goes to m_groups instead.
    if (groupUUID.isEmpty())
        removeRecipeWithUUID(recipeUUID);
    else
        m_groups->removeRecipeWithUUID(recipeUUID, groupUUID);
}

// ---- Recipes ---------------------------------------------------------------------------------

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
    // There are three outcomes to tell apart: an empty identity lists every recipe, an unknown
    // group gives nullopt, and a known group without recipes gives an empty list.
    if (groupUUID.isEmpty())
        return summariesForAllRecipes();
    BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(groupUUID);
    if (!group)
        return std::nullopt;
    std::vector<BRWRecipeEntity *> recipes = group->recipes();
    // Equal names in the order the recipes were stored, as the list of every recipe has them.
    std::sort(recipes.begin(), recipes.end(),
        [](const BRWRecipeEntity *a, const BRWRecipeEntity *b) { return a->objectID() < b->objectID(); });
    // The order by objectID set above survives only as long as this sort leaves equal names where
    // they stand. Two recipes named "IPA" with the ids 7 and 3 are then listed 3 before 7.
    NameOrder::sort(
        recipes.begin(), recipes.end(), [](const BRWRecipeEntity *recipe) { return recipe->name(); });
    return recipeSummaries(recipes);
}

std::optional<BRWSummary> BRWRecipes::summaryForRecipeWithUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    if (!recipe)
        return std::nullopt;
    // One recipe in gives exactly one row out, so front() always has a row to return.
    return recipeSummaries({ recipe }).front();
}

Value BRWRecipes::recipeForUUID(const QString &recipeUUID)
{
    BRWRecipeEntity *entity = BRWRecipeEntities::recipeWithUUID(recipeUUID);
    if (!entity)
        return Value();
    // What is returned is a repaired reading: ingredient descriptions are taken out, salt weights
    // checked and the version brought up. This method does not write the result back to the
    // entity, so the work is done again at each call.
    Value recipe = entity->dictionaryRepresentation();
    if (!recipe.isDictionary())
        return Value();
    for (const QString &key : { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
             BRWRecordKeys::OtherIngredients })
        RecipeDictionary::removeDescriptionsIn(recipe[key]);
    RecipeDictionary::checkSaltWeightsExistInRecipe(recipe);
    recipeServices().correctForSerialization(recipe);
    RecipeDictionary::ensureRecipeLatestVersion(recipe);
    return recipe;
}

void BRWRecipes::updateRecipe(Value recipe, bool preservingDLM)
{
    if (!recipe.isDictionary())
        return;
    BRWRecipeEntity *entity = BRWRecipeEntities::recipeWithUUID(recipe[BRWRecordKeys::UUID].toString());
    // The comparison comes before the date is stamped; after it, the new date would make every
    // recipe look changed. A recipe equal to the stored one opens no change and keeps its date,
    // and one that is not in the store is ignored, not created.
    if (!entity || entity->dictionaryRepresentation() == recipe)
        return;
    BRWRecipeChange change("Update Recipe");
    // With preservingDLM the date the caller's dictionary carries is stored as it is.
    if (!preservingDLM)
        recipe.set(BRWRecordKeys::DateLastModified, Value::now());
    entity->updateWithDictionaryRepresentation(recipe);
}

Value BRWRecipes::createRecipeAndAddToGroupWithUUID(const QString &groupUUID)
{
    // The context is checked before the change is opened, so a call without a store leaves no
    // empty change behind.
    StoreContext *context = BRWRecipeChange::mainContext();
    if (!context)
        return Value();
    Value recipe = RecipeDictionary::emptyRecipe();
    BRWRecipeChange change("Create Recipe");
    auto *entity = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
    entity->updateWithDictionaryRepresentation(recipe);
    // Filed only once the entity has been filled, so the group code is handed a recipe that
    // already has its identity and title.
    m_groups->fileNewRecipe(entity, groupUUID);
    return recipe;
}

Value BRWRecipes::createRecipe()
{
    StoreContext *context = BRWRecipeChange::mainContext();
    if (!context)
        return Value();
    // Unlike createRecipeAndAddToGroupWithUUID(), this runs the repairs on the empty recipe before
    // storing it and files it in no group.
    Value recipe = RecipeDictionary::emptyRecipe();
    RecipeDictionary::checkSaltWeightsExistInRecipe(recipe);
    RecipeDictionary::ensureRecipeLatestVersion(recipe);
    recipeServices().correctForSerialization(recipe);
    BRWRecipeChange change("Create Recipe");
    context->insert<BRWRecipeEntity>("BRWRecipeEntity")->updateWithDictionaryRepresentation(recipe);
    return recipe;
}

Value BRWRecipes::duplicateItemWithUUID(const QString &uuid, const QString &groupUUID)
{
    StoreContext *context = BRWRecipeChange::mainContext();
    // The identity may be a recipe's or a batch's: recipes are tried first, then batches, and a
    // null Value comes back when neither has it. groupUUID matters only for a recipe, since a
    // batch is attached to its parent recipe instead.
    if (BRWRecipeEntity *original = BRWRecipeEntities::recipeWithUUID(uuid)) {
        Value copy = original->dictionaryRepresentation();
        if (!copy.isDictionary())
            return Value();
        BRWRecipeChange change("Duplicate Item");
        // The copied dictionary still carries the original's identity. Stored with it, the two
        // could no longer be told apart by a lookup.
        copy.set(BRWRecordKeys::UUID, recipeServices().uuid());
        copy.set(BRWRecordKeys::DateLastModified, Value::now());
        // The new title is made from the one still in copy: with the format untranslated, "Pale
        // Ale" becomes "Pale Ale-copy", and copying that gives "Pale Ale-copy-copy".
        copy.set(BRWRecordKeys::RecipeTitle,
            NSStringExtensions::stringWithFormat(
                BRWRecipeServices::localized("%@-copy"), { BRWRecipeView(copy).title() }));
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
            NSStringExtensions::stringWithFormat(
                BRWRecipeServices::localized("%@-copy"), { BRWBatchView(copy).title() }));
        // The copy owes nothing to the inventory.
        copy.remove(BRWRecordKeys::AdjustedInventory);
        RecipeDictionary::removeInventoryInfoInRecipe(copy[BRWRecordKeys::ModifiedRecipe]);
        auto *entity = context->insert<BRWRecipeBatchEntity>("BRWRecipeBatchEntity");
        entity->updateWithDictionaryRepresentation(copy);
        // The copy joins the same parent recipe as the original. A batch without a parent gives a
        // copy without one.
        if (BRWRecipeEntity *recipe = original->recipe())
            recipe->addBatchesObject(entity);
        return copy;
    }
    return Value();
}

Value BRWRecipes::promoteBatchWithUUID(const QString &batchUUID, const QString &groupUUID)
{
    // Makes a recipe out of the batch's ModifiedRecipe and moves the batch itself under it. The
    // batch is not copied: it leaves its former recipe and becomes a batch of the new one.
    BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(batchUUID);
    if (!batch)
        return Value();
    Value batchDictionary = batch->dictionaryRepresentation();
    if (!batchDictionary.isDictionary())
        return Value();
    BRWRecipeChange change("Promote Batch");
    // duplicate() separates the new recipe from the batch: the inventory details removed and the
    // title set below must not reach the ModifiedRecipe the batch keeps. A batch without one gives
    // a recipe that starts from an empty dictionary.
    Value recipe = batchDictionary[BRWRecordKeys::ModifiedRecipe].isDictionary()
        ? batchDictionary[BRWRecordKeys::ModifiedRecipe].duplicate()
        : Value::dictionary();
    // The batch takes a new identity as well, so the batchUUID passed in no longer finds it
    // afterwards.
    batchDictionary.set(BRWRecordKeys::UUID, recipeServices().uuid());
    batchDictionary.set(BRWRecordKeys::DateLastModified, Value::now());
    batch->updateWithDictionaryRepresentation(batchDictionary);

    RecipeDictionary::removeInventoryInfoInRecipe(recipe);
    recipe.set(BRWRecordKeys::UUID, recipeServices().uuid());
    recipe.set(BRWRecordKeys::DateLastModified, Value::now());
    // The recipe is named after the batch, not after the recipe it was brewed from: untranslated,
    // a batch titled "Spring Brew" gives "Promoted from Spring Brew".
    recipe.set(BRWRecordKeys::RecipeTitle,
        NSStringExtensions::stringWithFormat(
            BRWRecipeServices::localized("Promoted from %@"), { BRWBatchView(batchDictionary).title() }));
    auto *entity = BRWRecipeChange::mainContext()->insert<BRWRecipeEntity>("BRWRecipeEntity");
    entity->updateWithDictionaryRepresentation(recipe);
    // The former recipe lets go of the batch before the new one takes it. A batch that had no
    // parent skips this step.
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
    // The recipe is taken out of each group, and the group touched, before the entity is deleted:
    // the list of groups is read from the recipe itself.
    for (BRWGroupEntity *group : recipe->groups()) {
        group->removeRecipesObject(recipe);
        BRWRecipeGroups::touchGroup(group);
    }
    m_images->deleteRecipeEntity(recipe);
}

// ---- Batches ---------------------------------------------------------------------------------

Value BRWRecipes::batchesNewestFirstSinceDate(const Value &date)
{
    Value list = Value::array();
    for (BRWRecipeBatchEntity *batch : batchesBrewedAfter(date)) {
        const Value dictionary = batch->dictionaryRepresentation();
        // A batch whose dictionary cannot be read is passed over, so this list can be shorter than
        // the summaries for the same date, which need only the name and identity.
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

// Goes through the same date filter as the other lists, so batches without a brewing date are
// missing here too.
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
    // Sorted by ascending date, the opposite of the lists above, and without their filter, so
    // batches with no brewing date are included. The stable sort leaves batches that compare equal
    // in the order the recipe gave them.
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
    // A batch without Actuals is treated as unreadable and comes back null, just like an unknown
    // identity.
    if (!batch.isDictionary() || !batch.contains(BRWRecordKeys::Actuals))
        return Value();
    // A batch carries up to three recipes, and each gets the salt check and the removal of
    // descriptions that recipeForUUID() gives a single recipe. One that is missing is skipped.
    for (const QString &key :
        { BRWRecordKeys::OriginalRecipe, BRWRecordKeys::ModifiedRecipe, BRWRecordKeys::RecipeAtCreation }) {
        // Nothing puts recipe back into batch after the loop body, so the repairs depend on this
        // Value sharing its contents with the batch. Replacing it with a duplicate would lose
        // them.
        Value recipe = batch[key];
        if (!recipe.isDictionary())
            continue;
        RecipeDictionary::checkSaltWeightsExistInRecipe(recipe);
        for (const QString &additions : { BRWRecordKeys::FermentableIngredients,
                 BRWRecordKeys::HopIngredients, BRWRecordKeys::OtherIngredients })
            RecipeDictionary::removeDescriptionsIn(recipe[additions]);
    }
    // Run once on the whole batch, after the loop, and so it covers the recipes inside it too.
    recipeServices().correctForSerialization(batch);
    RecipeDictionary::ensureBatchLatestVersion(batch);
    return batch;
}

void BRWRecipes::updateBatch(Value batch, bool preservingDLM)
{
    if (!batch.isDictionary())
        return;
    BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(BRWBatchView(batch).uuid());
    // Compared before the date is set, as in updateRecipe(): an unchanged batch opens no change
    // and keeps its date.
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
    // The same write as updateBatch() but with no BRWRecipeChange around it, so the caller must
    // have one open. There is no way to preserve the date here: a batch that differs is always
    // stamped with the present time.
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
    // The parent lets go of the batch before the entity is deleted, so its list holds no deleted
    // batch. A batch without a parent is simply deleted.
    if (BRWRecipeEntity *recipe = batch->recipe())
        recipe->removeBatchesObject(batch);
    m_images->deleteBatchEntity(batch);
}

QString BRWRecipes::parentRecipeUUIDForBatchWithUUID(const QString &batchUUID)
{
    BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(batchUUID);
    // An unknown batch and a batch without a parent both give the empty string, so a caller cannot
    // tell them apart by this answer.
    if (!batch || !batch->recipe())
        return QString();
    return batch->recipe()->uuid();
}
