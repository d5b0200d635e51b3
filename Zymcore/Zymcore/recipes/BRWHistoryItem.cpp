// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWHistoryItem.h"

#include "calculations/BRWRecordKeys.h"

#include <QDateTime>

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

BRWHistoryItem BRWHistoryItem::historyItemWithDictionary(const Value &entry)
{
    BRWHistoryItem item;
    if (entry[BRWRecordKeys::UUID].isString())
        item.uuid = entry[BRWRecordKeys::UUID].toString();
    if (entry[BRWRecordKeys::HistoryName].isString())
        item.name = entry[BRWRecordKeys::HistoryName].toString();
    if (entry[BRWRecordKeys::HistoryDate].isDate())
        item.dateAccessed = entry[BRWRecordKeys::HistoryDate];
    item.isBatch = entry[BRWRecordKeys::HistoryIsBatch].boolValue();
    return item;
}

Value BRWHistoryItem::historyItemAsDictionary() const
{
    Value entry = Value::dictionary();
    if (!uuid.isNull())
        entry.set(BRWRecordKeys::UUID, uuid);
    if (!name.isNull())
        entry.set(BRWRecordKeys::HistoryName, name);
    if (dateAccessed.isDate())
        entry.set(BRWRecordKeys::HistoryDate, dateAccessed);
    entry.set(BRWRecordKeys::HistoryIsBatch, isBatch);
    return entry;
}

QString BRWHistoryItem::description() const
{
    const QString date
        = dateAccessed.isDate() ? dateAccessed.toDateTime().toString(Qt::ISODateWithMs) : QString();
    return QStringLiteral("name: %1 uuid: %2 isBatch: %3 date accessed: %4")
        .arg(name, uuid, isBatch ? QStringLiteral("Yes") : QStringLiteral("No"), date);
}
