// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

class BRWCachingModel;

// The library lists of an earlier version's data folder, in the order they are imported:
// Fermentables, Hops, OtherIngredients, Yeasts, Mash Schedules, Profiles and Inventory. Each is a
// property-list file named after the list ("Mash Schedules.plist") whose root holds the list's
// items under the list's name; each goes to the library of the same name.
class BRWEarlierVersionLists
{
public:
    struct List {
        QString name;
        BRWCachingModel &(*library)();
        QString fileName() const { return name + QStringLiteral(".plist"); }
    };

    static const std::vector<List> &all();
};
