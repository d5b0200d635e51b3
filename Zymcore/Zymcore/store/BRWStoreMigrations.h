// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreSchema.h"

#include <vector>

// The frozen steps that bring an older store file to the current schema version. Adding a table,
// an attribute or a relationship column needs no step (the store adds what the entity model
// declares); a step is written only for a change that moves or reshapes stored data, once per
// version, and is never edited afterwards.
namespace BRWStoreMigrations
{
std::vector<StoreSchema::Migration> steps();
}
