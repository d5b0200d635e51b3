// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>

// Large passing work (an import of many recipes, a report over every recipe or the search index's
// build on the pool's threads) leaves the C library's heap holding what it freed, each pool thread
// keeping its own share for later use: with tens of thousands of recipes that is a hundred
// megabytes and more. giveBack() hands it back to the system once such work is done, so the
// program's size after it is what it keeps, not what it once needed. It returns at once: the
// trim walks every arena of the heap, which after such work takes a tenth of a second, and runs
// on a thread of its own so that the window, and a page being loaded, never wait for it.
//
// letGoOf() lets go of one large structure (a list of tens of thousands of recipes a page held):
// freeing its many small parts takes a thread a tenth of a second, which the window would otherwise
// stand still for as the brewer leaves the page. It is freed LetGoAfter later, not at once: the
// page the brewer goes to starts its own work at that moment (a report over every recipe, a list
// being read), and freeing beside it slows that work, each part of the heap handed back
// interrupting every thread of the program. The heap is then handed back as by giveBack().
namespace FreedMemory
{

inline constexpr std::chrono::milliseconds LetGoAfter { 1500 };

void giveBack();
void letGoOf(std::shared_ptr<const void> held);

} // namespace FreedMemory
