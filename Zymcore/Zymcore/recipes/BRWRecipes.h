// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "store/BRWSummary.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BRWBatchCreation;
class BRWRecipeDataStoreImportOperation;
class BRWRecipeEntity;
class BRWRecipeGroups;
class BRWRecipeHistory;
class BRWRecipeImages;
class BRWSyncStaging;
class OperationQueue;

// The recipe library: the one service that makes, completes, upgrades and keeps the brewer's
// recipes, the batches brewed from them, their pictures and the recipe groups. Callers only ever
// see dictionaries (a recipe or batch dictionary, a group record) and list rows; they change a
// dictionary in place and hand it back whole. Every change made for the user is one named undo
// group on the store's main context followed by a save; reads return completed, repaired and
// upgraded copies.
//
// The empty text as a group UUID stands for the library pseudo-group (all recipes).
//
// The library itself makes, reads, stores and removes recipes and batches, and takes in recipe
// stores. Pictures, groups, the recently-opened history, the making of new batches and the sync
// exchange's staging are roles of their own: the library makes them once, wired to each other,
// and a caller holds the role it needs. The store entities themselves are found through
// BRWRecipeEntities.
class BRWRecipes
{
public:
    static BRWRecipes &sharedInstance();
    ~BRWRecipes();

    // ---- Roles ---------------------------------------------------------------------------

    BRWRecipeImages &recipeImages() { return *m_images; }
    BRWRecipeGroups &recipeGroups() { return *m_groups; }
    BRWRecipeHistory &recipeHistory() { return *m_history; }
    BRWBatchCreation &batchCreation() { return *m_batchCreation; }
    BRWSyncStaging &syncStaging() { return *m_syncStaging; }

    // ---- Dictionaries (BRWRecipes.cpp) ----------------------------------------------------

    // A new recipe with every default, neither stored nor upgraded.
    Value emptyRecipe();
    // Another new recipe like that one (made once for many, as an import of many recipes does),
    // with an identity and a date of its own.
    static Value emptyRecipeLike(const Value &emptyRecipe);

    // Key-by-key upgrade of older layouts, in place. Both answer yes when nothing had to change.
    bool ensureRecipeLatestVersion(Value recipe, bool inventoryAdjusted = false);
    bool ensureBatchLatestVersion(Value batch);
    void checkSaltWeightsExistInRecipe(Value recipe);

    void sortIngredientsInRecipe(Value recipe);
    static void sortIngredient(Value additions, const QStringList &whens);

    void validateIngredientsInRecipe(Value recipe);
    void validateFermentablesInRecipe(Value recipe);
    void validateHopsInRecipe(Value recipe);
    void validateOthersInRecipe(Value recipe);
    static bool removeZeroedIngredientsInRecipe(Value recipe);
    static bool removeZeroedIngredientsInRecipe(Value recipe, const QString &key);

    static void removeDescriptionsIn(Value dictionaries);
    static void removeInventoryInfoInRecipe(Value recipe);
    static void removeAdjustedFlagFromIngredients(Value additions);

    // A flag text is yes when its numeric value is above 0.2 ("1" yes; "0", "" and words no).
    static bool flag(const Value &value);
    // Fills a localized format's "%@", "%ld" and "%d" markers with the arguments, in order.
    static QString format(const QString &localizedFormat, const QStringList &arguments);

    // ---- Recipes and batches (BRWRecipesLibrary.cpp, BRWRecipesBatches.cpp) ---------------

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
    Value createRecipe();
    void updateRecipe(Value recipe, bool preservingDLM = false);

    Value batchesNewestFirstSinceDate(const Value &date);
    std::vector<BRWSummary> batchSummariesNewestFirstSinceDate(const Value &date);
    std::vector<BRWSummary> allBatchSummariesNewestFirst();
    std::optional<std::vector<BRWSummary>> batchSummariesForRecipeWithUUID(const QString &recipeUUID);
    Value batchWithUUID(const QString &batchUUID);
    void updateBatch(Value batch, bool preservingDLM = false);
    void removeBatchWithUUID(const QString &batchUUID);
    QString parentRecipeUUIDForBatchWithUUID(const QString &batchUUID);

    // How many stored recipes (batches not counted) name one of the library items with these
    // UUIDs: a water as their base or target water, or a profile as their equipment profile.
    // Asked before such items are deleted, since those recipes then show something else
    // (BRWRecipesUses.cpp).
    int recipesUsingWaters(const QStringList &waterUUIDs);
    int recipesUsingProfiles(const QStringList &profileUUIDs);
    // How many stored batches brew with one of these waters: their brew-day pages then show none.
    int batchesUsingWaters(const QStringList &waterUUIDs);

    // Stores a batch dictionary when it differs from the stored one, inside the caller's undo
    // group and without a save (the availability engine's deduction saves once for everything).
    void storeBatch(Value batch);

    // ---- Recipe-store import (BRWRecipesImport.cpp) --------------------------------------

    using ProgressHandler = std::function<void(float)>;
    using CompletionHandler = std::function<void()>;
    void unbundleExamplesWithProgressHandler(ProgressHandler progress, CompletionHandler completion);
    void unbundleRecipesFrom(const QString &path, ProgressHandler progress, CompletionHandler completion);
    void unbundleRecipesFromDictionary(
        const Value &store, ProgressHandler progress, CompletionHandler completion);
    std::shared_ptr<BRWRecipeDataStoreImportOperation> importOp() const { return m_importOp; }
    OperationQueue *importQueue() const { return m_importQueue; }

private:
    BRWRecipes();
    std::vector<BRWSummary> recipeSummaries(const std::vector<BRWRecipeEntity *> &recipes);
    // The UUIDs of the recipes whose archive holds the text and that `uses`.
    // The UUIDs of the stored records of the entity (recipes or batches) that uses finds naming uuid.
    QSet<QString> recordsUsing(
        const QString &entity, const QString &uuid, const std::function<bool(const Value &record)> &uses);

    std::shared_ptr<BRWRecipeDataStoreImportOperation> m_importOp;
    OperationQueue *m_importQueue = nullptr;
    std::unique_ptr<BRWRecipeImages> m_images;
    std::unique_ptr<BRWSyncStaging> m_syncStaging;
    std::unique_ptr<BRWRecipeGroups> m_groups;
    std::unique_ptr<BRWRecipeHistory> m_history;
    std::unique_ptr<BRWBatchCreation> m_batchCreation;
};
