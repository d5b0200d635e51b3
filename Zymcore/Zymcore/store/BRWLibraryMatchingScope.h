// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <functional>

// A closest-name match (BRWCachingModel::ingredientWithNameMostSimilarToString) compares the name
// with every item of its library, and reading a library's items means building each item's
// dictionary. A recipe file names a dozen or more ingredients, so while it is mapped its
// libraries are read once each: while a scope lives (main thread, nothing stored meanwhile),
// matches share one read per library. Scopes nest; the reads are dropped with the outermost.
class BRWLibraryMatchingScope
{
public:
    BRWLibraryMatchingScope();
    ~BRWLibraryMatchingScope();
    BRWLibraryMatchingScope(const BRWLibraryMatchingScope &) = delete;
    BRWLibraryMatchingScope &operator=(const BRWLibraryMatchingScope &) = delete;

    static bool isActive();
    // The library's items: read once per scope, or read afresh when no scope is active.
    static Value itemsOfLibrary(const void *library, const std::function<Value()> &read);
};
