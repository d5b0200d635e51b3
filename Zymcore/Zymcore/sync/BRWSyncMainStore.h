// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sync/BRWSyncDataStore.h"

class BRWCachingModel;

// The sync exchange's view of the program's one store: the library singletons, BRWRecipes and
// the main object context of BRWCoreDataModel.
class BRWSyncMainStore : public BRWSyncDataStore
{
public:
    static BRWSyncMainStore &sharedInstance();
    // The library singleton of position k, null outside 0...9.
    static BRWCachingModel *libraryAt(int k);

    Value libraryDate(int k) override;
    Value library(int k) override;
    void replaceLibrary(int k, const Value &library) override;
    Value recipeIndex() override;
    std::unique_ptr<RecipeIndexReading> readRecipeIndex() override;
    Value recipe(const QString &uuid) override;
    Value batch(const QString &uuid) override;
    QByteArray thumbnailData(const QString &uuid) override;
    QByteArray largeImageData(const QString &uuid) override;
    void addRecipe(const Value &recipe) override;
    void addBatch(const Value &batch) override;
    void addImage(const QByteArray &thumbnail, const QByteArray &large, const QString &uuid) override;
    void removeRecipe(const QString &uuid) override;
    void removeBatch(const QString &uuid) override;
    void removeImage(const QString &uuid) override;
    Value groups() override;
    void updateGroups(const Value &groups) override;
    void rebuildObjectGraph(const Value &recipeIndex) override;
    bool passesSanityTest() override;
    bool hasChanges() override;
    bool save(const void *sender) override;
    void saveAside(const void *sender, std::function<void(bool saved)> saved) override;
    void finishSaveAside() override;
    void rollback() override;
};
