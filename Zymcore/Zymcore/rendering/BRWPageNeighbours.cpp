// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWPageNeighbours.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BatchRecalculation.h"
#include "calculations/ColorExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "recipes/RecipeDictionary.h"
#include "store/BRWStyles.h"
#include "store/BRWWaters.h"

#include <QColor>

#include <cmath>

void BRWPageNeighbours::recalculateBeerRecipe(Value recipe)
{
    RecipeRecalculation::recalculateBeerRecipe(recipe);
}

void BRWPageNeighbours::recalculateBatch(Value batch)
{
    BatchRecalculation::recalculateBatch(batch);
}

void BRWPageNeighbours::sortIngredientsInRecipe(Value recipe)
{
    RecipeDictionary::sortIngredientsInRecipe(recipe);
}

Value BRWPageNeighbours::styleWithUUID(const QString &uuid, int guidelines)
{
    const Value style = BRWStyles::sharedInstance().styleWithUUID(uuid, guidelines);
    // Pages get a style record to read even when the UUID matches nothing; waterWithUUID has no
    // such placeholder.
    return style.isDictionary() ? style : BRWStyles::noChosenStyle();
}

Value BRWPageNeighbours::waterWithUUID(const QString &uuid)
{
    return BRWWaters::sharedInstance().itemWithUUID(uuid);
}

double BRWPageNeighbours::sgToBrix(double sg)
{
    return BRWBeerCalculations::convertSGtoBrix(sg);
}

double BRWPageNeighbours::finalBrix(double fg, double og)
{
    return BRWBeerCalculations::finalBrixGivenFG(fg, og);
}

QString BRWPageNeighbours::beerColourHex(double srm)
{
    // NaN or an infinite SRM is taken as 0, so the colour calculation receives a finite number.
    return ColorExtensions::hexRepresentation(
        BRWBeerCalculations::colourForBeerWithSRM(std::isfinite(srm) ? srm : 0.0));
}
