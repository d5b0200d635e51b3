// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class BRWGroupEntity;
class BRWImageEntity;
class BRWRecipeBatchEntity;
class BRWRecipeEntity;
class StoreContext;

// The store entities of the recipe library found by identity, and the deletion of a recipe or a
// batch with what hangs from it. The library and its roles all stand on this; what becomes of a
// deleted picture's files is the caller's choice, since an edit keeps them for its undo history
// and a sync exchange stages their removal.
class BRWRecipeEntities
{
public:
    // The entity with that UUID when exactly one matches (null context: the main context).
    static BRWRecipeEntity *recipeWithUUID(const QString &uuid, StoreContext *context = nullptr);
    static BRWRecipeBatchEntity *batchWithUUID(const QString &uuid, StoreContext *context = nullptr);
    static BRWGroupEntity *groupWithUUID(const QString &uuid, StoreContext *context = nullptr);
    static BRWImageEntity *imageWithUUID(const QString &uuid, StoreContext *context = nullptr);

    // Deletes a recipe with its batches and pictures, or a batch with its pictures, handing each
    // picture to deleteImage.
    using ImageDeletion = std::function<void(BRWImageEntity *image)>;
    static void deleteRecipe(BRWRecipeEntity *recipe, const ImageDeletion &deleteImage);
    static void deleteBatch(BRWRecipeBatchEntity *batch, const ImageDeletion &deleteImage);
};
