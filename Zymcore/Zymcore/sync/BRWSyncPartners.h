// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"

#include <QString>

// The partner records of both sync sides, kept in the user default "SyncDevices": partner
// identifier ("UUID-CFBundleIdentifier") -> the partner's device information plus "LastSync",
// and "ItemsAtLastSync" (BRWSyncBaseline) once an exchange has finished since it was first kept.
namespace BRWSyncPartners
{
QString partnerID(const Value &info);
// A mutable copy of "SyncDevices" (empty when absent or not a dictionary).
Value loadRecords();
void storeRecords(const Value &records);
// The same, unless the defaults hold just these records (a known partner that brought nothing
// new): with what each item was at the last exchange, they are thousands of entries to write.
void storeRecordsIfChanged(const Value &records);
// Puts the partner's record (its info with the earlier "LastSync", or the distant past) into
// records; true when a record existed before.
bool addRecord(Value records, const Value &info);
// The partner's "LastSync", or the distant past.
Value lastSync(const Value &info);
void setLastSyncNow(const Value &info);
// What each item was when the last finished exchange ended, or null (a record from before it
// was kept, or none at all).
Value itemsAtLastSync(const Value &info);
void setItemsAtLastSync(const Value &info, const Value &items);
void removeRecord(const Value &info);
// The status text of a progress report: the listening side adds (count mod 4) dots from "...",
// the connecting side ((3 - count) mod 4) from "....".
QString listeningStatusText(const QString &message, int ofTasks);
QString connectingStatusText(const QString &message, int ofTasks);
} // namespace BRWSyncPartners
