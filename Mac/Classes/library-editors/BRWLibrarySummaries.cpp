// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWLibrarySummaries.h"

#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWYeasts.h"

// Maps an ingredient type to its library singleton and returns that library's summaries; the match
// is exact and case-sensitive, so "hop" gives an empty list, which the inventory popover shows as
// nothing to choose.
std::vector<BRWSummary> BRWLibrarySummaries::forIngredientType(const QString &type)
{
    if (type == QLatin1String("Fermentable"))
        return BRWFermentables::sharedInstance().summariesforAllItems();
    if (type == QLatin1String("Hop"))
        return BRWHops::sharedInstance().summariesforAllItems();
    if (type == QLatin1String("Other"))
        return BRWOtherIngredients::sharedInstance().summariesforAllItems();
    if (type == QLatin1String("Yeast"))
        return BRWYeasts::sharedInstance().summariesforAllItemsWithoutNoChosenYeastOption();
    return {};
}
