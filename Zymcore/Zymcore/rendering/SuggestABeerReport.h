// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The suggest-a-beer report page: the recipes that can be brewed from the stock, then those short
// of one, two and three ingredients, each with what it lacks. It only shows what it is given; it
// recalculates nothing and touches no store, so it renders on the report's background queue.
// A class of operations only, like the pages' shared tools in BRWHTML.
class SuggestABeerReport
{
public:
    SuggestABeerReport() = delete;

    static Value suggestABeerLocalization();
    static QString renderToHTMLSuggestABeer(const Value &results);
    static QString parseSuggestABeerEntry(const Value &entries);
    // The report's parts made one by one, so a run can make them where it works out the
    // recipes: one recipe's item ({"RecipeTitle", "Ingredient": what it lacks}), the items of
    // entries, one list of items (none: no recipes), and the page of the four lists' items
    // (ready to brew, then short of one, two and three ingredients). A list of more than
    // PartItems items is written as parts of that many, which the web engine lays out only as
    // they come into view (each with an estimate of its height until then): a library of tens of
    // thousands of recipes lists as many, and laying them all out keeps the page from settling
    // for seconds.
    static constexpr qsizetype PartItems = 50;
    static QString suggestABeerItem(const Value &entry);
    static QStringList suggestABeerItems(const Value &entries);
    static QString suggestABeerList(const QStringList &items);
    // The lists' items are read where they lie (a run keeps them in a few large texts).
    static QString renderToHTMLSuggestABeerItems(const QList<QStringView> (&items)[4]);
};
