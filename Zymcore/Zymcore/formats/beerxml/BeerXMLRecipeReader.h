// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/beerxml/BRWBeerXMLDocument.h"
#include "platform/Value.h"

#include <QString>
#include <QStringList>

// Reads one RECIPE element of a BeerXML 1 document into a parsed-recipe record: kilograms and
// litres become grams and millilitres, words are left for the import's mapping, and an ingredient
// or mash-step record that lacks an element it needs is left out and named.
class BeerXMLRecipeReader
{
public:
    BeerXMLRecipeReader() = delete;
    using Node = BRWBeerXMLDocument::Node;

    // One recipe's record, or null with the reason in problem; what the record leaves out of the
    // recipe is named in leftOut.
    static Value read(Node recipe, QString &problem, QStringList &leftOut);
    // The ingredient and mash-step records the recipe holds, all lists together.
    static int recordCount(Node recipe);
};
