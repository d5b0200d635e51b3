// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Large passing work (an import of many recipes, a report over every recipe) leaves the C library's
// heap holding the pages it freed; they are handed back to the system once the work is done, so
// the program's size after it is what it keeps, not what it once needed.
namespace FreedMemory
{

void giveBack();

} // namespace FreedMemory
