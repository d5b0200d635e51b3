// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWHistoryItem.h"

#include "calculations/BRWRecordKeys.h"

#include <QDateTime>

namespace
{

// The keys of an entry of "History.plist", a file of its own beside the store: its words are not
// the records' (a BeerXML element is also "NAME").
const QString kName = QStringLiteral("NAME");
const QString kDate = QStringLiteral("DATE");
const QString kIsBatch = QStringLiteral("ISBATCH");

} // namespace

BRWHistoryItem BRWHistoryItem::historyItemWithUUID(
    const QString &uuid, const QString &name, const Value &dateAccessed, bool isBatch)
{
    BRWHistoryItem item;
    item.uuid = uuid;
    item.name = name;
    item.dateAccessed = dateAccessed;
    item.isBatch = isBatch;
    return item;
}

// Each text or date is taken only if it has the expected type, so a damaged or partial entry still
// gives an item, with null in the fields that could not be read.
BRWHistoryItem BRWHistoryItem::historyItemWithDictionary(const Value &entry)
{
    BRWHistoryItem item;
    if (entry[BRWRecordKeys::UUID].isString())
        item.uuid = entry[BRWRecordKeys::UUID].toString();
    if (entry[kName].isString())
        item.name = entry[kName].toString();
    if (entry[kDate].isDate())
        item.dateAccessed = entry[kDate];
    item.isBatch = entry[kIsBatch].boolValue();
    return item;
}

Value BRWHistoryItem::historyItemAsDictionary() const
{
    Value entry = Value::dictionary();
    // Tests for null, not for empty: an empty string is written and comes back empty, while a null
    // one is omitted and comes back null.
    if (!uuid.isNull())
        entry.set(BRWRecordKeys::UUID, uuid);
    if (!name.isNull())
        entry.set(kName, name);
    if (dateAccessed.isDate())
        entry.set(kDate, dateAccessed);
    entry.set(kIsBatch, isBatch);
    return entry;
}

QString BRWHistoryItem::description() const
{
    const QString date
        = dateAccessed.isDate() ? dateAccessed.toDateTime().toString(Qt::ISODateWithMs) : QString();
    // The strings are filled in by one call, so a name that itself contains "%2" is printed as it
    // is and not replaced by the UUID.
    return QStringLiteral("name: %1 uuid: %2 isBatch: %3 date accessed: %4")
        .arg(name, uuid, isBatch ? QStringLiteral("Yes") : QStringLiteral("No"), date);
}
