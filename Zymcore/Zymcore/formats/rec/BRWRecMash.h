// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>

// The mash part of a REC record: the strike water, the simple rest and mash-out fields of a
// schedule of one rest (and a mash-out), or else the block of step records, in which a raising
// step carries the rest that follows it.
namespace BRWRecMash
{
// Fills the mash part of the tail at tailOffset; grain is the grain in the mash, in grams.
void write(QByteArray *bytes, qint64 tailOffset, const Value &recipe, const Value &profile, double grain);
} // namespace BRWRecMash
