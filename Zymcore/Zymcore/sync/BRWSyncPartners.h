// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"

#include <QString>

// The partner records of both sync sides, kept in the user default "SyncDevices": partner
// identifier ("UUID-CFBundleIdentifier") -> the partner's device information plus "LastSync".
// What each item was at the last finished exchange with the partner (BRWSyncBaseline), thousands
// of entries, belongs to the record but is kept in a file value of the defaults of its own
// ("ItemsAtLastSync-" and the partner identifier), written off the main thread; earlier versions
// kept it in the record under "ItemsAtLastSync", from where the first load moves it.
//
// The end of an exchange keeps the items, then sets "LastSync"; the items' file may reach the
// disk after the record. A kill between the two leaves the items of the exchange before, as a
// kill before the items were kept always did: with a record of items the last-sync time decides
// nothing, and without one (a partner's first) the next exchange goes by the dates as an earlier
// version did.
namespace BRWSyncPartners
{
QString partnerID(const Value &info);
// A mutable copy of "SyncDevices" (empty when absent or not a dictionary).
Value loadRecords();
// A partner whose record is no longer in records loses its items too.
void storeRecords(const Value &records);
// The same, unless the defaults hold just these records (a known partner that brought nothing new).
void storeRecordsIfChanged(const Value &records);
// Puts the partner's record (its info with the earlier "LastSync", or the distant past) into
// records; true when a record existed before.
bool addRecord(Value records, const Value &info);
// The partner's "LastSync", or the distant past.
Value lastSync(const Value &info);
void setLastSyncNow(const Value &info);
// What each item was when the last finished exchange ended, or null (a record from before it
// was kept, or none at all); read at once after it was set. Neither it nor the items set are
// changed afterwards.
Value itemsAtLastSync(const Value &info);
void setItemsAtLastSync(const Value &info, const Value &items);
// What an exchange this side merged gave the partner that it keeps only on the exchange's last
// message, not yet checked against its copies (BRWSyncBaseline::setUndelivered), or null; null
// clears it. Kept beside the partner's record in a file value of the defaults of its own
// ("SyncUndelivered-" and the partner identifier; after a first exchange it names every item),
// set before the record of the exchange; a partner whose record goes loses it too. How many
// entries it holds is kept in the defaults too ("SyncUndeliveredEntries"): a list kept that no
// longer reads as that many (removed, cut, damaged, another partner's) answers false.
Value undelivered(const Value &info);
void setUndelivered(const Value &info, const Value &undelivered);
// Library items and groups the partner holds in this side's copy dated as it was offered
// (BRWSyncBaseline::setPresented), or null; null clears it. Kept beside the partner's record in a
// file value of the defaults of its own ("SyncPresented-" and the partner identifier), set before
// the record of the exchange; a partner whose record goes loses it too.
Value presented(const Value &info);
void setPresented(const Value &info, const Value &presented);
void removeRecord(const Value &info);
// An exchange with the partner goes by its record from now until setLastSyncNow or removeRecord:
// noted in the user default "SyncExchangesUnderWay" (partner identifier -> true), on the disk at
// once. True when the exchange before it came to that end (or there was none).
bool beginExchange(const Value &info);
// The status text of a progress report: the listening side adds (count mod 4) dots from "...",
// the connecting side ((3 - count) mod 4) from "....".
QString listeningStatusText(const QString &message, int ofTasks);
QString connectingStatusText(const QString &message, int ofTasks);
} // namespace BRWSyncPartners
