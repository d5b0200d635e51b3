// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreDatabase.h"
#include "platform/StoreSchema.h"

#include <QString>

// Brings an opened store file to the schema's version before anything reads it. The version lives
// in PRAGMA user_version. A new (empty) file gets the whole schema; an older file runs the schema's
// migration steps in order, then gains any table, column or index the description adds (the
// changes that need no code); all in one transaction, so a failed migration leaves the file as it
// was. A file of a newer version, or an SQLite database that is not a store, is refused.
class StoreMigrator
{
public:
    // Why the opened file must not be changed (a newer version, not a store of this schema), or
    // an empty text. Reads only.
    static QString refusal(StoreDatabase &db, const StoreSchema &schema);
    static bool prepare(StoreDatabase &db, const StoreSchema &schema, QString *error);
    // Read-only connections only check the version.
    static bool check(StoreDatabase &db, const StoreSchema &schema, QString *error);

private:
    static bool addMissing(StoreDatabase &db, const StoreSchema &schema, QString *error);
};
