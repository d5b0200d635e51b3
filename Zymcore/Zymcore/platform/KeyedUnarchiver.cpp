// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyedUnarchiver.h"

#include "platform/PropertyList.h"

#include <QSet>

#include <vector>

namespace {

const QString kClass = QStringLiteral("$class");
const QString kClassName = QStringLiteral("$classname");
const QString kClasses = QStringLiteral("$classes");
const QString kKeys = QStringLiteral("NS.keys");
const QString kObjects = QStringLiteral("NS.objects");
const QString kTime = QStringLiteral("NS.time");
const QString kString = QStringLiteral("NS.string");
const QString kData = QStringLiteral("NS.data");

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

bool isValueClass(const QString &name)
{
    static const QStringList list = KeyedUnarchiver::valueClasses();
    static const QSet<QString> names(list.begin(), list.end());
    return names.contains(name);
}

// Resolves "$objects" entries into values, each entry once: a shared entry gives the same value
// at every reference, a reference back to an entry still being decoded is a cycle.
class Decoder {
public:
    Decoder(const Value &objects, const QStringList &allowed, const KeyedUnarchiver::Limits &limits)
        : m_objects(objects.items()), m_allowed(allowed.begin(), allowed.end()), m_limits(limits),
          m_state(m_objects.size(), Unseen), m_decoded(m_objects.size()), m_values(m_objects.size(), 0)
    {
    }

    // The "$objects" index a UID refers to; -1 (and an error) when it is no UID or out of range.
    qint64 reference(const Value &value)
    {
        const qint64 index = PropertyList::uidValue(value);
        if (index < 0) {
            fail(QStringLiteral("The archive holds a value where an object reference belongs."));
            return -1;
        }
        if (quint64(index) >= m_objects.size()) {
            fail(QStringLiteral("The archive refers to an object that does not exist."));
            return -1;
        }
        return index;
    }

    bool decode(qint64 index, int depth, Value &out, qint64 *values)
    {
        if (depth > m_limits.maxDepth)
            return fail(QStringLiteral("The archive is nested too deeply."));
        *values = 1;
        if (index == 0) {
            out = Value();
            return true;
        }
        const size_t i = size_t(index);
        if (m_state[i] == Done) {
            out = m_decoded[i];
            *values = m_values[i];
            return true;
        }
        if (m_state[i] == Active)
            return fail(QStringLiteral("The archive contains a cycle."));
        m_state[i] = Active;
        const Value &entry = m_objects[i];
        qint64 total = 1;
        if (!decodeEntry(entry, depth, out, &total))
            return false;
        if (total > m_limits.maxValues)
            return fail(QStringLiteral("The archive decodes to too many values."));
        m_state[i] = Done;
        m_decoded[i] = out;
        m_values[i] = total;
        *values = total;
        return true;
    }

    // The class of an archived object, checked against the allowed ones.
    bool className(const Value &entry, QString *name)
    {
        const qint64 ref = reference(entry[kClass]);
        if (ref < 0)
            return false;
        const Value descriptor = m_objects[size_t(ref)];
        const Value classes = descriptor[kClasses];
        if (!descriptor[kClassName].isString() || !(classes.isNull() || classes.isArray()))
            return fail(QStringLiteral("The archive holds an invalid class description."));
        *name = descriptor[kClassName].toString();
        if (!m_allowed.contains(*name))
            return fail(QStringLiteral("The archive holds an object of class \"%1\", which is not allowed here.")
                                .arg(name->left(100)));
        return true;
    }

    // A referenced value, adding its size to total.
    bool decodeReference(const Value &ref, int depth, Value &out, qint64 *total)
    {
        const qint64 index = reference(ref);
        qint64 values = 0;
        if (index < 0 || !decode(index, depth, out, &values))
            return false;
        *total = std::min(*total + values, m_limits.maxValues + 1);
        return true;
    }

    QStringList classChain(const Value &entry) const
    {
        QStringList chain;
        const Value descriptor = m_objects[size_t(PropertyList::uidValue(entry[kClass]))];
        for (const Value &name : descriptor[kClasses].items())
            chain.append(name.toString());
        return chain;
    }

    QString error;

private:
    enum : unsigned char { Unseen, Active, Done };

    bool fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    bool wrong(const QString &what) { return fail(QStringLiteral("The archive holds %1.").arg(what)); }

    bool decodeEntry(const Value &entry, int depth, Value &out, qint64 *total)
    {
        switch (entry.type()) {
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::String:
        case Value::Type::Data:
        case Value::Type::Date:
            out = entry;
            return true;
        case Value::Type::Dictionary:
            break;
        default:
            return wrong(QStringLiteral("an object of no known kind"));
        }
        if (!entry.contains(kClass))
            return wrong(QStringLiteral("an object without a class"));
        QString name;
        if (!className(entry, &name))
            return false;
        if (name == QLatin1String("NSDictionary") || name == QLatin1String("NSMutableDictionary"))
            return decodeDictionary(entry, name == QLatin1String("NSMutableDictionary"), depth, out, total);
        if (name == QLatin1String("NSArray") || name == QLatin1String("NSMutableArray")) {
            const Value refs = entry[kObjects];
            if (!refs.isArray())
                return wrong(QStringLiteral("an array without its objects"));
            out = Value::array(name == QLatin1String("NSMutableArray"));
            Value::Array &items = out.items();
            items.resize(refs.items().size());
            for (size_t k = 0; k < items.size(); ++k) {
                if (!decodeReference(refs.items()[k], depth + 1, items[k], total))
                    return false;
            }
            return true;
        }
        if (name == QLatin1String("NSDate")) {
            const Value time = entry[kTime];
            if (!time.isReal() && !time.isInteger())
                return wrong(QStringLiteral("a date without its time"));
            out = Value::date(time.doubleValue());
            return true;
        }
        if (name == QLatin1String("NSString") || name == QLatin1String("NSMutableString")) {
            if (!entry[kString].isString())
                return wrong(QStringLiteral("a text object without its text"));
            out = entry[kString];
            return true;
        }
        if (name == QLatin1String("NSData") || name == QLatin1String("NSMutableData")) {
            if (!entry[kData].isData())
                return wrong(QStringLiteral("a data object without its bytes"));
            out = entry[kData];
            return true;
        }
        if (name == QLatin1String("NSNull")) {
            out = Value();
            return true;
        }
        return fail(QStringLiteral("The archive holds an object of class \"%1\" inside a value.").arg(name.left(100)));
    }

    bool decodeDictionary(const Value &entry, bool isMutable, int depth, Value &out, qint64 *total)
    {
        const Value keys = entry[kKeys];
        const Value refs = entry[kObjects];
        if (!keys.isArray() || !refs.isArray() || keys.size() != refs.size())
            return wrong(QStringLiteral("a dictionary whose keys and objects do not pair up"));
        out = Value::dictionary(isMutable);
        Value::Map &map = out.map();
        for (size_t k = 0; k < keys.items().size(); ++k) {
            Value key;
            Value item;
            if (!decodeReference(keys.items()[k], depth + 1, key, total))
                return false;
            if (!key.isString())
                return wrong(QStringLiteral("a dictionary key that is not text"));
            if (!decodeReference(refs.items()[k], depth + 1, item, total))
                return false;
            map.insert_or_assign(key.toString(), item);
        }
        return true;
    }

    const Value::Array &m_objects;
    QSet<QString> m_allowed;
    KeyedUnarchiver::Limits m_limits;
    std::vector<unsigned char> m_state;
    std::vector<Value> m_decoded;
    std::vector<qint64> m_values;
};

// The archive's outer dictionary: checks its frame and gives the "$objects" table and the index
// of the root object.
bool openArchive(const QByteArray &bytes, const KeyedUnarchiver::Limits &limits, Value *objects, qint64 *root,
                 QString *error)
{
    QString message;
    const Value archive = PropertyList::read(bytes, &message);
    if (archive.isNull()) {
        setError(error, QStringLiteral("The archive is not a property list: ") + message);
        return false;
    }
    *objects = archive[QStringLiteral("$objects")];
    const Value top = archive[QStringLiteral("$top")];
    if (archive[QStringLiteral("$archiver")].toString() != QLatin1String("NSKeyedArchiver")
        || !archive[QStringLiteral("$version")].isInteger() || !objects->isArray() || objects->isEmpty()
        || (*objects)[0].toString() != QLatin1String("$null") || !top.isDictionary()) {
        setError(error, QStringLiteral("The data is not a keyed archive."));
        return false;
    }
    if (objects->size() > limits.maxObjects) {
        setError(error, QStringLiteral("The archive holds too many objects."));
        return false;
    }
    *root = PropertyList::uidValue(top[QStringLiteral("root")]);
    if (*root < 0 || *root >= objects->size()) {
        setError(error, QStringLiteral("The archive has no valid root object."));
        return false;
    }
    return true;
}

} // namespace

QStringList KeyedUnarchiver::valueClasses()
{
    return {QStringLiteral("NSArray"),      QStringLiteral("NSMutableArray"), QStringLiteral("NSDictionary"),
            QStringLiteral("NSMutableDictionary"), QStringLiteral("NSString"), QStringLiteral("NSMutableString"),
            QStringLiteral("NSNumber"),     QStringLiteral("NSDate"),         QStringLiteral("NSData"),
            QStringLiteral("NSMutableData"), QStringLiteral("NSNull")};
}

Value KeyedUnarchiver::unarchivedValue(const QByteArray &bytes, const QStringList &allowedClasses, QString *error,
                                       const Limits &limits)
{
    Value objects;
    qint64 root = 0;
    if (!openArchive(bytes, limits, &objects, &root, error))
        return Value();
    Decoder decoder(objects, allowedClasses, limits);
    Value result;
    qint64 values = 0;
    if (!decoder.decode(root, 0, result, &values)) {
        setError(error, decoder.error);
        return Value();
    }
    return result;
}

std::optional<KeyedArchiver::Object> KeyedUnarchiver::unarchivedObject(const QByteArray &bytes,
                                                                       const QStringList &allowedClasses,
                                                                       QString *error, const Limits &limits)
{
    Value objects;
    qint64 root = 0;
    if (!openArchive(bytes, limits, &objects, &root, error))
        return std::nullopt;
    const Value entry = objects[int(root)];
    Decoder decoder(objects, allowedClasses, limits);
    KeyedArchiver::Object object;
    if (!entry.isDictionary() || !entry.contains(kClass) || PropertyList::isUid(entry)) {
        setError(error, QStringLiteral("The archive's root is not an object."));
        return std::nullopt;
    }
    if (!decoder.className(entry, &object.className)) {
        setError(error, decoder.error);
        return std::nullopt;
    }
    if (isValueClass(object.className)) {
        setError(error, QStringLiteral("The archive's root is a value, not an object."));
        return std::nullopt;
    }
    object.classes = decoder.classChain(entry);
    qint64 total = 1;
    for (const auto &[archiveKey, field] : entry.map()) {
        if (archiveKey == kClass)
            continue;
        // "$$key" is the caller's "$key"; other "$" keys belong to the archiver.
        if (archiveKey.startsWith(QLatin1Char('$')) && !archiveKey.startsWith(QLatin1String("$$")))
            continue;
        const QString key = archiveKey.startsWith(QLatin1Char('$')) ? archiveKey.mid(1) : archiveKey;
        Value value;
        if (PropertyList::isUid(field)) {
            qint64 values = 0;
            const qint64 index = decoder.reference(field);
            if (index < 0 || !decoder.decode(index, 1, value, &values)) {
                setError(error, decoder.error);
                return std::nullopt;
            }
            total += values;
            if (total > limits.maxValues) {
                setError(error, QStringLiteral("The archive decodes to too many values."));
                return std::nullopt;
            }
        } else if (field.isBool() || field.isInteger() || field.isReal() || field.isString() || field.isData()) {
            value = field;
        } else {
            setError(error, QStringLiteral("The archived object's field \"%1\" holds an invalid value.").arg(key));
            return std::nullopt;
        }
        if (!value.isNull())
            object.fields.set(key, value);
    }
    return object;
}
