// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWRecordKeys.h"
#include "recipes/BRWArchivedEntity.h"

class BRWRecipeEntity;

// A stored batch: the whole batch dictionary archived, its title and brewing date mirrored for
// the lists, the recipe it was brewed from and its pictures.
class BRWRecipeBatchEntity : public BRWArchivedEntity
{
public:
    BRWRecipeEntity *recipe() const;

protected:
    QString titleKey() const override { return BRWRecordKeys::BatchTitle; }
    bool mirrorsDateBrewed() const override { return true; }
};
