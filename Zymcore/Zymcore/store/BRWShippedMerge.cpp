// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWShippedMerge.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/RecordIdentity.h"
#include "platform/NumberText.h"

#include <QSet>

#include <charconv>
#include <cstring>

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

// The text of a value tree goes into its hash a buffer at a time, never whole: a list's digests
// are worked out while the store is made, and each would otherwise build its text piece by piece.
class CanonicalHash
{
public:
    CanonicalHash()
        : m_state(XXH3_createState())
    {
        XXH3_64bits_reset(m_state);
    }
    ~CanonicalHash() { XXH3_freeState(m_state); }
    CanonicalHash(const CanonicalHash &) = delete;
    CanonicalHash &operator=(const CanonicalHash &) = delete;

    void put(char c)
    {
        if (m_used == sizeof m_buffer)
            flush();
        m_buffer[m_used++] = c;
    }
    void put(const char *bytes, size_t size)
    {
        if (size > sizeof m_buffer - m_used) {
            flush();
            if (size >= sizeof m_buffer) {
                XXH3_64bits_update(m_state, bytes, size);
                return;
            }
        }
        std::memcpy(m_buffer + m_used, bytes, size);
        m_used += size;
    }
    // Its length in decimal digits, then ':' and the bytes.
    void putCounted(const char *bytes, qsizetype size)
    {
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, size);
        put(digits, size_t(end.ptr - digits));
        put(':');
        put(bytes, size_t(size));
    }
    // In UTF-8; most texts are ASCII, written as they stand.
    void putText(const QString &text)
    {
        const qsizetype size = text.size();
        const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
        bool ascii = true;
        for (qsizetype i = 0; i < size && ascii; ++i)
            ascii = units[i] < 0x80;
        if (!ascii) {
            const QByteArray bytes = text.toUtf8();
            putCounted(bytes.constData(), bytes.size());
            return;
        }
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, size);
        put(digits, size_t(end.ptr - digits));
        put(':');
        for (qsizetype i = 0; i < size; ++i)
            put(char(units[i]));
    }
    // A number's "%f" text, which is ASCII.
    void putNumber(double value)
    {
        for (const QChar c : NumberText::fromDouble(value))
            put(char(c.unicode()));
    }
    XXH64_hash_t digest()
    {
        flush();
        return XXH3_64bits_digest(m_state);
    }

private:
    void flush()
    {
        XXH3_64bits_update(m_state, m_buffer, m_used);
        m_used = 0;
    }

    XXH3_state_t *m_state;
    char m_buffer[4096];
    size_t m_used = 0;
};

// One text for a value tree, the same for the same tree whatever the kinds its numbers and
// containers were read as: a number (or flag) and a date by their "%f" text, a null value in a
// dictionary as if absent; the modification date of the item itself is left out.
void writeCanonical(CanonicalHash &out, const Value &value, bool top)
{
    switch (value.type()) {
    case Value::Type::Null:
        out.put('z');
        break;
    case Value::Type::Bool:
    case Value::Type::Integer:
    case Value::Type::Real:
        out.put('n');
        out.putNumber(value.doubleValue());
        out.put(';');
        break;
    case Value::Type::Date:
        out.put('d');
        out.putNumber(value.dateValue());
        out.put(';');
        break;
    case Value::Type::String:
        out.put('s');
        out.putText(value.toString());
        break;
    case Value::Type::Data: {
        const QByteArray bytes = value.toData();
        out.put('b');
        out.putCounted(bytes.constData(), bytes.size());
        break;
    }
    case Value::Type::Array:
        out.put('[');
        for (const Value &element : value.items())
            writeCanonical(out, element, false);
        out.put(']');
        break;
    case Value::Type::Dictionary:
        out.put('{');
        for (const auto &[key, element] : value.map()) {
            if (element.isNull() || (top && key == BRWRecordKeys::DateLastModified))
                continue;
            out.put('s');
            out.putText(key);
            writeCanonical(out, element, false);
        }
        out.put('}');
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
        items.items().reserve(list.map().size());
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
    CanonicalHash hash;
    writeCanonical(hash, storedItem, true);
    return QString::number(hash.digest(), 16);
}
