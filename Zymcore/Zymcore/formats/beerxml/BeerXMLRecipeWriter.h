// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/beerxml/BRWBeerXMLText.h"
#include "platform/Value.h"

// Writes one recipe as a BeerXML 1 RECIPE element, built as text element by element and mapping
// the program's words onto BeerXML's, so that the document holds what the standard requires of each
// record. It works on a recalculated copy of the recipe and never fails: a missing text is written
// empty, a missing number as 0.
class BeerXMLRecipeWriter
{
public:
    BeerXMLRecipeWriter() = delete;

    static void write(BRWBeerXMLText::Writer &out, const Value &recipe);
};
