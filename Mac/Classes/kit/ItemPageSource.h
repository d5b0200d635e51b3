// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "rendering/BrewDayInstructions.h"
#include "rendering/RecipePages.h"

#include <QString>

#include <functional>

// What the item pages need from the framework, in one place: look-ups of the recipe or batch they
// show (a fresh mutable dictionary of the stored item with that UUID, or null when there is none)
// and the renderers that make its pages. standard() is the recipe library and BRWHTML; a page can
// be given other look-ups (an example file, a test fixture).
struct ItemPageSource {
    using Lookup = std::function<Value(const QString &)>;
    using Renderer = std::function<QString(const Value &)>;

    Lookup recipeForUUID;
    Lookup batchWithUUID;
    Renderer renderRecipe; // RecipePages::renderRecipeToHTMLForWeb
    Renderer renderBatch; // RecipePages::renderBatchToHTMLForWeb
    Renderer renderInstructions; // BrewDayInstructions::renderToHTMLBatchInstructions

    static ItemPageSource standard();
};
