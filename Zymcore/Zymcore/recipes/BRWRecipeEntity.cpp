// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeEntity.h"

#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "store/BRWEntityModel.h"

BRW_REGISTER_ENTITY_CLASS(BRWRecipeEntity)

std::vector<BRWRecipeBatchEntity *> BRWRecipeEntity::batches() const
{
    return children<BRWRecipeBatchEntity>("batches");
}

std::vector<BRWGroupEntity *> BRWRecipeEntity::groups() const
{
    return children<BRWGroupEntity>("groups");
}

void BRWRecipeEntity::addBatchesObject(BRWRecipeBatchEntity *batch)
{
    addRelatedObject("batches", batch);
}

void BRWRecipeEntity::removeBatchesObject(BRWRecipeBatchEntity *batch)
{
    removeRelatedObject("batches", batch);
}
