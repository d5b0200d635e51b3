// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyedArchiver.h"

#include "platform/KeyedUnarchiver.h"

#include <QHash>
#include <QSet>

#include <bit>

namespace {

const QString kClass = QStringLiteral("$class");
const QString kNSObject = QStringLiteral("NSObject");

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// Builds the "$objects" table. Every encode answers the index of the object in the table
// (0 is "$null"), or -1 after setting error.
class Encoder {
public:
    Encoder() { m_objects.append(QStringLiteral("$null")); }

    qint64 encode(const Value &value, int depth)
    {
        if (depth > KeyedUnarchiver::Limits().maxDepth)
            return failWith(QStringLiteral("The value tree is nested too deeply to archive (or contains itself)."));
        switch (value.type()) {
        case Value::Type::Null:
            if (depth == 0)
                return 0;
            if (m_null < 0)
                m_null = append(Value::dictionary({{kClass, classRef(QStringLiteral("NSNull"))}}));
            return m_null;
        case Value::Type::Bool:
            return unique(m_bools, value.boolValue(), value);
        case Value::Type::Integer:
            return unique(m_integers, value.longLongValue(), value);
        case Value::Type::Real:
            return unique(m_reals, std::bit_cast<quint64>(value.doubleValue()), value);
        case Value::Type::String:
            return unique(m_strings, value.toString(), value);
        case Value::Type::Data:
            return unique(m_data, value.toData(), value);
        case Value::Type::Date: {
            const quint64 key = std::bit_cast<quint64>(value.dateValue());
            auto it = m_dates.constFind(key);
            if (it != m_dates.constEnd())
                return it.value();
            static const QString kTime = QStringLiteral("NS.time");
            const qint64 index = append(Value::dictionary(
                {{kTime, Value(value.dateValue())}, {kClass, classRef(QStringLiteral("NSDate"))}}));
            m_dates.insert(key, index);
            return index;
        }
        case Value::Type::Array:
            return encodeContainer(value, &value.items(), depth);
        case Value::Type::Dictionary:
            return encodeContainer(value, &value.map(), depth);
        }
        return failWith(QStringLiteral("The value cannot be archived."));
    }

    qint64 encodeObject(const KeyedArchiver::Object &object)
    {
        if (object.className.isEmpty() || !object.fields.isDictionary())
            return failWith(QStringLiteral("An archived object needs a class name and a field dictionary."));
        const qint64 index = append(Value());
        Value entry = Value::dictionary();
        for (const auto &[key, field] : object.fields.map()) {
            // Keys starting with "$" are the archiver's own; the platform escapes the caller's.
            const QString archiveKey = key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
            if (field.isBool() || field.isInteger() || field.isReal()) {
                entry.set(archiveKey, field);
                continue;
            }
            if (field.isNull()) {
                entry.set(archiveKey, PropertyList::uid(0));
                continue;
            }
            const qint64 ref = encode(field, 1);
            if (ref < 0)
                return -1;
            entry.set(archiveKey, PropertyList::uid(quint32(ref)));
        }
        const QStringList chain = object.classes.isEmpty() ? QStringList{object.className, kNSObject} : object.classes;
        entry.set(kClass, classRef(object.className, chain));
        m_objects.set(int(index), entry);
        return index;
    }

    Value archive(qint64 root) const
    {
        return Value::dictionary({{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                                  {QStringLiteral("$version"), KeyedArchiver::kVersion},
                                  {QStringLiteral("$top"), Value::dictionary({{"root", PropertyList::uid(quint32(root))}})},
                                  {QStringLiteral("$objects"), m_objects}});
    }

    QString error;

private:
    qint64 failWith(const QString &message)
    {
        error = message;
        return -1;
    }

    qint64 append(const Value &entry)
    {
        m_objects.append(entry);
        return m_objects.size() - 1;
    }

    template<typename Key>
    qint64 unique(QHash<Key, qint64> &seen, const Key &key, const Value &value)
    {
        auto it = seen.constFind(key);
        if (it != seen.constEnd())
            return it.value();
        const qint64 index = append(value);
        seen.insert(key, index);
        return index;
    }

    Value classRef(const QString &name, const QStringList &chain = {})
    {
        auto it = m_classes.constFind(name);
        if (it != m_classes.constEnd())
            return PropertyList::uid(quint32(it.value()));
        QStringList classes = chain;
        if (classes.isEmpty()) {
            classes = QStringList{name};
            if (name == QLatin1String("NSMutableDictionary"))
                classes << QStringLiteral("NSDictionary");
            else if (name == QLatin1String("NSMutableArray"))
                classes << QStringLiteral("NSArray");
            classes << kNSObject;
        }
        const qint64 index = append(Value::dictionary(
            {{QStringLiteral("$classname"), name}, {QStringLiteral("$classes"), Value::arrayFrom(classes)}}));
        m_classes.insert(name, index);
        return PropertyList::uid(quint32(index));
    }

    // Arrays and dictionaries: archived once per container however often the tree holds it.
    qint64 encodeContainer(const Value &value, const void *identity, int depth)
    {
        auto it = m_containers.constFind(identity);
        if (it != m_containers.constEnd())
            return it.value();
        if (m_active.contains(identity))
            return failWith(QStringLiteral("The value tree contains itself and cannot be archived."));
        m_active.insert(identity);
        const qint64 index = append(Value());
        Value entry = Value::dictionary();
        Value objects = Value::array();
        Value::Array &refs = objects.items();
        refs.reserve(size_t(value.size()));
        static const QString kObjects = QStringLiteral("NS.objects");
        if (value.isArray()) {
            for (const Value &item : value.items()) {
                const qint64 ref = encode(item, depth + 1);
                if (ref < 0)
                    return -1;
                refs.push_back(PropertyList::uid(quint32(ref)));
            }
            entry.set(kClass, classRef(value.isMutable() ? QStringLiteral("NSMutableArray") : QStringLiteral("NSArray")));
        } else {
            static const QString kKeys = QStringLiteral("NS.keys");
            Value keys = Value::array();
            keys.items().reserve(size_t(value.size()));
            for (const auto &[key, item] : value.map()) {
                const qint64 keyRef = encode(Value(key), depth + 1);
                const qint64 ref = encode(item, depth + 1);
                if (keyRef < 0 || ref < 0)
                    return -1;
                keys.append(PropertyList::uid(quint32(keyRef)));
                refs.push_back(PropertyList::uid(quint32(ref)));
            }
            entry.set(kKeys, keys);
            entry.set(kClass, classRef(value.isMutable() ? QStringLiteral("NSMutableDictionary")
                                                         : QStringLiteral("NSDictionary")));
        }
        entry.set(kObjects, objects);
        m_objects.set(int(index), entry);
        m_active.remove(identity);
        m_containers.insert(identity, index);
        return index;
    }

    Value m_objects = Value::array();
    qint64 m_null = -1;
    QHash<bool, qint64> m_bools;
    QHash<long long, qint64> m_integers;
    QHash<quint64, qint64> m_reals;
    QHash<QString, qint64> m_strings;
    QHash<QByteArray, qint64> m_data;
    QHash<quint64, qint64> m_dates;
    QHash<QString, qint64> m_classes;
    QHash<const void *, qint64> m_containers;
    QSet<const void *> m_active;
};

QByteArray finish(const Encoder &encoder, qint64 root, PropertyList::Format format, QString *error)
{
    if (root < 0) {
        setError(error, encoder.error);
        return QByteArray();
    }
    return PropertyList::write(encoder.archive(root), format, error);
}

} // namespace

QByteArray KeyedArchiver::archivedData(const Value &root, PropertyList::Format format, QString *error)
{
    Encoder encoder;
    const qint64 index = encoder.encode(root, 0);
    return finish(encoder, index, format, error);
}

QByteArray KeyedArchiver::archivedData(const Object &root, PropertyList::Format format, QString *error)
{
    Encoder encoder;
    const qint64 index = encoder.encodeObject(root);
    return finish(encoder, index, format, error);
}
