// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStoreMigrations.h"

std::vector<StoreSchema::Migration> BRWStoreMigrations::steps()
{
    // Version 1 is the first layout of the store file; no file needs a step yet. A step for
    // version N is added here as {N, &migrateToN}, with migrateToN a small function of its own.
    return {};
}
