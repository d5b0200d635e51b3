// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWHistoryItem.h"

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
    if (entry["UUID"].isString())
        item.uuid = entry["UUID"].toString();
    if (entry["NAME"].isString())
        item.name = entry["NAME"].toString();
    if (entry["DATE"].isDate())
        item.dateAccessed = entry["DATE"];
    item.isBatch = entry["ISBATCH"].boolValue();
    return item;
}

Value BRWHistoryItem::historyItemAsDictionary() const
{
    Value entry = Value::dictionary();
    if (!uuid.isNull())
        entry.set("UUID", uuid);
    if (!name.isNull())
        entry.set("NAME", name);
    if (dateAccessed.isDate())
        entry.set("DATE", dateAccessed);
    entry.set("ISBATCH", isBatch);
    return entry;
}

QString BRWHistoryItem::description() const
{
    const QString date
        = dateAccessed.isDate() ? dateAccessed.toDateTime().toString(Qt::ISODateWithMs) : QString();
    return QStringLiteral("name: %1 uuid: %2 isBatch: %3 date accessed: %4")
        .arg(name, uuid, isBatch ? QStringLiteral("Yes") : QStringLiteral("No"), date);
}
