// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/RecipeStoreImport.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BatchRecalculation.h"
#include "calculations/RecipeRecalculation.h"
#include "platform/Bundle.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListRecords.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipeServices.h"

#include <QDebug>

// Takes in a recipe store from a property-list file or a dictionary and starts its import on the
// main queue. The examples are recalculated in memory and then go the dictionary way, while
// another file is surveyed first and passed on as a path with a recipe count. Both ways meet in
// queue, which attaches the handlers, keeps the operation in m_importOp and starts it. A source
// that can't be read still queues an import, of an empty dictionary. Destruction cancels the
// operation last kept.
RecipeStoreImport::~RecipeStoreImport()
{
    if (m_importOp)
        m_importOp->cancel();
}

void RecipeStoreImport::unbundleExamplesWithProgressHandler(
    ProgressHandler progress, CompletionHandler completion)
{
    const QString path = Bundle::pathForResource("Examples", "plist");
    QString error;
    Value store = path.isEmpty() ? Value() : PropertyList::readFile(path, &error);
    // A missing or unreadable plist goes the file way, so the handlers are still attached to an
    // operation.
    if (!store.isDictionary()) {
        unbundleRecipesFrom(path, std::move(progress), std::move(completion));
        return;
    }
    // The examples carry the figures their generator worked out; they are stored with the
    // program's own, as the first edit of each would store them.
    store = store.mutableCopy();
    // Nothing is assigned back to store in these loops: the new figures reach it only because each
    // Value shares its contents with the container it was read from.
    Value recipes = store[BRWRecordKeys::Recipes];
    for (int r = 0; recipes.isArray() && r < recipes.size(); ++r) {
        Value recipe = recipes[r];
        if (!recipe.isDictionary())
            continue;
        RecipeRecalculation::recalculateBeerRecipe(recipe);
        Value batches = recipe[BRWRecordKeys::Batches];
        for (int b = 0; batches.isArray() && b < batches.size(); ++b) {
            Value batch = batches[b];
            if (!batch.isDictionary())
                continue;
            // The recipe kept in the batch is recalculated before the batch itself, so that the
            // batch is never worked out beside stale recipe figures.
            if (batch[BRWRecordKeys::ModifiedRecipe].isDictionary())
                RecipeRecalculation::recalculateBeerRecipe(batch[BRWRecordKeys::ModifiedRecipe]);
            BatchRecalculation::recalculateBatch(batch);
        }
    }
    unbundleRecipesFromDictionary(store, std::move(progress), std::move(completion));
}

void RecipeStoreImport::unbundleRecipesFrom(
    const QString &path, ProgressHandler progress, CompletionHandler completion)
{
    const PropertyListRecords::Survey survey
        = path.isEmpty() ? PropertyListRecords::Survey() : PropertyListRecords::survey(path);
    if (!survey.readable) {
        if (!survey.error.isEmpty())
            qWarning() << "Cannot read the recipe store" << path << survey.error;
        unbundleRecipesFromDictionary(Value::dictionary(), std::move(progress), std::move(completion));
        return;
    }
    // A readable file without a recipe list is still imported by path, with a count of 0.
    const auto recipes = survey.records.find(BRWRecordKeys::Recipes);
    unbundleRecipesFromList(path, recipes == survey.records.end() ? 0 : recipes->second, std::move(progress),
        std::move(completion));
}

void RecipeStoreImport::unbundleRecipesFromList(
    const QString &path, qint64 recipes, ProgressHandler progress, CompletionHandler completion)
{
    queue(std::make_shared<BRWRecipeDataStoreImportOperation>(path, recipes), std::move(progress),
        std::move(completion));
}

void RecipeStoreImport::unbundleRecipesFromDictionary(
    const Value &store, ProgressHandler progress, CompletionHandler completion)
{
    const Value recipeStore = store.isDictionary() ? store : Value::dictionary();
    // The correction returns nothing, so it must work on the shared contents, and must be done
    // before the operation is given the store.
    recipeServices().correctForSerialization(recipeStore);
    queue(std::make_shared<BRWRecipeDataStoreImportOperation>(recipeStore), std::move(progress),
        std::move(completion));
}

void RecipeStoreImport::queue(const std::shared_ptr<BRWRecipeDataStoreImportOperation> &operation,
    ProgressHandler progress, CompletionHandler completion)
{
    // Both handlers are set before addOperation, since the operation may start once it is queued.
    operation->setProgressHandler(std::move(progress));
    operation->setCompletionHandler(std::move(completion));
    m_importOp = operation;
    OperationQueue::mainQueue().addOperation(operation);
}
