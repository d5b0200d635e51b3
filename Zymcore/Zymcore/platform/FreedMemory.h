// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Work spread over the pool's threads (a report over every recipe, the search index's build)
// frees what it made on each of those threads, and each thread's allocator keeps what it freed for
// its own later use: with tens of thousands of recipes that is a hundred megabytes and more the
// program would go on holding. giveBack() hands it back to the system once such work is done.
namespace FreedMemory
{

void giveBack();

} // namespace FreedMemory
