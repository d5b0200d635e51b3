// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStoreMigrations.h"

std::vector<StoreSchema::Migration> BRWStoreMigrations::steps()
{
    // Version 1 is the first layout of the store file. Version 2 adds the name an order keeps of
    // its supplier once the supplier is deleted: a new column, which the migrator adds by itself,
    // so no step. Version 3 adds the indexes that list the recipes and find the rows stored without
    // their data without reading the archived recipes; the migrator adds them too. A step for version N is
    // added here as {N, &migrateToN}, with migrateToN a small function of its own.
    return {};
}
