// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ItemPageSource.h"

// SEAM(store, rendering): BRWRecipes::sharedInstance().recipeForUUID / batchWithUUID and the
// BRWHTML page renderers once they are part of the build; until then nothing is found, nothing is
// rendered and the pages stay as they are.
ItemPageSource ItemPageSource::standard()
{
    const auto nothing = [](const QString &) { return Value(); };
    const auto blank = [](const Value &) { return QString(); };
    return {nothing, nothing, blank, blank, blank};
}
