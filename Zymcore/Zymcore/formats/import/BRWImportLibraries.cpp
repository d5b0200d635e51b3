// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/BRWImportLibraries.h"

#include "recipes/RecipeDictionary.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWYeasts.h"

namespace
{

BRWIngredientNameIndex indexOf(BRWCachingModel &library)
{
    return BRWIngredientNameIndex(library.allItems(), library.nameKeyInRecords());
}

} // namespace

BRWImportLibraries::BRWImportLibraries()
    : m_fermentables(indexOf(BRWFermentables::sharedInstance()))
    , m_hops(indexOf(BRWHops::sharedInstance()))
    , m_others(indexOf(BRWOtherIngredients::sharedInstance()))
    , m_yeasts(indexOf(BRWYeasts::sharedInstance()))
    , m_schedule(BRWMashSchedules::sharedInstance().noChosenSchedule())
    , m_emptyRecipe(RecipeDictionary::emptyRecipe())
{
}

Value BRWImportLibraries::emptyRecipe() const
{
    return RecipeDictionary::emptyRecipeLike(m_emptyRecipe);
}
