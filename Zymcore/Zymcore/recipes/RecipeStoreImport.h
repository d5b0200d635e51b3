// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <functional>
#include <memory>

class BRWRecipeDataStoreImportOperation;

// Taking in a whole recipe store: the shipped example recipes or an earlier version's recipes.
// This role owns the import operation it last started on the main queue, and cancels it when the
// library goes.
class RecipeStoreImport
{
public:
    using ProgressHandler = std::function<void(float)>;
    using CompletionHandler = std::function<void()>;

    RecipeStoreImport() = default;
    ~RecipeStoreImport();
    RecipeStoreImport(const RecipeStoreImport &) = delete;
    RecipeStoreImport &operator=(const RecipeStoreImport &) = delete;

    void unbundleExamplesWithProgressHandler(ProgressHandler progress, CompletionHandler completion);
    void unbundleRecipesFrom(const QString &path, ProgressHandler progress, CompletionHandler completion);
    // An earlier version's recipe list in its file, read once within its bounds
    // (PropertyListRecords::survey) and found to hold that many recipes: it is read again a
    // recipe at a time as they are imported.
    void unbundleRecipesFromList(
        const QString &path, qint64 recipes, ProgressHandler progress, CompletionHandler completion);
    void unbundleRecipesFromDictionary(
        const Value &store, ProgressHandler progress, CompletionHandler completion);
    std::shared_ptr<BRWRecipeDataStoreImportOperation> importOp() const { return m_importOp; }

private:
    void queue(const std::shared_ptr<BRWRecipeDataStoreImportOperation> &operation, ProgressHandler progress,
        CompletionHandler completion);

    std::shared_ptr<BRWRecipeDataStoreImportOperation> m_importOp;
};
