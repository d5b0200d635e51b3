// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Everything a sync exchange reads from and writes to this side's data: the ten item libraries,
// the recipes with their batches, pictures and groups, and the end of the exchange (save or roll
// back). The engine works only through this, so the program's store (BRWSyncMainStore) and a
// second, in-memory side in tests run the same exchange. No operation saves except save().
class BRWSyncDataStore
{
public:
    static constexpr int kLibraryCount = 10;

    virtual ~BRWSyncDataStore() = default;

    // Library k in the exchange's fixed order (fermentables ... orders).
    virtual Value libraryDate(int k) = 0;
    // The whole library as a dictionary from item "UUID" to item dictionary.
    virtual Value library(int k) = 0;
    // Items named are updated, items not named are deleted, new ones are inserted.
    virtual void replaceLibrary(int k, const Value &library) = 0;

    virtual Value recipeIndex() = 0;
    // The recipe index read a portion at a time, so that thousands of recipes never hold the
    // window's thread for long: each readSome() adds up to `count` recipes to `index` and says
    // whether any are left. The recipes are those there when the reading began; one removed
    // meanwhile is left out. By default the whole index comes at the first call.
    class RecipeIndexReading
    {
    public:
        virtual ~RecipeIndexReading() = default;
        virtual bool readSome(Value &index, qsizetype count) = 0;
    };
    virtual std::unique_ptr<RecipeIndexReading> readRecipeIndex();
    // A recipe or batch dictionary when exactly one has the identity, else null.
    virtual Value recipe(const QString &uuid) = 0;
    virtual Value batch(const QString &uuid) = 0;
    // The two picture files of an image; empty when unreadable.
    virtual QByteArray thumbnailData(const QString &uuid) = 0;
    virtual QByteArray largeImageData(const QString &uuid) = 0;
    virtual void addRecipe(const Value &recipe) = 0;
    virtual void addBatch(const Value &batch) = 0;
    virtual void addImage(const QByteArray &thumbnail, const QByteArray &large, const QString &uuid) = 0;
    virtual void removeRecipe(const QString &uuid) = 0;
    virtual void removeBatch(const QString &uuid) = 0;
    virtual void removeImage(const QString &uuid) = 0;
    // {"Groups": [group records]}.
    virtual Value groups() = 0;
    virtual void updateGroups(const Value &groups) = 0;
    virtual void rebuildObjectGraph(const Value &recipeIndex) = 0;

    // At least one fermentable and one recipe.
    virtual bool passesSanityTest() = 0;
    virtual bool hasChanges() = 0;
    // Saves, tells every list and editor to reload (with `sender` as object) and empties the
    // undo history; false (and nothing more) when the save failed.
    virtual bool save(const void *sender) = 0;
    // Saves as save() does, the writing done beside this thread where the store can, so the window
    // goes on drawing; `saved` is told the outcome once it is known (perhaps at once). Until then
    // everything counts as unsaved, and finishSaveAside() waits for the outcome, telling `saved`.
    virtual void saveAside(const void *sender, std::function<void(bool saved)> saved) { saved(save(sender)); }
    virtual void finishSaveAside() { }
    virtual void rollback() = 0;
};
