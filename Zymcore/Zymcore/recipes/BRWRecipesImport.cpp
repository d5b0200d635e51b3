// SPDX-License-Identifier: GPL-3.0-or-later
// Taking in a whole recipe store: the shipped example recipes or an earlier version's recipes.
#include "recipes/BRWRecipes.h"

#include "platform/PropertyList.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipeServices.h"
#include "store/ShippedResource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

void BRWRecipes::unbundleExamplesWithProgressHandler(ProgressHandler progress, CompletionHandler completion)
{
    unbundleRecipesFromDictionary(ShippedResource::readDictionary("Examples"), std::move(progress),
                                  std::move(completion));
}

void BRWRecipes::unbundleRecipesFrom(const QString &path, ProgressHandler progress, CompletionHandler completion)
{
    QString error;
    Value store = PropertyList::readFile(path, &error);
    if (!store.isDictionary()) {
        if (!error.isEmpty())
            qWarning() << "Cannot read the recipe store" << path << error;
        store = Value::dictionary();
    }
    unbundleRecipesFromDictionary(store.mutableCopy(), std::move(progress), std::move(completion));
}

void BRWRecipes::unbundleRecipesFromDictionary(const Value &store, ProgressHandler progress,
                                               CompletionHandler completion)
{
    const Value recipeStore = store.isDictionary() ? store : Value::dictionary();
    recipeServices().correctForSerialization(recipeStore);
    auto operation = std::make_shared<BRWRecipeDataStoreImportOperation>(recipeStore);
    operation->setProgressHandler(std::move(progress));
    operation->setCompletionHandler(std::move(completion));
    m_importOp = operation;
    // The import runs on the main thread's queue, after the caller's own work.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [operation] { operation->main(); }, Qt::QueuedConnection);
    else
        operation->main();
}
