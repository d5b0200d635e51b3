// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWRecordKeys.h"
#include "recipes/BRWArchivedEntity.h"

class BRWRecipeBatchEntity;
class BRWGroupEntity;

// A stored recipe: the whole recipe dictionary archived, its title mirrored as the name the lists
// sort on, the batches brewed from it, the groups that hold it and its pictures.
class BRWRecipeEntity : public BRWArchivedEntity
{
public:
    std::vector<BRWRecipeBatchEntity *> batches() const;
    std::vector<BRWGroupEntity *> groups() const;
    void addBatchesObject(BRWRecipeBatchEntity *batch);
    void removeBatchesObject(BRWRecipeBatchEntity *batch);

protected:
    QString titleKey() const override { return BRWRecordKeys::RecipeTitle; }
};
