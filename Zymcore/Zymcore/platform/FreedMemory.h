// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Large passing work (an import of many recipes, a report over every recipe or the search index's
// build on the pool's threads) leaves the C library's heap holding what it freed, each pool thread
// keeping its own share for later use: with tens of thousands of recipes that is a hundred
// megabytes and more. giveBack() hands it back to the system once such work is done, so the
// program's size after it is what it keeps, not what it once needed. It returns at once: the
// trim walks every arena of the heap, which after such work takes a tenth of a second, and runs
// on the pool so that the window, and a page being loaded, never wait for it.
namespace FreedMemory
{

void giveBack();

} // namespace FreedMemory
