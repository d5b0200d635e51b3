// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyedArchiver.h"

#include "platform/BinaryPropertyListWriter.h"
#include "platform/KeyedUnarchiver.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>

namespace
{

const QString kClass = QStringLiteral("$class");
const QString kNSObject = QStringLiteral("NSObject");
const QString kObjects = QStringLiteral("NS.objects");
const QString kKeys = QStringLiteral("NS.keys");

void setError(QString *error, const QString &message)
{
    // The pointer may be null; the message is then dropped and the empty result alone tells of the
    // failure.
    if (error)
        *error = message;
}

// Builds the "$objects" table straight into a binary property list. Every encode answers the
// index of the object in the table (0 is "$null"), or -1 after setting error.
class Encoder
{
public:
    // `values`: about how many values the tree holds, to size the tables once.
    explicit Encoder(qsizetype values = 0)
    {
        if (values > 0) {
            // Each archived container adds a class reference and a keys or objects array, and
            // each of its entries a UID, besides the values themselves.
            m_writer.reserve(3 * values);
            // Two numberings run side by side here: the int results of m_writer number the objects
            // of the property list, while the qint64 results of encode() number positions in
            // m_entries, the later "$objects". UIDs carry the second kind.
            m_entries.reserve(size_t(values));
            m_strings.reserve(values);
            m_containers.reserve(values / 4);
        }
        // Must be the first entry, because UID 0 stands for nil and Archive::open() refuses a
        // table that starts with anything else. It is not entered in m_strings, so a caller's own
        // text "$null" gets a separate entry and reads back as text.
        m_entries.push_back(m_writer.addString(QStringLiteral("$null")));
    }

    qint64 encode(const Value &value, int depth)
    {
        // Decoder::decode() makes the same test, also starting from 0 at the root, so a tree
        // accepted here is not too deep for a reader with default limits.
        if (depth > KeyedUnarchiver::Limits().maxDepth)
            return failWith(
                QStringLiteral("The value tree is nested too deeply to archive (or contains itself)."));
        switch (value.type()) {
        case Value::Type::Null:
            if (depth == 0)
                return 0;
            // One NSNull object serves all nulls inside containers. For an immutable [null, null]
            // the table becomes "$null", the array, the NSNull class, the NSNull object and the
            // NSArray class, and both items are UID 3.
            if (m_null < 0)
                m_null = appendEntry(
                    m_writer.addDictionary({ key(kClass) }, { classRef(QStringLiteral("NSNull")) }));
            return m_null;
        case Value::Type::Bool:
            return unique(m_bools, value.boolValue(), [&] { return m_writer.addBool(value.boolValue()); });
        case Value::Type::Integer:
            return unique(m_integers, value.longLongValue(),
                [&] { return m_writer.addInteger(value.longLongValue()); });
        // Looked up by bit pattern instead of by value: 0.0 and -0.0 compare equal but must stay
        // two entries, and a NaN, unequal to itself, would not be found again.
        case Value::Type::Real:
            return unique(m_reals, std::bit_cast<quint64>(value.doubleValue()),
                [&] { return m_writer.addReal(value.doubleValue()); });
        case Value::Type::String:
            return unique(m_strings, value.toString(), [&] { return m_writer.addString(value.toString()); });
        case Value::Type::Data:
            return unique(m_data, value.toData(), [&] { return m_writer.addData(value.toData()); });
        case Value::Type::Date:
            // The lambda may append the NSDate class to the table before the date itself is
            // appended; unique() takes the index afterwards, so it still names the date.
            return unique(m_dates, std::bit_cast<quint64>(value.dateValue()), [&] {
                static const QString kTime = QStringLiteral("NS.time");
                return m_writer.addDictionary({ key(kTime), key(kClass) },
                    { m_writer.addReal(value.dateValue()), classRef(QStringLiteral("NSDate")) });
            });
        case Value::Type::Array:
            return encodeContainer(value, &value.items(), depth);
        case Value::Type::Dictionary:
            return encodeContainer(value, &value.map(), depth);
        }
        return failWith(QStringLiteral("The value cannot be archived."));
    }

    qint64 encodeObject(const KeyedArchiver::Object &object)
    {
        // Checked first because map() below is meant for a dictionary.
        if (object.className.isEmpty() || !object.fields.isDictionary())
            return failWith(QStringLiteral("An archived object needs a class name and a field dictionary."));
        // Holds the object's place before its fields are encoded, which puts the root object at
        // index 1. The -1 is replaced once the fields are known.
        const qint64 index = appendEntry(-1);
        std::vector<int> keys;
        std::vector<int> values;
        // A field "$x" is stored as "$$x". As a field named "$class" becomes "$$class" too, it
        // cannot collide with the class reference added after the loop.
        for (const auto &[name, field] : object.fields.map()) {
            // Keys starting with "$" are the archiver's own; the platform escapes the caller's.
            keys.push_back(key(name.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + name : name));
            if (field.isBool()) {
                values.push_back(m_writer.addBool(field.boolValue()));
            } else if (field.isInteger()) {
                values.push_back(m_writer.addInteger(field.longLongValue()));
            } else if (field.isReal()) {
                values.push_back(m_writer.addReal(field.doubleValue()));
            } else if (field.isNull()) {
                // UID 0 directly, since encode() at depth 1 would make an NSNull object of it.
                values.push_back(m_writer.addUid(0));
            } else {
                // Text, data, dates and containers get here. Fields count as depth 1, one below
                // the object, just as unarchivedObject() counts them when reading.
                const qint64 ref = encode(field, 1);
                if (ref < 0)
                    return -1;
                values.push_back(m_writer.addUid(quint32(ref)));
            }
        }
        const QStringList chain
            = object.classes.isEmpty() ? QStringList { object.className, kNSObject } : object.classes;
        // Keys and values are matched by position, so both vectors must grow together.
        keys.push_back(key(kClass));
        values.push_back(classRef(object.className, chain));
        m_entries[size_t(index)] = m_writer.addDictionary(keys, values);
        return index;
    }

    // Call it once, after a successful encode: a failed one can leave -1 placeholders in
    // m_entries, which are no objects of the writer.
    QByteArray finish(qint64 root)
    {
        const int objects = m_writer.addArray(m_entries);
        const int top
            = m_writer.addDictionary({ key(QStringLiteral("root")) }, { m_writer.addUid(quint32(root)) });
        const int archive
            = m_writer.addDictionary({ key(QStringLiteral("$archiver")), key(QStringLiteral("$version")),
                                         key(QStringLiteral("$top")), key(QStringLiteral("$objects")) },
                { m_writer.addString(QStringLiteral("NSKeyedArchiver")),
                    m_writer.addInteger(KeyedArchiver::kVersion), top, objects });
        return m_writer.finish(archive);
    }

    // Meaningful after an encode that returned -1.
    QString error;
    // The values of the archive's property list once finished.
    qint64 expandedValues() const { return m_writer.expandedValues(); }
    // The objects of the archive so far, "$null" included.
    qint64 objectCount() const { return qint64(m_entries.size()); }

private:
    qint64 failWith(const QString &message)
    {
        // Returning -1 lets a caller hand the failure on in the same statement.
        error = message;
        return -1;
    }

    int key(const QString &text) { return m_writer.addString(text); }
    // The keys every container uses, each looked up once per archive.
    int cachedKey(int &slot, const QString &text)
    {
        // The slot keeps the writer's number of the text, not a position in "$objects".
        if (slot < 0)
            slot = key(text);
        return slot;
    }

    qint64 appendEntry(int object)
    {
        m_entries.push_back(object);
        return qint64(m_entries.size() - 1);
    }

    // Equal scalars share one entry of the table.
    template <typename Key, typename Make>
    qint64 unique(QHash<Key, qint64> &seen, const Key &value, Make make)
    {
        auto it = seen.constFind(value);
        if (it != seen.constEnd())
            return it.value();
        // make() runs before the entry is appended and may append entries of its own, so the index
        // has to come from appendEntry() and cannot be worked out beforehand.
        const qint64 index = appendEntry(make());
        seen.insert(value, index);
        return index;
    }

    // A UID object referring to the class description, added on first use.
    int classRef(const QString &name, const QStringList &chain = {})
    {
        // Descriptors are found by name alone; the chain stored at the first use of a name serves
        // its later uses as well.
        auto it = m_classes.constFind(name);
        if (it != m_classes.constEnd())
            return m_writer.addUid(quint32(it.value()));
        QStringList classes = chain;
        // Without a given chain, "NSMutableArray" becomes NSMutableArray, NSArray, NSObject, and
        // "NSDate" becomes NSDate, NSObject.
        if (classes.isEmpty()) {
            classes = QStringList { name };
            if (name == QLatin1String("NSMutableDictionary"))
                classes << QStringLiteral("NSDictionary");
            else if (name == QLatin1String("NSMutableArray"))
                classes << QStringLiteral("NSArray");
            classes << kNSObject;
        }
        std::vector<int> names;
        for (const QString &c : classes)
            names.push_back(m_writer.addString(c));
        // Names stand inline in the descriptor, not behind UIDs; Decoder::classOf() expects them
        // that way.
        const qint64 index = appendEntry(
            m_writer.addDictionary({ key(QStringLiteral("$classname")), key(QStringLiteral("$classes")) },
                { m_writer.addString(name), m_writer.addArray(names) }));
        m_classes.insert(name, index);
        return m_writer.addUid(quint32(index));
    }

    // Arrays and dictionaries: archived once per container however often the tree holds it.
    qint64 encodeContainer(const Value &value, const void *identity, int depth)
    {
        // The address of the items or map stands for the container, so the tree must stay alive
        // and unchanged until encoding ends.
        auto it = m_containers.constFind(identity);
        if (it != m_containers.constEnd())
            return it.value();
        // m_active holds the containers between the root and this one. Meeting one of them again
        // means it lies inside itself, whereas a container shared by two siblings is already
        // finished and was found above.
        if (m_active.contains(identity))
            return failWith(QStringLiteral("The value tree contains itself and cannot be archived."));
        m_active.insert(identity);
        // The place is taken before the children are encoded, so a container comes ahead of the
        // entries its children add. An immutable ["a", "a"] gives "$null", the array, "a" and the
        // NSArray class: both items are UID 2 and "$class" is UID 3.
        const qint64 index = appendEntry(-1);
        std::vector<int> refs;
        refs.reserve(size_t(value.size()));
        int entry;
        if (value.isArray()) {
            for (const Value &item : value.items()) {
                const qint64 ref = encode(item, depth + 1);
                if (ref < 0)
                    return -1;
                refs.push_back(m_writer.addUid(quint32(ref)));
            }
            const int cls
                = classRef(value.isMutable() ? QStringLiteral("NSMutableArray") : QStringLiteral("NSArray"));
            entry
                = m_writer.addDictionary({ cachedKey(m_objectsKey, kObjects), cachedKey(m_classKey, kClass) },
                    { m_writer.addArray(refs), cls });
        } else {
            std::vector<int> keys;
            keys.reserve(size_t(value.size()));
            for (const auto &[name, item] : value.map()) {
                // Keys go through the same text table as values, so in {"a": "a"} the key and the
                // value refer to one entry.
                const qint64 keyRef = encode(Value(name), depth + 1);
                const qint64 ref = encode(item, depth + 1);
                // Testing both together loses no message: a text key can fail on depth alone, and
                // the item at the same depth then fails with the same words.
                if (keyRef < 0 || ref < 0)
                    return -1;
                keys.push_back(m_writer.addUid(quint32(keyRef)));
                refs.push_back(m_writer.addUid(quint32(ref)));
            }
            const int cls = classRef(
                value.isMutable() ? QStringLiteral("NSMutableDictionary") : QStringLiteral("NSDictionary"));
            entry = m_writer.addDictionary({ cachedKey(m_keysKey, kKeys), cachedKey(m_objectsKey, kObjects),
                                               cachedKey(m_classKey, kClass) },
                { m_writer.addArray(keys), m_writer.addArray(refs), cls });
        }
        // Fills the place reserved above. Other entries may have been added since, so the index is
        // used and not the end of the table.
        m_entries[size_t(index)] = entry;
        m_active.remove(identity);
        // Recorded only now that the entry is complete; an earlier record would let a cycle pass
        // as a shared container.
        m_containers.insert(identity, index);
        return index;
    }

    BinaryPropertyListWriter m_writer;
    int m_classKey = -1; // the writer's objects of the keys every container uses
    int m_objectsKey = -1;
    int m_keysKey = -1;
    std::vector<int> m_entries; // the binary object of each "$objects" entry
    // Index of the shared NSNull object, -1 until a container holds a null.
    qint64 m_null = -1;
    QHash<bool, qint64> m_bools;
    QHash<long long, qint64> m_integers;
    QHash<quint64, qint64> m_reals;
    QHash<QString, qint64> m_strings;
    QHash<QByteArray, qint64> m_data;
    QHash<quint64, qint64> m_dates;
    // Class name to the index of its descriptor in "$objects".
    QHash<QString, qint64> m_classes;
    // Finished containers by address, with their index in "$objects".
    QHash<const void *, qint64> m_containers;
    QSet<const void *> m_active;
};

QByteArray finish(Encoder &encoder, qint64 root, PropertyList::Format format, QString *error)
{
    // Has to come before encoder.finish(), which needs a valid root and a table without
    // placeholders.
    if (root < 0) {
        setError(error, encoder.error);
        return QByteArray();
    }
    // An archive the reader would refuse must never be written: it would be stored and then be
    // unreadable for good.
    if (encoder.objectCount() > KeyedUnarchiveLimits().maxObjects) {
        setError(error, QStringLiteral("The tree holds too many values to be archived."));
        return QByteArray();
    }
    const QByteArray binary = encoder.finish(root);
    // The count is known only after finishing. Archive::open() passes the same bound to the
    // reader.
    if (encoder.expandedValues() > PropertyList::kMaxExpandedValues) {
        setError(error, QStringLiteral("The tree holds too many values to be archived."));
        return QByteArray();
    }
    if (format == PropertyList::Format::Binary)
        return binary;
    // The encoder produces binary alone; for another format the result is read back into a tree
    // and written again.
    return PropertyList::write(PropertyList::read(binary), format, error);
}

// The values the reader counts in the tree (a container held in several places counts at each of
// them, its keys included), stopping once past the cap. A container inside itself counts once
// here; the encoder refuses it.
qint64 expandedValues(
    const Value &value, QHash<const void *, qint64> &counted, QSet<const void *> &active, qint64 cap)
{
    if (!value.isContainer())
        return 1;
    const void *identity = value.isArray() ? static_cast<const void *>(&value.items()) : &value.map();
    // A container met before adds its full count without being walked again. For [x, x] with x =
    // ["a", "b"], x counts 3 and the whole 1 + 3 + 3 = 7, as Decoder counts it. Without the
    // memory, pairs nested in pairs would double the work at each level.
    if (const auto it = counted.constFind(identity); it != counted.constEnd())
        return *it;
    if (active.contains(identity))
        return 1;
    active.insert(identity);
    qint64 total = 1;
    if (value.isArray()) {
        for (const Value &item : value.items()) {
            // Clamping to cap + 1 keeps the sum from overflowing while still showing that the cap
            // was passed.
            total = std::min(total + expandedValues(item, counted, active, cap), cap + 1);
            if (total > cap)
                break;
        }
    } else {
        for (const auto &[name, item] : value.map()) {
            // The extra 1 is the key, so {"a": 1} counts 3: the dictionary, the key and the value.
            total = std::min(total + 1 + expandedValues(item, counted, active, cap), cap + 1);
            if (total > cap)
                break;
        }
    }
    active.remove(identity);
    counted.insert(identity, total);
    return total;
}

} // namespace

QByteArray KeyedArchiver::archivedData(const Value &root, PropertyList::Format format, QString *error)
{
    QHash<const void *, qint64> counted;
    QSet<const void *> active;
    // The reader's default limit, tested before encoding so that an oversized tree costs no
    // archive.
    const qint64 cap = KeyedUnarchiveLimits().maxValues;
    const qint64 values = expandedValues(root, counted, active, cap);
    if (values > cap) {
        setError(error, QStringLiteral("The tree holds too many values to be archived."));
        return QByteArray();
    }
    // The count sizes the encoder's tables up front; a tree of shared parts needs fewer.
    Encoder encoder(qsizetype(std::min<qint64>(values, 1 << 16)));
    const qint64 index = encoder.encode(root, 0);
    return finish(encoder, index, format, error);
}

QByteArray KeyedArchiver::archivedData(const Object &root, PropertyList::Format format, QString *error)
{
    Encoder encoder;
    const qint64 index = encoder.encodeObject(root);
    return finish(encoder, index, format, error);
}
