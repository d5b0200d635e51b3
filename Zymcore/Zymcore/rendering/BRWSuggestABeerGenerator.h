// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

class BRWInventoryEntity;
class StoreContext;

// Compares what each recipe needs with what the inventory holds. One generator per report run:
// the suggest-a-beer page makes it with create(), keeps it while the run lasts and receives
// progress (0 to 1) and the finished page on the main thread. The run itself reads the store on a
// read-only context of its own on a background thread and renders the page there; it never
// touches the main context. Releasing the generator before its run starts cancels the run, and a
// generator released before a callback is delivered gets none.
//
// The same class answers what a set of recipes or batches lacks as one order list (main thread,
// main context), merged by BRWMissingIngredientsOrder, from which the recipe browser makes an order.
class BRWSuggestABeerGenerator : public std::enable_shared_from_this<BRWSuggestABeerGenerator>
{
public:
    using ProgressHandler = std::function<void(float)>;
    using CompletionHandler = std::function<void(const QString &)>;

    static std::shared_ptr<BRWSuggestABeerGenerator> create();

    ProgressHandler progressHandler() const;
    void setProgressHandler(const ProgressHandler &handler);
    CompletionHandler completionHandler() const;
    void setCompletionHandler(const CompletionHandler &handler);
    QString html() const;
    void setHtml(const QString &html);

    // Stores both handlers and starts the run on a background thread. Main thread.
    void generateWithProgressHandler(const ProgressHandler &progress, const CompletionHandler &completion);

    // Everything the recipes or batches with these identities need together that the inventory
    // lacks: entries of "UUID", "IngredientType" and "Amount" (BRWMissingIngredientsOrder's
    // mergedShortfall). Main thread, main context.
    // Only the tests call these two so far: no window, import or exchange uses them yet.
    static Value ingredientsNotAvailableForRecipesWithUUIDs(const Value &uuids);
    // The shortfall list of one recipe or of one batch's "ModifiedRecipe", main context.
    static Value ingredientsNotAvailableForRecipeOrBatchWithUUID(const QString &uuid);
    static Value ingredientsNotAvailableForRecipeWithUUID(
        const QString &uuid, StoreContext *context, bool allowBatches = false);
    // The additions of one recipe (or, when allowed, of a batch's recipe) merged by ingredient,
    // each with "IngredientType", "Ingredient" and the total "Amount".
    static Value ingredientsRequiredForRecipeWithUUID(
        const QString &uuid, StoreContext *context, bool allowBatches = false);
    // The entries of the list the inventory cannot supply, their "Amount" reduced to the
    // shortfall (the same dictionaries, changed in place).
    static Value missingIngredients(const Value &list, StoreContext *context);

private:
    using Weak = std::weak_ptr<BRWSuggestABeerGenerator>;
    BRWSuggestABeerGenerator() = default;
    // The report over a read-only context opened for it (null: no store, so no recipes). It
    // holds no generator: a background run must not keep alive one its owner let go of, or the
    // deliveries would still reach the owner's handlers. What is left once the report is made
    // (keeping the recipes' needs beside the store, letting go of the run's lists) is left in
    // `afterwards` for the caller to run once the report is delivered.
    static QString renderReport(
        StoreContext *context, const std::function<void(float)> &progress, std::function<void()> &afterwards);
    // Deliveries to the main thread, dropped once the generator is gone.
    static void deliverProgress(const Weak &weak, float fraction);
    static void deliverCompletion(const Weak &weak, const QString &html);

    mutable QMutex m_mutex;
    ProgressHandler m_progressHandler;
    CompletionHandler m_completionHandler;
    QString m_html;
};
