// SPDX-License-Identifier: GPL-3.0-or-later
// A store of many recipes for the benchmarks that measure what grows with the library. It is made
// through the program's own import of a recipe store (the shipped example recipes over and over,
// each with its own title and identity), once per size: the store file is kept under the system's
// temporary folder and copied into the benchmark's own home at the next run, since importing
// 50,000 recipes takes minutes.
#pragma once

#include "platform/Bundle.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/StoreContext.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeStoreImport.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <map>

namespace BenchStore
{

inline QString cachedPath(int recipes)
{
    return QDir::temp().filePath(QStringLiteral("zymora-bench-store-%1.sqlite").arg(recipes));
}

// Opens the store kept at `cache` in the benchmark's home (any store open before is closed first).
// When there is none yet, `make` fills an empty store with `recipes` recipes and the store is kept
// there for every later run. False when it could not be made.
inline bool openCachedStore(const QString &cache, int recipes, const std::function<void()> &make)
{
    static QString open;
    if (open == cache)
        return true;
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    if (model.existingMainObjectContext())
        model.saveAndClose();
    model.resetForTesting();
    model.setDataStorage(BRWDataStorageApplicationSupport);
    const QString storePath = model.storePath();
    QDir().mkpath(QFileInfo(storePath).path());
    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(storePath + suffix);
    if (QFileInfo::exists(cache)) {
        if (!QFile::copy(cache, storePath))
            return false;
    } else {
        make();
        // A file refused on the way would leave a smaller store, kept for every later run.
        if (model.mainObjectContext()->count(QStringLiteral("BRWRecipeEntity")) != recipes
            || !model.saveAndClose())
            return false;
        model.resetForTesting();
        model.setDataStorage(BRWDataStorageApplicationSupport);
        QFile::remove(cache);
        if (!QFile::copy(storePath, cache))
            return false;
    }
    open = cache;
    return model.mainObjectContext() != nullptr;
}

// Opens a store of `recipes` imported recipes in the benchmark's home (any store open before is
// closed first); false when it could not be made.
inline bool openStoreOf(int recipes)
{
    return openCachedStore(cachedPath(recipes), recipes, [recipes] {
        // The program's import of recipe store files, of 2,000 recipes each: an example recipe
        // makes some 200 values, and a recipe store no more than ValueBounds allows a store list.
        const Value examples
            = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"))["Recipes"];
        constexpr int PerFile = 2'000;
        for (int first = 0; first < recipes; first += PerFile) {
            Value list = Value::array();
            for (int i = first; i < std::min(recipes, first + PerFile); ++i) {
                Value recipe = examples[i % examples.size()].mutableCopy();
                recipe.remove("Batches");
                recipe.set(
                    "UUID", QStringLiteral("D1000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
                recipe.set("RecipeTitle",
                    QStringLiteral("%1 %2")
                        .arg(recipe["RecipeTitle"].toString())
                        .arg(i, 5, 10, QLatin1Char('0')));
                list.append(recipe);
            }
            const QString file
                = QDir::temp().filePath(QStringLiteral("zymora-bench-import-%1.plist").arg(first));
            PropertyList::writeFile(
                file, Value::dictionary({ { "Recipes", list } }), PropertyList::Format::XML);
            BRWRecipes::sharedInstance().recipeStoreImport().unbundleRecipesFrom(file, {}, {});
            OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
            QFile::remove(file);
        }
    });
}

} // namespace BenchStore
