// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The recipe and batch pages, in HTML for the viewer, printing and export, and as plain text for
// the clipboard. The item is recalculated and its additions sorted in place first; the page's
// values start from the recipe's own texts and add captions, display texts, rows and water.
// A class of operations only, like the pages' shared tools in BRWHTML.
class RecipePages
{
public:
    RecipePages() = delete;

    // Page types of renderItemToHTML().
    enum PageType { RecipeWeb = 0, BatchWeb = 1, RecipeClipboard = 2, BatchClipboard = 3 };

    // Recalculates the item (and the batch's recipe) in place and sorts its additions first.
    static QString renderItemToHTML(const Value &item, int type);
    static QString renderRecipeToHTMLForWeb(const Value &recipe);
    static QString renderBatchToHTMLForWeb(const Value &batch);
    static QString renderRecipeToStringForClipboard(const Value &recipe);
};
