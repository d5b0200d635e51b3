// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncPartners.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/UserDefaults.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/SyncVocabulary.h"

namespace BRWSyncPartners
{

namespace
{
const QString kSyncDevices = QStringLiteral("SyncDevices");
const QString kItemsAtLastSync = QStringLiteral("ItemsAtLastSync");
const QString kUnderWay = QStringLiteral("SyncExchangesUnderWay");
const QString kUndelivered = QStringLiteral("SyncUndelivered");
const QString kPresented = QStringLiteral("SyncPresented");
// Beside the records: partner identifier -> how many entries its list of what it may lack holds,
// so that a list that no longer reads (removed, cut, damaged, another partner's) is told from none.
const QString kUndeliveredEntries = QStringLiteral("SyncUndeliveredEntries");

void setUndeliveredEntries(const QString &id, qsizetype count)
{
    UserDefaults &defaults = UserDefaults::standard();
    const Value stored = defaults.object(kUndeliveredEntries);
    Value marks = stored.isDictionary() ? stored.mutableCopy() : Value::dictionary();
    if (count > 0)
        marks.set(id, static_cast<long long>(count));
    else if (marks.contains(id))
        marks.remove(id);
    else
        return;
    defaults.set(kUndeliveredEntries, marks);
    defaults.synchronize();
}

// The partner's exchange is no longer under way.
void endExchange(const QString &id)
{
    UserDefaults &defaults = UserDefaults::standard();
    Value underWay = defaults.object(kUnderWay);
    if (!underWay.isDictionary() || !underWay.contains(id))
        return;
    underWay = underWay.mutableCopy();
    underWay.remove(id);
    defaults.set(kUnderWay, underWay);
    defaults.synchronize();
}

// What each item was at the last exchange with the partner is a file value of the defaults.
QString itemsName(const QString &id)
{
    return kItemsAtLastSync + QLatin1Char('-') + id;
}

// So is what an exchange gave the partner to keep on its last message: after a first exchange,
// every item of the store.
QString undeliveredName(const QString &id)
{
    return kUndelivered + QLatin1Char('-') + id;
}

// And which of the partner's copies are this side's as they were offered.
QString presentedName(const QString &id)
{
    return kPresented + QLatin1Char('-') + id;
}

// Both lists name items of the record, an entry an identity and at most two dates (under 200
// bytes coded): a file larger than the record's entries take beside the coding's own header and
// table is no list of this partner's.
constexpr qint64 kMaxBytesPerEntry = 512;
constexpr qint64 kListBytes = 4096;
} // namespace

QString partnerID(const Value &info)
{
    return info[BRWRecordKeys::UUID].toString() + QLatin1Char('-') + info["CFBundleIdentifier"].toString();
}

Value loadRecords()
{
    UserDefaults &defaults = UserDefaults::standard();
    const Value stored = defaults.object(kSyncDevices); // a copy of its own
    Value records = stored.isDictionary() ? stored : Value::dictionary();
    // Records kept by an earlier version hold what each item was: that moves to a file of its
    // own, on the disk before the defaults let go of it. A copy in the defaults is the latest
    // (the earlier version may have run again since), so it replaces the file's.
    bool moved = false;
    for (auto &[id, record] : records.map()) {
        if (!record.isDictionary() || !record.contains(kItemsAtLastSync))
            continue;
        const Value items = record[kItemsAtLastSync];
        defaults.setFileValue(itemsName(id), items.isDictionary() ? items : Value());
        record.remove(kItemsAtLastSync);
        moved = true;
    }
    if (moved) {
        defaults.flushFileValues();
        defaults.set(kSyncDevices, records);
        defaults.synchronize();
    }
    return records;
}

void storeRecords(const Value &records)
{
    UserDefaults &defaults = UserDefaults::standard();
    // A partner's items go with its record, and before it: a kill between the two never leaves
    // the items of a record that is gone, to be taken up by the next record of that partner.
    bool removed = false;
    const Value before = defaults.object(kSyncDevices);
    for (const auto &[id, record] : before.map()) {
        if (!records.contains(id)) {
            defaults.setFileValue(itemsName(id), Value());
            defaults.setFileValue(undeliveredName(id), Value());
            defaults.setFileValue(presentedName(id), Value());
            setUndeliveredEntries(id, 0);
            removed = true;
        }
    }
    if (removed)
        defaults.flushFileValues();
    defaults.set(kSyncDevices, records);
    defaults.synchronize();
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
    endExchange(id);
}

Value itemsAtLastSync(const Value &info)
{
    const QString id = partnerID(info);
    if (!loadRecords()[id].isDictionary())
        return Value();
    const Value items = UserDefaults::standard().fileValue(itemsName(id));
    return items.isDictionary() ? items : Value();
}

void setItemsAtLastSync(const Value &info, const Value &items)
{
    Value records = loadRecords();
    const QString id = partnerID(info);
    if (!records[id].isDictionary()) {
        records.set(id, info.mutableCopy());
        storeRecords(records);
    }
    UserDefaults &defaults = UserDefaults::standard();
    if (defaults.fileValue(itemsName(id)) == items)
        return; // an exchange that changed nothing: thousands of entries are not written again
    defaults.setFileValue(itemsName(id), items);
}

Value undelivered(const Value &info)
{
    const QString id = partnerID(info);
    const Value marks = UserDefaults::standard().object(kUndeliveredEntries);
    const Value kept = marks.isDictionary() ? marks[id] : Value();
    if (kept.isNull()) {
        // None kept, or one kept by a version that kept no count: read within the defaults
        // files' own bounds (64 MiB, two million values).
        const Value set = UserDefaults::standard().fileValue(undeliveredName(id));
        return set.isDictionary() ? set : Value();
    }
    // The list names what an exchange gave, each in the record of that exchange: a count above
    // the record's is no list of this partner's, and is not read. Nor is a file larger than that
    // many entries take (kMaxBytesPerEntry), so that a list that is not this one costs no more to
    // refuse than the record costs to read.
    const qint64 count = kept.longLongValue();
    const Value record = itemsAtLastSync(info);
    if (count <= 0 || (record.isDictionary() && count > BRWSyncBaseline::entryCount(record)))
        return Value(false);
    const Value set
        = UserDefaults::standard().fileValue(undeliveredName(id), kListBytes + count * kMaxBytesPerEntry);
    if (!set.isDictionary() || BRWSyncBaseline::entryCount(set) != count)
        return Value(false);
    return set;
}

void setUndelivered(const Value &info, const Value &undelivered)
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString id = partnerID(info);
    const QString name = undeliveredName(id);
    const Value set = undelivered.isDictionary() ? undelivered : Value();
    if (defaults.fileValue(name) != set)
        defaults.setFileValue(name, set);
    setUndeliveredEntries(id, set.isDictionary() ? BRWSyncBaseline::entryCount(set) : 0);
}

Value presented(const Value &info)
{
    // One that does not read is none: those copies then count as the partner's own changes,
    // whose content is this side's, so nothing is lost to it.
    const Value record = itemsAtLastSync(info);
    if (!record.isDictionary())
        return Value();
    const Value set = UserDefaults::standard().fileValue(
        presentedName(partnerID(info)), kListBytes + BRWSyncBaseline::entryCount(record) * kMaxBytesPerEntry);
    return set.isDictionary() ? set : Value();
}

void setPresented(const Value &info, const Value &presented)
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString name = presentedName(partnerID(info));
    const Value set = presented.isDictionary() ? presented : Value();
    if (defaults.fileValue(name) != set)
        defaults.setFileValue(name, set);
}

void removeRecord(const Value &info)
{
    Value records = loadRecords();
    records.remove(partnerID(info));
    storeRecords(records);
    endExchange(partnerID(info));
}

bool beginExchange(const Value &info)
{
    const QString id = partnerID(info);
    UserDefaults &defaults = UserDefaults::standard();
    const Value stored = defaults.object(kUnderWay);
    Value underWay = stored.isDictionary() ? stored.mutableCopy() : Value::dictionary();
    const bool ended = !underWay[id].boolValue();
    if (ended) {
        underWay.set(id, true);
        defaults.set(kUnderWay, underWay);
        defaults.synchronize();
    }
    return ended;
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
