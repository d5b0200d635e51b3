// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/ItemPageSource.h"

#include "recipes/BRWRecipes.h"
#include "rendering/BrewDayInstructions.h"
#include "rendering/RecipePages.h"

ItemPageSource ItemPageSource::standard()
{
    return { [](const QString &uuid) { return BRWRecipes::sharedInstance().recipeForUUID(uuid); },
        [](const QString &uuid) { return BRWRecipes::sharedInstance().batchWithUUID(uuid); },
        &RecipePages::renderRecipeToHTMLForWeb, &RecipePages::renderBatchToHTMLForWeb,
        &BrewDayInstructions::renderToHTMLBatchInstructions };
}
