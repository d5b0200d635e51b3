// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The kind a fermentable addition is written as in the recipe formats of other programs (BeerXML's
// TYPE, the REC type byte). The kind decides how a reader treats it (grain through the mash
// efficiency, the rest at full yield), so it comes from the addition itself: its "IsGrain" flag
// first, then its name. A grain is an Adjunct when its name says it is flaked, torrified, rolled or
// unmalted, else a Grain; anything else is a Sugar when its name names a sugar or syrup, a Dry Extract
// when it names dried malt extract, and otherwise an Extract (at full yield, as the addition counts
// it). Where the addition goes in ("When") is written beside the kind: an addition at the end of the
// boil is marked as added after the boil.
namespace BRWFermentableType
{

enum class Kind { Grain, Extract, DryExtract, Sugar, Adjunct };

Kind kindOf(const Value &addition);
// "Grain", "Extract", "Dry Extract", "Sugar" or "Adjunct".
QString beerXMLName(Kind kind);
// The REC type byte: 1 grain, 2 extract (dry or not), 3 sugar, 4 adjunct.
int recCode(Kind kind);
bool isAddedAfterBoil(const Value &addition);

} // namespace BRWFermentableType
