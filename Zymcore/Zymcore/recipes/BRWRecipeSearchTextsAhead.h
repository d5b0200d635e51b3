// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

// Keeps the file of the recipes' searched texts beside the store (BRWRecipeSearchTextsFile) filled
// ahead of the first search, on the pool while the program stands idle: after an import of tens
// of thousands of recipes, or in a run whose file is missing or of other style lists, the first
// search would otherwise decode the archives of all those recipes while the brewer waits for it
// (two seconds and more at 50,000 recipes). The work is BRWRecipeSearchIndex::keepTextsAhead(), on
// a read-only connection of its own, queued behind the pool's other work and a portion at a time,
// each portion's texts written to the file as they come, so that the run holds no more than a
// portion's whatever the count of recipes; the file is found by content, so nothing done here can
// make a search wrong, only quicker. The heap the work used is handed back once it ends
// (FreedMemory::giveBackAfterWork()).
//
// A search index build that starts meanwhile has the run under way stop at its next recipe,
// leaving the file as it was, and makes and keeps the texts itself, with what the file already
// holds. Main thread only.
class BRWRecipeSearchTextsAhead
{
public:
    BRWRecipeSearchTextsAhead() = delete;

    // The fewest recipes the file must lack for a run to decode them: a search decodes a hundred
    // in a few milliseconds, while a run reads the whole file and writes it again.
    static constexpr qint64 AheadFrom = 100;
    // How long the store must have seen no save of AheadFrom recipes or more (an import's
    // portions), and `busy` have said no, before a run starts.
    static constexpr std::chrono::milliseconds IdleFor { 3000 };

    // Follows the store from now on (the store open): a run IdleFor from now, and again IdleFor
    // after each save of AheadFrom recipes or more, put off while `busy` (an import under way).
    static void follow(std::function<bool()> busy);
    // Starts a run now for a file that lacks at least fewestMissing recipes, unless one runs.
    static void startNow(qint64 fewestMissing = AheadFrom);
    // The run under way stops at its next recipe, writing nothing, and none waits to start.
    static void giveWay();
    // Stops following: nothing more starts, and the run under way is told to stop and waited for
    // (at quit, before the store closes). A run queued but not started ends as it starts.
    static void stop();
};
