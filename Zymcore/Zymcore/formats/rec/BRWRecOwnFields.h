// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// What a recipe holds that the REC record has no field for, kept in the text the record leaves empty
// after the notes, so a recipe written and read back keeps it: the conditioning and the carbonation
// (as the age and priming words of a recipe file, BRWAgeAndPriming) and the pre-boil volume. One
// "NAME=value" line each. Other programs leave that text empty or pass over it; a line that is not
// one of these names, or a value that is not of its kind, is passed over on reading.
namespace BRWRecOwnFields
{

// The lines for a recipe (recalculated, so its volumes are current).
QString text(const Value &recipe);
// Puts the values of the lines into a parsed-recipe record: the age and priming words under
// BeerXML's names for the mapping, the pre-boil volume under its recipe key.
void read(const QString &text, Value record);

} // namespace BRWRecOwnFields
