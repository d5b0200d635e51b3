// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWSummary.h"

#include <QString>

#include <vector>

// The ingredients an inventory or order line may name, read from the library of an ingredient type.
namespace BRWLibrarySummaries
{

// Every item of the library for "Fermentable", "Hop", "Other" or "Yeast" (yeasts without the
// "no yeast chosen" entry); none for any other type.
std::vector<BRWSummary> forIngredientType(const QString &type);

} // namespace BRWLibrarySummaries
