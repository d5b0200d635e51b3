// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ingredient and mash-step records one recipe of any file may hold, all lists together. A
// recipe of a brewery holds some dozens; every record is matched against a whole library, shown in
// the editor's lists and copied at every save and undo step, so a recipe of more is refused before
// any record is made.
namespace BRWRecordBounds
{

inline constexpr int kMaximumRecordsPerRecipe = 2000;

} // namespace BRWRecordBounds
