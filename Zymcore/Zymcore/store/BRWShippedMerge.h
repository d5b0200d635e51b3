// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

// Decides which items of a shipped library list reach the store, so that a newer list brings its
// corrections and additions without undoing the brewer's own work:
// - a shipped item the brewer changed after it was installed stays as the brewer left it, and is
//   remembered as the brewer's from then on;
// - a shipped item the brewer deleted is not brought back;
// - a shipped item that is new to the list is added, and a stored one the brewer has not touched
//   is brought up to date.
//
// The record of one list (kept by the caller between launches) is a dictionary:
//   "InstalledOn"  date of the last install or merge (after its items were stamped);
//   "UUIDs"        every identity the list has placed in the store;
//   "UserOwned"    identities of shipped items found changed by the brewer.
class BRWShippedMerge
{
public:
    // The shipped items (array of item dictionaries) that should be stored, given the library's
    // stored items (array of item dictionaries) and the list's record. Items without "UUID" and
    // elements that are not dictionaries are left out. The record is updated for what was found
    // (items the brewer changed join "UserOwned"); call finishRecord() after storing.
    static Value itemsToStore(const Value &shippedItems, const Value &storedItems, Value &record);

    // Marks the stored items as installed now: their identities join "UUIDs" and "InstalledOn"
    // becomes the given date (taken after the items were stamped).
    static void finishRecord(Value &record, const Value &storedItems, const Value &installedOn);

    // The items of a list whatever its form: the values of a dictionary, or an array; null when
    // the value is neither.
    static Value itemsOfList(const Value &list);
};
