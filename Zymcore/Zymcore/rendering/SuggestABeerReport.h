// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QList>
#include <QString>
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
    // The report's parts made one by one, so a run can make them where it works out the
    // recipes: one recipe's item ({"RecipeTitle", "Ingredient": what it lacks}), and the page of
    // the four lists' items (ready to brew, then short of one, two and three ingredients; a list
    // with none says so). A list of more than PartItems items is written as parts of that many,
    // which the web engine lays out only as they come into view (each with an estimate of its
    // height until then): a library of tens of thousands of recipes lists as many, and laying them
    // all out keeps the page from settling for seconds.
    static constexpr qsizetype PartItems = 50;
    // What the items of one report share, read once for the report instead of once for each of
    // its thousands of amounts: the texts in the brewer's language and the unit systems amounts are
    // shown in. Each reading of a setting or a translation takes a lock that every core making
    // items shares.
    class ItemTexts
    {
    public:
        ItemTexts();
        // What one missing ingredient ({"IngredientType", "Ingredient", "Amount"}) shows.
        QString required(const Value &ingredient) const;

    private:
        QString m_requireFormat;
        QString m_onePack;
        QString m_packsFormat;
        int m_weightUnits = 0;
        int m_hopUnits = 0;
    };
    static QString suggestABeerItem(const Value &entry, const ItemTexts &texts);
    // The lists' items are read where they lie (a run keeps them in a few large texts).
    static QString renderToHTMLSuggestABeerItems(const QList<QStringView> (&items)[4]);
};
