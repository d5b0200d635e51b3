// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeBatchEntity.h"

#include "recipes/BRWRecipeEntity.h"
#include "store/BRWEntityModel.h"

// Registers the batch entity class and reaches a batch's recipe through its "recipe" relationship.
BRW_REGISTER_ENTITY_CLASS(BRWRecipeBatchEntity)

BRWRecipeEntity *BRWRecipeBatchEntity::recipe() const
{
    return parent<BRWRecipeEntity>("recipe");
}
