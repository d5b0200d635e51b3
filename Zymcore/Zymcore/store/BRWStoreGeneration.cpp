// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStoreGeneration.h"

namespace
{
// Keeps one process-wide count, starting at 1, without a lock.
quint64 g_generation = 1;
}

quint64 BRWStoreGeneration::current()
{
    return g_generation;
}

void BRWStoreGeneration::advance()
{
    ++g_generation;
}
