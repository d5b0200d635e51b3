// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The stock lots that supply an addition of a batch ("Batches", each with what it holds in
// "AmountInStock" and what the addition draws in "Amount"), apart from any view: a typed draw, the
// addition's amount, alpha, colour and extract that follow from the draws, and the reallocation
// of stock by the availability engine after the addition changed.
namespace BRWAdditionStock
{

// Reads a typed draw for the lot at row: packs for a yeast, else a weight. Refuses (answers false,
// changes nothing) a text without a number, a negative or a non-finite one; a draw above what the
// lot holds is cut to "AmountInStock". On success the addition follows the draws.
bool takeTypedDraw(
    Value addition, int row, const QString &typed, bool isYeast, bool isHop, const Value &modifiedRecipe);
// "Amount" = the sum of the draws; a hop's "Alpha" (and its "IBUForAddition"), a fermentable's
// "Color" and "Extract" the draw-weighted averages.
void followDraws(Value addition, const Value &modifiedRecipe);
// The bitterness of a hop addition from its own amount, alpha, form and time in that recipe,
// diluted by any water added before pitching.
double bitternessOfHop(const Value &addition, const Value &modifiedRecipe);
// The engine allocates the lots again for every addition of that ingredient from this one on,
// then works out the availabilities; advisories come after the current event. Skipped when the
// addition is no longer in the list.
void reallocate(const Value &addition, Value additions);

} // namespace BRWAdditionStock
