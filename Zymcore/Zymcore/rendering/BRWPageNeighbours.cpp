// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWPageNeighbours.h"

#include "calculations/ColorExtensions.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWStyles.h"

#include <QColor>

#include <algorithm>
#include <cmath>

// TODO(rendering): recalculation, the water library and the beer colour go to
// BRWBeerCalculations and BRWWaters once they are on main.

void BRWPageNeighbours::recalculateBeerRecipe(Value)
{
}

void BRWPageNeighbours::recalculateBatch(Value)
{
}

void BRWPageNeighbours::sortIngredientsInRecipe(Value recipe)
{
    BRWRecipes::sharedInstance().sortIngredientsInRecipe(recipe);
}

Value BRWPageNeighbours::styleWithUUID(const QString &uuid, int guidelines)
{
    const Value style = BRWStyles::sharedInstance().styleWithUUID(uuid, guidelines);
    return style.isDictionary() ? style : BRWStyles::noChosenStyle();
}

Value BRWPageNeighbours::waterWithUUID(const QString &)
{
    return Value();
}

double BRWPageNeighbours::sgToBrix(double sg)
{
    return ((182.4601 * sg - 775.6821) * sg + 1262.7794) * sg - 669.5622;
}

double BRWPageNeighbours::finalBrix(double fg, double og)
{
    return sgToBrix(fg);
}

QString BRWPageNeighbours::beerColourHex(double srm)
{
    // A rough straw-to-black ramp until the colour formula is wired.
    const double s = std::clamp(std::isfinite(srm) ? srm : 0.0, 0.0, 40.0);
    const QColor colour = QColor::fromRgbF(float(std::max(0.05, 1.0 - s / 45.0)), float(std::max(0.02, 0.9 - s / 25.0)),
                                           float(std::max(0.0, 0.4 - s / 20.0)));
    return ColorExtensions::hexRepresentation(colour);
}
