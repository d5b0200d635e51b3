// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecipeStandIns.h"

#include "platform/UndoManager.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipeHistory.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipes.h"
#include "recipes/BRWSyncStaging.h"
#include "support/FreshHome.h"

#include <gtest/gtest.h>

// A fresh home and store for each test, the small stand-in libraries, and alerts recorded.
class RecipeStoreTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    UndoManager &undo();
    QString imagesFolder() const;
    // A stored recipe (made and filled through the library) with the given title.
    Value storedRecipe(const QString &title);
    QStringList imageFiles() const;

    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    BRWRecipeImages &recipeImages = recipes.recipeImages();
    BRWRecipeGroups &recipeGroups = recipes.recipeGroups();
    BRWRecipeHistory &recipeHistory = recipes.recipeHistory();
    BRWBatchCreation &batchCreation = recipes.batchCreation();
    BRWSyncStaging &syncStaging = recipes.syncStaging();

private:
    FreshHome m_home;
};
