// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sync/BRWSyncDataStore.h"

#include <functional>
#include <map>

// A second side's data kept in memory, standing in for a peer's store (the program has one store
// per process). Changes stay in a working copy until save(); rollback() returns to the saved one.
// The two copies share their items, so an item is replaced whole (set), never changed in place.
class MemorySyncStore : public BRWSyncDataStore
{
public:
    struct Data {
        Value libraries[kLibraryCount];
        Value recipes = Value::dictionary(); // uuid -> recipe dictionary
        Value batches = Value::dictionary(); // uuid -> batch dictionary
        Value images = Value::dictionary(); // uuid -> {"Thumbnail", "LargeImage"}
        Value recipeLinks = Value::dictionary(); // recipe uuid -> {"Batches": [..], "Images": [..]}
        Value batchImages = Value::dictionary(); // batch uuid -> [image uuids]
        Value groups = Value::array();
        Data();
        Data copy() const;
        bool operator==(const Data &other) const;
    };

    Data working;
    Data saved;
    int saves = 0;
    int rollbacks = 0;

    void commitSetUp() { saved = working.copy(); }

    // Seconds its clock runs ahead of this computer's: a library's date is its own time of day.
    double clockAhead = 0;
    Value libraryDate(int) override { return Value::date(Value::now().dateValue() + clockAhead); }
    Value library(int k) override { return working.libraries[k].duplicate(); }
    void replaceLibrary(int k, const Value &library) override
    {
        working.libraries[k] = library.mutableCopy();
    }
    Value recipeIndex() override;
    Value recipe(const QString &uuid) override { return working.recipes[uuid].duplicate(); }
    Value batch(const QString &uuid) override { return working.batches[uuid].duplicate(); }
    QByteArray thumbnailData(const QString &uuid) override
    {
        return working.images[uuid]["Thumbnail"].toData();
    }
    QByteArray largeImageData(const QString &uuid) override
    {
        return working.images[uuid]["LargeImage"].toData();
    }
    void addRecipe(const Value &recipe) override
    {
        working.recipes.set(recipe["UUID"].toString(), recipe.mutableCopy());
    }
    void addBatch(const Value &batch) override
    {
        working.batches.set(batch["UUID"].toString(), batch.mutableCopy());
    }
    void addImage(const QByteArray &thumbnail, const QByteArray &large, const QString &uuid) override
    {
        working.images.set(uuid, Value::dictionary({ { "Thumbnail", thumbnail }, { "LargeImage", large } }));
    }
    void removeRecipe(const QString &uuid) override;
    void removeBatch(const QString &uuid) override { working.batches.remove(uuid); }
    void removeImage(const QString &uuid) override { working.images.remove(uuid); }
    Value groups() override { return Value::dictionary({ { "Groups", working.groups.duplicate() } }); }
    void updateGroups(const Value &groups) override { working.groups = groups["Groups"].mutableCopy(); }
    void rebuildObjectGraph(const Value &recipeIndex) override;
    // Told of each relinking, as the end of an exchange does it.
    std::function<void()> onRebuild;
    bool passesSanityTest() override { return !working.libraries[0].isEmpty() && !working.recipes.isEmpty(); }
    bool hasChanges() override { return !(working == saved); }
    // A store whose disk is full: every save fails and keeps nothing.
    bool failSaves = false;
    bool save(const void *) override
    {
        if (failSaves)
            return false;
        saved = working.copy();
        ++saves;
        return true;
    }
    void rollback() override
    {
        working = saved.copy();
        ++rollbacks;
    }
};
