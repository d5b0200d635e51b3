// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// A number that changes whenever the main context of the data store is replaced (opened, closed,
// reset), so that what a cache read from one store is never taken for another's. Main thread only.
namespace BRWStoreGeneration
{
quint64 current();
// Called by the data model each time its main context is replaced.
void advance();
} // namespace BRWStoreGeneration
