// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeEntities.h"

#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeEntity.h"
#include "store/EasyFetching.h"

namespace
{

template <class T> T *uniqueEntity(const char *entityName, const QString &uuid, StoreContext *context)
{
    if (uuid.isEmpty())
        return nullptr;
    StoreContext *in = context ? context : BRWRecipeChange::mainContext();
    if (!in)
        return nullptr;
    const auto found
        = EasyFetching::objectsInContext(in, QString::fromLatin1(entityName), "uuid", Value(uuid));
    return found.size() == 1 ? dynamic_cast<T *>(found.front()) : nullptr;
}

} // namespace

BRWRecipeEntity *BRWRecipeEntities::recipeWithUUID(const QString &uuid, StoreContext *context)
{
    return uniqueEntity<BRWRecipeEntity>("BRWRecipeEntity", uuid, context);
}

BRWRecipeBatchEntity *BRWRecipeEntities::batchWithUUID(const QString &uuid, StoreContext *context)
{
    return uniqueEntity<BRWRecipeBatchEntity>("BRWRecipeBatchEntity", uuid, context);
}

BRWGroupEntity *BRWRecipeEntities::groupWithUUID(const QString &uuid, StoreContext *context)
{
    return uniqueEntity<BRWGroupEntity>("BRWGroupEntity", uuid, context);
}

BRWImageEntity *BRWRecipeEntities::imageWithUUID(const QString &uuid, StoreContext *context)
{
    return uniqueEntity<BRWImageEntity>("BRWImageEntity", uuid, context);
}

void BRWRecipeEntities::deleteRecipe(BRWRecipeEntity *recipe, const ImageDeletion &deleteImage)
{
    // A recipe takes its batches and its pictures with it.
    for (BRWRecipeBatchEntity *batch : recipe->batches())
        deleteBatch(batch, deleteImage);
    for (BRWImageEntity *image : recipe->children<BRWImageEntity>("images"))
        deleteImage(image);
    recipe->context()->deleteObject(recipe);
}

void BRWRecipeEntities::deleteBatch(BRWRecipeBatchEntity *batch, const ImageDeletion &deleteImage)
{
    for (BRWImageEntity *image : batch->children<BRWImageEntity>("images"))
        deleteImage(image);
    batch->context()->deleteObject(batch);
}
