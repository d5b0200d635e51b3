// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemorySyncStore.h"

// Keeps recipes, batches, images and libraries in memory as tables keyed by UUID, with the links
// between them in tables of their own. recipeIndex() joins records and links into one nested
// index, and rebuildObjectGraph() takes such an index apart again and stores its links alone.
// Records must therefore be in their tables before a rebuild names them. Copying and comparing
// Data covers records and links alike.
MemorySyncStore::Data::Data()
{
    for (Value &library : libraries)
        library = Value::dictionary();
}

namespace
{
// A new container holding the same items: an item is only ever replaced whole, never changed in
// place, so two copies may share it (a handheld of thousands of recipes saves in no time).
Value sharingItems(const Value &container)
{
    if (container.isArray()) {
        Value copy = Value::array();
        for (const Value &item : container.items())
            copy.append(item);
        return copy;
    }
    Value copy = Value::dictionary();
    for (const auto &[key, item] : container.map())
        copy.set(key, item);
    return copy;
}
} // namespace

// Each table gets a new container, so setting or removing a key in the copy leaves the source as
// it was. An item edited in place would change in both: take a mutableCopy() and set it back
// whole.
MemorySyncStore::Data MemorySyncStore::Data::copy() const
{
    Data data;
    for (int k = 0; k < kLibraryCount; ++k)
        data.libraries[k] = sharingItems(libraries[k]);
    data.recipes = sharingItems(recipes);
    data.batches = sharingItems(batches);
    data.images = sharingItems(images);
    data.recipeLinks = sharingItems(recipeLinks);
    data.batchImages = sharingItems(batchImages);
    data.groups = sharingItems(groups);
    return data;
}

bool MemorySyncStore::Data::operator==(const Data &other) const
{
    for (int k = 0; k < kLibraryCount; ++k)
        if (libraries[k] != other.libraries[k])
            return false;
    return recipes == other.recipes && batches == other.batches && images == other.images
        && recipeLinks == other.recipeLinks && batchImages == other.batchImages && groups == other.groups;
}

Value MemorySyncStore::recipeIndex()
{
    Value index = Value::dictionary();
    for (const auto &[uuid, recipe] : working.recipes.map()) {
        Value entry = Value::dictionary({ { "UUID", uuid }, { "Name", recipe["RecipeTitle"] },
            { "DateLastModified", recipe["DateLastModified"] } });
        const Value links = working.recipeLinks[uuid];
        entry.set("Images", links["Images"].isArray() ? links["Images"].duplicate() : Value::array());
        Value batches = Value::array();
        for (const Value &batchUUID : links["Batches"].items()) {
            const Value batch = working.batches[batchUUID.toString()];
            // A link may outlive its batch; such a batch is left out of the index, and the link
            // itself stays.
            if (!batch.isDictionary())
                continue;
            const Value images = working.batchImages[batchUUID.toString()];
            batches.append(Value::dictionary({ { "UUID", batchUUID }, { "Name", batch["Name"] },
                { "DateLastModified", batch["DateLastModified"] },
                { "Images", images.isArray() ? images.duplicate() : Value::array() } }));
        }
        entry.set("Batches", batches);
        index.set(uuid, entry);
    }
    return index;
}

// Batches and images stay in their tables. The recipe's batches leave the index all the same, as
// it reaches them through recipeLinks alone.
void MemorySyncStore::removeRecipe(const QString &uuid)
{
    working.recipes.remove(uuid);
    working.recipeLinks.remove(uuid);
}

void MemorySyncStore::rebuildObjectGraph(const Value &recipeIndex)
{
    // Runs before the tables are read, so a record the hook adds or removes counts in this
    // rebuild.
    if (onRebuild)
        onRebuild();
    for (const auto &[uuid, entry] : recipeIndex.map()) {
        if (!working.recipes[uuid].isDictionary())
            continue;
        Value batches = Value::array();
        for (const Value &batch : entry["Batches"].items()) {
            const QString batchUUID = batch["UUID"].toString();
            // A link is kept only to a stored record: if the entry lists batches A and B and only
            // A is stored, the recipe ends up linked to A alone.
            if (!working.batches[batchUUID].isDictionary())
                continue;
            batches.append(batchUUID);
            Value images = Value::array();
            for (const Value &image : batch["Images"].items())
                if (working.images[image.toString()].isDictionary())
                    images.append(image);
            working.batchImages.set(batchUUID, images);
        }
        Value images = Value::array();
        for (const Value &image : entry["Images"].items())
            if (working.images[image.toString()].isDictionary())
                images.append(image);
        // Replaces the recipe's former links instead of adding to them, so a batch or image the
        // entry omits is unlinked. Recipes absent from the index keep their links.
        working.recipeLinks.set(uuid, Value::dictionary({ { "Batches", batches }, { "Images", images } }));
    }
}
