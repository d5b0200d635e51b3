// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <functional>

class BRWTemplateValues;

// The inventory pages: what is in stock of one kind of ingredient (fermentables, hops, other
// ingredients or yeasts), each item with its lots. They only show what they are given.
// A class of operations only, like the pages' shared tools in BRWHTML.
class InventoryPages
{
public:
    InventoryPages() = delete;

    // The page of the items of one kind ("Fermentable", "Hop", "Other" or "Yeast"); another kind
    // gives the page without a list.
    static QString renderToHTMLInventoryItems(const Value &items, const QString &ingredientType);
    static void processFermentableInventoryItems(const Value &items, BRWTemplateValues &values);
    static void processHopInventoryItems(const Value &items, BRWTemplateValues &values);
    static void processOtherIngredientInventoryItems(const Value &items, BRWTemplateValues &values);
    static void processYeastInventoryItems(const Value &items, BRWTemplateValues &values);
    using ItemRenderer = std::function<QString(const Value &)>;
    // The stock list: each item's text and each of its lots' texts. The renderers return
    // page-ready (escaped) text.
    static QString inventoryItems(
        const Value &items, const ItemRenderer &itemRenderer, const ItemRenderer &batchRenderer);
};
