// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWEarlierVersionLists.h"

#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWProfiles.h"
#include "store/BRWYeasts.h"

// Pairs each list name with the library it goes to, in a table whose row order is the import
// order. Each library is given as a captureless lambda, which converts to the plain function
// pointer in List, so building the table asks for no shared instance; that happens when a caller
// invokes library().
const std::vector<BRWEarlierVersionLists::List> &BRWEarlierVersionLists::all()
{
    // not a record key: the lists are named as their files are ("OtherIngredients.plist")
    static const std::vector<List> lists {
        { QStringLiteral("Fermentables"),
            []() -> BRWCachingModel & { return BRWFermentables::sharedInstance(); } },
        { QStringLiteral("Hops"), []() -> BRWCachingModel & { return BRWHops::sharedInstance(); } },
        { QStringLiteral("OtherIngredients"),
            []() -> BRWCachingModel & { return BRWOtherIngredients::sharedInstance(); } },
        { QStringLiteral("Yeasts"), []() -> BRWCachingModel & { return BRWYeasts::sharedInstance(); } },
        { QStringLiteral("Mash Schedules"),
            []() -> BRWCachingModel & { return BRWMashSchedules::sharedInstance(); } },
        { QStringLiteral("Profiles"), []() -> BRWCachingModel & { return BRWProfiles::sharedInstance(); } },
        { QStringLiteral("Inventory"), []() -> BRWCachingModel & { return BRWInventory::sharedInstance(); } },
    };
    // Built once, at the first call, even if threads race to it; callers share this one table.
    return lists;
}
