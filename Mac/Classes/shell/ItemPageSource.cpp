// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ItemPageSource.h"

#include "rendering/BRWHTML.h"

ItemPageSource ItemPageSource::standard()
{
    // SEAM(recipes): BRWRecipes::sharedInstance().recipeForUUID / batchWithUUID once the stored
    // recipe library is part of the build; until then nothing is found and the pages stay as
    // they are.
    const auto nothing = [](const QString &) { return Value(); };
    return {nothing, nothing, &BRWHTML::renderRecipeToHTMLForWeb, &BRWHTML::renderBatchToHTMLForWeb,
            &BRWHTML::renderToHTMLBatchInstructions};
}
