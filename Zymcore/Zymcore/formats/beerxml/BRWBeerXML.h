// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>

// BeerXML 1, the published recipe exchange format (extension "xml"). Reading takes the first
// RECIPE of a RECIPES document into a parsed-recipe record (kilograms and litres become grams and
// millilitres; words are left for the import's mapping); writing builds one RECIPE from a recipe
// dictionary, mapping the program's words onto BeerXML's. The parser never fetches anything: no
// network, no external entities, no DTD loading.
class BRWBeerXML {
public:
    BRWBeerXML() = delete;

    // The parsed-recipe record, or null when the bytes hold no readable BeerXML recipe.
    static Value parseFileData(const QByteArray &bytes);
    // The document's bytes (ASCII, declared ISO-8859-1); never fails.
    static QByteArray dataForRecipe(const Value &recipe);
    static QByteArray dataForItem(const Value &recipe) { return dataForRecipe(recipe); }
};
