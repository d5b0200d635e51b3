// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWShippedMerge.h"
#include "calculations/BRWRecordKeys.h"

#include <QSet>

namespace
{

QSet<QString> textSet(const Value &array)
{
    QSet<QString> set;
    for (const Value &v : array.isArray() ? array.items() : Value::Array())
        if (v.isString())
            set.insert(v.toString());
    return set;
}

Value textArray(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return Value::arrayFrom(list);
}

} // namespace

Value BRWShippedMerge::itemsOfList(const Value &list)
{
    if (list.isArray())
        return list;
    if (list.isDictionary()) {
        Value items = Value::array();
        for (const auto &[key, item] : list.map())
            items.append(item);
        return items;
    }
    return {};
}

Value BRWShippedMerge::itemsToStore(const Value &shippedItems, const Value &storedItems, Value &record)
{
    if (!record.isDictionary() || !record.isMutable())
        record = record.isDictionary() ? record.mutableCopy() : Value::dictionary();
    const QSet<QString> installed = textSet(record["UUIDs"]);
    QSet<QString> owned = textSet(record["UserOwned"]);
    const Value installedOn = record["InstalledOn"];

    // The stored date of every stored identity; an identity held twice is left to the bulk
    // insertion, which skips it.
    QHash<QString, Value> storedDates;
    for (const Value &item : storedItems.isArray() ? storedItems.items() : Value::Array())
        if (item.isDictionary() && item[BRWRecordKeys::UUID].isString())
            storedDates.insert(item[BRWRecordKeys::UUID].toString(), item[BRWRecordKeys::DateLastModified]);

    Value result = Value::array();
    for (const Value &item : shippedItems.isArray() ? shippedItems.items() : Value::Array()) {
        if (!item.isDictionary() || !item[BRWRecordKeys::UUID].isString()
            || item[BRWRecordKeys::UUID].toString().isEmpty())
            continue;
        const QString uuid = item[BRWRecordKeys::UUID].toString();
        const auto stored = storedDates.constFind(uuid);
        if (stored == storedDates.constEnd()) {
            // Placed before and gone now: the brewer deleted it.
            if (!installed.contains(uuid))
                result.append(item);
            continue;
        }
        if (owned.contains(uuid))
            continue;
        // Without a record of the install nothing tells an untouched item from an edited one:
        // the stored item is kept.
        const bool untouched
            = installedOn.isDate() && stored->isDate() && stored->dateValue() <= installedOn.dateValue();
        if (untouched)
            result.append(item);
        else
            owned.insert(uuid);
    }
    record.set("UserOwned", textArray(owned));
    return result;
}

void BRWShippedMerge::finishRecord(Value &record, const Value &storedItems, const Value &installedOn)
{
    if (!record.isDictionary() || !record.isMutable())
        record = record.isDictionary() ? record.mutableCopy() : Value::dictionary();
    QSet<QString> installed = textSet(record["UUIDs"]);
    for (const Value &item : storedItems.isArray() ? storedItems.items() : Value::Array())
        if (item.isDictionary() && item[BRWRecordKeys::UUID].isString())
            installed.insert(item[BRWRecordKeys::UUID].toString());
    record.set("UUIDs", textArray(installed));
    record.set("InstalledOn", installedOn);
}
