// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "store/BRWSummary.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class BRWBatchCreation;
class BRWRecipeEntity;
class BRWRecipeGroups;
class BRWRecipeHistory;
class BRWRecipeImages;
class BRWSyncStaging;
class RecipeStoreImport;

// The recipe library: the one service that makes, completes, upgrades and keeps the brewer's
// recipes, the batches brewed from them, their pictures and the recipe groups. Callers only ever
// see dictionaries (a recipe or batch dictionary, a group record) and list rows; they change a
// dictionary in place and hand it back whole. Every change made for the user is one named undo
// group on the store's main context followed by a save; reads return completed, repaired and
// upgraded copies.
//
// The empty text as a group UUID stands for the library pseudo-group (all recipes).
//
// The library itself reads, stores and removes recipes and batches. Pictures, groups, the
// recently-opened history, the making of new batches, the sync exchange's staging and the taking
// in of whole recipe stores are roles of their own: the library makes them once, wired to each other,
// and a caller holds the role it needs. The store entities themselves are found through
// BRWRecipeEntities, a dictionary is made whole by RecipeDictionary, and which recipes use a
// library item RecipeUses answers.
class BRWRecipes
{
public:
    static BRWRecipes &sharedInstance();
    ~BRWRecipes();

    // ---- Roles ---------------------------------------------------------------------------

    BRWRecipeImages &recipeImages() { return *m_images; }
    BRWRecipeGroups &recipeGroups() { return *m_groups; }
    // Only the tests call this: the program records no opening and shows no list (see BRWRecipeHistory).
    BRWRecipeHistory &recipeHistory() { return *m_history; }
    BRWBatchCreation &batchCreation() { return *m_batchCreation; }
    BRWSyncStaging &syncStaging() { return *m_syncStaging; }
    RecipeStoreImport &recipeStoreImport() { return *m_storeImport; }

    // ---- Recipes and batches ----------------------------------------------------------------

    Value createRecipeAndAddToGroupWithUUID(const QString &groupUUID);
    // From the library pseudo-group, the recipe leaves the library; from a real group, the group.
    void removeRecipeWithUUID(const QString &recipeUUID, const QString &groupUUID);
    Value duplicateItemWithUUID(const QString &uuid, const QString &groupUUID);
    Value promoteBatchWithUUID(const QString &batchUUID, const QString &groupUUID);
    std::vector<BRWSummary> summariesForAllRecipes();
    // Null for a group UUID that finds no group.
    std::optional<std::vector<BRWSummary>> summariesForAllRecipesInGroupWithUUID(const QString &groupUUID);
    Value recipeForUUID(const QString &recipeUUID);
    std::optional<BRWSummary> summaryForRecipeWithUUID(const QString &recipeUUID);
    void removeRecipeWithUUID(const QString &recipeUUID);
    // Only the tests call this: a stored recipe in no group, for fixtures (the program creates with
    // createRecipeAndAddToGroupWithUUID()).
    Value createRecipe();
    void updateRecipe(Value recipe, bool preservingDLM = false);

    Value batchesNewestFirstSinceDate(const Value &date);
    std::vector<BRWSummary> batchSummariesNewestFirstSinceDate(const Value &date);
    std::vector<BRWSummary> allBatchSummariesNewestFirst();
    std::optional<std::vector<BRWSummary>> batchSummariesForRecipeWithUUID(const QString &recipeUUID);
    Value batchWithUUID(const QString &batchUUID);
    void updateBatch(Value batch, bool preservingDLM = false);
    // Only the tests call this: they remove one batch; the browser removes a selection through the recipe
    // changes.
    void removeBatchWithUUID(const QString &batchUUID);
    QString parentRecipeUUIDForBatchWithUUID(const QString &batchUUID);

    // Stores a batch dictionary when it differs from the stored one, inside the caller's undo
    // group and without a save (the availability engine's deduction saves once for everything).
    void storeBatch(Value batch);

private:
    BRWRecipes();
    std::vector<BRWSummary> recipeSummaries(const std::vector<BRWRecipeEntity *> &recipes);
    std::unique_ptr<BRWRecipeImages> m_images;
    std::unique_ptr<BRWSyncStaging> m_syncStaging;
    std::unique_ptr<BRWRecipeGroups> m_groups;
    std::unique_ptr<BRWRecipeHistory> m_history;
    std::unique_ptr<BRWBatchCreation> m_batchCreation;
    // Last, so that a running import is cancelled before the other roles go.
    std::unique_ptr<RecipeStoreImport> m_storeImport;
};
