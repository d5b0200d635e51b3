// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWShippedMerge.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/RecordIdentity.h"
#include "platform/NumberText.h"

#include <QSet>

#include <xxhash.h>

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

// The keys of a list's record.
const QString InstalledOnKey = QStringLiteral("InstalledOn");
const QString UUIDsKey = QStringLiteral("UUIDs");
const QString UserOwnedKey = QStringLiteral("UserOwned");
const QString InstalledKey = QStringLiteral("Installed");

// The shipped item as it is stored: under the identity it stands for.
Value withIdentity(const Value &item, const QString &uuid)
{
    if (item[BRWRecordKeys::UUID].isString())
        return item;
    Value copy = item.mutableCopy();
    copy.set(BRWRecordKeys::UUID, Value(uuid));
    return copy;
}

// One text for a value tree, the same for the same tree whatever the kinds its numbers and
// containers were read as: a number (or flag) and a date by their "%f" text, a null value in a
// dictionary as if absent; the modification date of the item itself is left out.
void writeCanonical(QByteArray &out, const Value &value, bool top)
{
    switch (value.type()) {
    case Value::Type::Null:
        out += 'z';
        break;
    case Value::Type::Bool:
    case Value::Type::Integer:
    case Value::Type::Real:
        out += 'n' + NumberText::fromDouble(value.doubleValue()).toLatin1() + ';';
        break;
    case Value::Type::Date:
        out += 'd' + NumberText::fromDouble(value.dateValue()).toLatin1() + ';';
        break;
    case Value::Type::String: {
        const QByteArray bytes = value.toString().toUtf8();
        out += 's' + QByteArray::number(bytes.size()) + ':' + bytes;
        break;
    }
    case Value::Type::Data: {
        const QByteArray bytes = value.toData();
        out += 'b' + QByteArray::number(bytes.size()) + ':' + bytes;
        break;
    }
    case Value::Type::Array:
        out += '[';
        for (const Value &element : value.items())
            writeCanonical(out, element, false);
        out += ']';
        break;
    case Value::Type::Dictionary:
        out += '{';
        for (const auto &[key, element] : value.map()) {
            if (element.isNull() || (top && key == BRWRecordKeys::DateLastModified))
                continue;
            writeCanonical(out, Value(key), false);
            writeCanonical(out, element, false);
        }
        out += '}';
        break;
    }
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
    const QSet<QString> installed = textSet(record[UUIDsKey]);
    QSet<QString> owned = textSet(record[UserOwnedKey]);
    const Value installedOn = record[InstalledOnKey];
    const Value digests = record[InstalledKey];

    // Every stored item by identity; an identity held twice is left to the bulk insertion, which
    // skips it.
    QHash<QString, Value> stored;
    for (const Value &item : storedItems.isArray() ? storedItems.items() : Value::Array())
        if (const Value uuid = RecordIdentity::of(item[BRWRecordKeys::UUID]);
            item.isDictionary() && uuid.isString())
            stored.insert(uuid.toString(), item);

    Value result = Value::array();
    for (const Value &item : shippedItems.isArray() ? shippedItems.items() : Value::Array()) {
        const QString uuid = RecordIdentity::of(item[BRWRecordKeys::UUID]).toString();
        if (!item.isDictionary() || uuid.isEmpty())
            continue;
        const auto found = stored.constFind(uuid);
        if (found == stored.constEnd()) {
            // Placed before and gone now: the brewer deleted it.
            if (!installed.contains(uuid))
                result.append(withIdentity(item, uuid));
            continue;
        }
        if (owned.contains(uuid))
            continue;
        bool untouched = false;
        if (const Value digest = digests[uuid]; digest.isString()) {
            untouched = digest.toString() == digestOf(*found);
        } else {
            // Installed before digests were kept: only an item dated before the install can be
            // told untouched; one dated at its very moment may be an edit made within it.
            // Without a record of the install nothing tells them apart: the stored item is kept.
            const Value date = (*found)[BRWRecordKeys::DateLastModified];
            untouched = installedOn.isDate() && date.isDate() && date.dateValue() < installedOn.dateValue();
        }
        if (untouched)
            result.append(withIdentity(item, uuid));
        else
            owned.insert(uuid);
    }
    record.set(UserOwnedKey, textArray(owned));
    return result;
}

void BRWShippedMerge::finishRecord(Value &record, const Value &storedItems, const Value &installedOn)
{
    if (!record.isDictionary() || !record.isMutable())
        record = record.isDictionary() ? record.mutableCopy() : Value::dictionary();
    QSet<QString> installed = textSet(record[UUIDsKey]);
    Value digests
        = record[InstalledKey].isDictionary() ? record[InstalledKey].mutableCopy() : Value::dictionary();
    for (const Value &item : storedItems.isArray() ? storedItems.items() : Value::Array()) {
        const Value uuid = RecordIdentity::of(item[BRWRecordKeys::UUID]);
        if (!item.isDictionary() || !uuid.isString())
            continue;
        installed.insert(uuid.toString());
        digests.set(uuid.toString(), Value(digestOf(item)));
    }
    record.set(UUIDsKey, textArray(installed));
    record.set(InstalledKey, digests);
    record.set(InstalledOnKey, installedOn);
}

QString BRWShippedMerge::digestOf(const Value &storedItem)
{
    QByteArray text;
    writeCanonical(text, storedItem, true);
    return QString::number(XXH3_64bits(text.constData(), size_t(text.size())), 16);
}
