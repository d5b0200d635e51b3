// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/import/BRWIngredientNameIndex.h"
#include "platform/Value.h"

// What the mapping of parsed recipes reads from the libraries, read once per imported file: the four
// ingredient libraries indexed by name, the mash schedule an imported recipe starts with and the new
// recipe it is mapped onto. A file of many recipes with many ingredients then costs one read of each
// library, not one per ingredient.
class BRWImportLibraries
{
public:
    // Reads the libraries of the open store now.
    BRWImportLibraries();

    const BRWIngredientNameIndex &fermentables() const { return m_fermentables; }
    const BRWIngredientNameIndex &hops() const { return m_hops; }
    const BRWIngredientNameIndex &others() const { return m_others; }
    const BRWIngredientNameIndex &yeasts() const { return m_yeasts; }
    // The library's first schedule by name (a copy each time), or null when it has none.
    Value firstSchedule() const { return m_schedule.isDictionary() ? m_schedule.mutableCopy() : Value(); }
    // A new recipe with every default, each with an identity of its own.
    Value emptyRecipe() const;

private:
    BRWIngredientNameIndex m_fermentables;
    BRWIngredientNameIndex m_hops;
    BRWIngredientNameIndex m_others;
    BRWIngredientNameIndex m_yeasts;
    Value m_schedule;
    Value m_emptyRecipe;
};
