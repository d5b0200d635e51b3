// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncPartners.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/UserDefaults.h"
#include "sync/SyncVocabulary.h"

namespace BRWSyncPartners
{

namespace
{
const QString kSyncDevices = QStringLiteral("SyncDevices");
const QString kItemsAtLastSync = QStringLiteral("ItemsAtLastSync");
}

QString partnerID(const Value &info)
{
    return info[BRWRecordKeys::UUID].toString() + QLatin1Char('-') + info["CFBundleIdentifier"].toString();
}

Value loadRecords()
{
    // The defaults hand out a copy of their own. Only the partners' records change here: what
    // each item was at the last exchange, thousands of entries, is not copied again.
    const Value stored = UserDefaults::standard().object(kSyncDevices);
    Value records = Value::dictionary();
    for (const auto &[id, entry] : stored.map()) {
        Value record = entry;
        if (entry.isDictionary()) {
            record = Value::dictionary();
            for (const auto &[key, value] : entry.map())
                record.set(key, value);
        }
        records.set(id, record);
    }
    return records;
}

void storeRecords(const Value &records)
{
    UserDefaults::standard().set(kSyncDevices, records);
    UserDefaults::standard().synchronize();
}

void storeRecordsIfChanged(const Value &records)
{
    if (UserDefaults::standard().object(kSyncDevices) != records)
        storeRecords(records);
}

bool addRecord(Value records, const Value &info)
{
    const QString id = partnerID(info);
    const Value existing = records[id];
    Value record = info.mutableCopy();
    const bool existed = existing.isDictionary();
    record.set("LastSync",
        existed && existing["LastSync"].isDate() ? existing["LastSync"] : SyncVocabulary::distantPast());
    if (existed && existing[kItemsAtLastSync].isDictionary())
        record.set(kItemsAtLastSync, existing[kItemsAtLastSync]);
    records.set(id, record);
    return existed;
}

Value lastSync(const Value &info)
{
    const Value date = loadRecords()[partnerID(info)]["LastSync"];
    return date.isDate() ? date : SyncVocabulary::distantPast();
}

void setLastSyncNow(const Value &info)
{
    Value records = loadRecords();
    const QString id = partnerID(info);
    Value record = records[id].isDictionary() ? records[id] : info.mutableCopy();
    record.set("LastSync", Value::now());
    records.set(id, record);
    storeRecords(records);
}

Value itemsAtLastSync(const Value &info)
{
    const Value items = loadRecords()[partnerID(info)][kItemsAtLastSync];
    return items.isDictionary() ? items : Value();
}

void setItemsAtLastSync(const Value &info, const Value &items)
{
    Value records = loadRecords();
    const QString id = partnerID(info);
    if (records[id][kItemsAtLastSync] == items)
        return; // an exchange that changed nothing: thousands of entries are not written again
    Value record = records[id].isDictionary() ? records[id] : info.mutableCopy();
    record.set(kItemsAtLastSync, items);
    records.set(id, record);
    storeRecords(records);
}

void removeRecord(const Value &info)
{
    Value records = loadRecords();
    records.remove(partnerID(info));
    storeRecords(records);
}

QString listeningStatusText(const QString &message, int ofTasks)
{
    if (ofTasks == 1)
        return message;
    const int dots = ((ofTasks % 4) + 4) % 4;
    return message + QStringLiteral("...").left(dots);
}

QString connectingStatusText(const QString &message, int ofTasks)
{
    if (ofTasks == 1)
        return message;
    const int dots = (((3 - ofTasks) % 4) + 4) % 4;
    return message + QStringLiteral("....").left(dots);
}

} // namespace BRWSyncPartners
