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
// Whether the brewer changed an item is told by the item itself: the record keeps a digest of each
// item as it was stored, and an item whose stored form no longer has that digest was changed. Dates
// cannot tell: an edit may carry the very second of the install (dates kept to the second, a clock
// that did not move) or an earlier one (a clock set back).
//
// The record of one list (kept by the caller between launches) is a dictionary:
//   "InstalledOn"  date of the last install or merge (after its items were stamped);
//   "UUIDs"        every identity the list has placed in the store;
//   "UserOwned"    identities of shipped items found changed by the brewer;
//   "Installed"    identity -> digest of the item as the last install or merge stored it.
// A record from before "Installed" is read by its date alone, an item dated at or after
// "InstalledOn" counting as changed; its items take their digests at the next merge. A version
// that knows no "Installed" reads the rest of the record as it always did.
class BRWShippedMerge
{
public:
    // The shipped items (array of item dictionaries) that should be stored, given the library's
    // stored items (array of item dictionaries) and the list's record. Items without an identity
    // ("UUID": text, or a whole number taken as its text) and elements that are not dictionaries
    // are left out. The record is updated for what was found (items the brewer changed join
    // "UserOwned"); call finishRecord() after storing.
    static Value itemsToStore(const Value &shippedItems, const Value &storedItems, Value &record);

    // Marks the items as installed now: storedItems are the items as the library stored them
    // (their dictionary forms read back), whose identities join "UUIDs" and whose digests
    // "Installed"; "InstalledOn" becomes the given date (taken after the items were stamped).
    static void finishRecord(Value &record, const Value &storedItems, const Value &installedOn);

    // The digest of a stored item by which a later merge tells whether the brewer changed it: of
    // every value but its modification date, numbers and dates by their "%f" text, so the same
    // item read back from the store file has the same digest.
    static QString digestOf(const Value &storedItem);

    // The items of a list whatever its form: the values of a dictionary, or an array; null when
    // the value is neither.
    static Value itemsOfList(const Value &list);
};
