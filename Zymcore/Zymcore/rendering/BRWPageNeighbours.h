// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// What the recipe, batch and instructions pages ask of the rest of the framework: the
// recalculation of a recipe or batch, the addition sort, style and water look-ups and the beer
// colour swatch. One place, so the pages read as pages.
class BRWPageNeighbours
{
public:
    BRWPageNeighbours() = delete;

    static void recalculateBeerRecipe(Value recipe);
    static void recalculateBatch(Value batch);
    static void sortIngredientsInRecipe(Value recipe);
    // The style record for the UUID in the numbered guideline set, else the placeholder style.
    static Value styleWithUUID(const QString &uuid, int guidelines);
    // The water library item with that UUID, or null.
    static Value waterWithUUID(const QString &uuid);
    // Refractometer readings (°Brix) of a wort gravity, and of a fermented beer's final gravity.
    static double sgToBrix(double specificGravity);
    static double finalBrix(double finalGravity, double originalGravity);
    // Six lower-case hexadecimal digits of the beer colour for an SRM value.
    static QString beerColourHex(double srm);
};
