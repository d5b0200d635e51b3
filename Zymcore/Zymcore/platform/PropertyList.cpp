// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PropertyList.h"

#include "platform/BinaryPropertyListReader.h"
#include "platform/BinaryPropertyListWriter.h"
#include "platform/PropertyListDates.h"
#include "platform/XmlAttributeCount.h"

#include <QFile>
#include <QSaveFile>

#include <plist/plist.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <memory>

namespace
{

const QString kUidKey = QStringLiteral("CF$UID");

// A list read whole from its file holds its bytes several times over at its peak (the file, the
// copy prepared for the parser, the parser's tree, texts twice as wide): some five times its size,
// so 32 MiB keep a reading within 160 MB whatever the file holds, one long text as much as many
// values. The largest lists read whole, an earlier version's library lists at their 450,000
// values, take some 10 MB of XML; its recipe list, however long, is read a recipe at a time
// (PropertyListRecords), and the program's own lists are far smaller.
constexpr qint64 kMaximumFileBytes = qint64(32) << 20;

// libplist reads XML reals with atof, which follows the C library's locale; Qt sets that to the
// user's. Inside this guard the calling thread works in the C locale.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        m_previous = uselocale(cLocale);
    }
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    locale_t m_previous;
};

struct PlistDeleter {
    void operator()(void *node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

bool readWhole(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(
            error, QStringLiteral("The file \"%1\" could not be opened: %2").arg(path, file.errorString()));
        return false;
    }
    // What the file holds and a byte more, so that one grown past the bound since is refused too.
    if (file.size() <= kMaximumFileBytes)
        *bytes = file.read(file.size() + 1);
    if (file.size() > kMaximumFileBytes || bytes->size() > kMaximumFileBytes) {
        bytes->clear();
        setError(error,
            QStringLiteral("The property list is larger than the %1 MB a list may be.")
                .arg(kMaximumFileBytes >> 20));
        return false;
    }
    return true;
}

class ToValue
{
public:
    ToValue(const PropertyListDates &dates, qint64 maxValues, const QString &tooMany, qint64 maxRecordValues)
        : m_dates(dates)
        , m_valuesLeft(maxValues)
        , m_tooMany(tooMany)
        , m_maxRecordValues(maxRecordValues)
    {
    }

    bool convert(plist_t node, int depth, Value &out)
    {
        if (depth > PropertyList::kMaxDepth)
            return failWith(QStringLiteral("The property list is nested too deeply."));
        if (--m_valuesLeft < 0)
            return failWith(m_tooMany);
        // A record is a value two levels below the root: a recipe of the root's recipe list.
        if (depth == 2)
            m_recordValuesLeft = m_maxRecordValues;
        if (depth >= 2 && --m_recordValuesLeft < 0)
            return failWith(ValueBounds::tooManyRecordValues());
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = Value(b != 0);
            return true;
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            out = Value(static_cast<long long>(v));
            return true;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            out = Value(d);
            return true;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            out = Value(QString::fromUtf8(text, qsizetype(length)));
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char *bytes = plist_get_data_ptr(node, &length);
            out = Value(QByteArray(bytes, qsizetype(length)));
            return true;
        }
        case PLIST_DATE: {
            int32_t seconds = 0, microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            const double date = m_dates.dateFor(seconds);
            if (std::isnan(date) || microseconds != 0)
                return failWith(QStringLiteral("The property list holds an unreadable date."));
            out = Value::date(date);
            return true;
        }
        case PLIST_UID: {
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            if (v > 0xffffffffu)
                return failWith(QStringLiteral("The property list holds an invalid UID."));
            out = PropertyList::uid(quint32(v));
            return true;
        }
        case PLIST_ARRAY: {
            out = Value::array();
            const uint32_t count = plist_array_get_size(node);
            Value::Array &items = out.items();
            items.resize(count);
            for (uint32_t i = 0; i < count; ++i) {
                if (!convert(plist_array_get_item(node, i), depth + 1, items[i]))
                    return false;
            }
            return true;
        }
        case PLIST_DICT: {
            out = Value::dictionary();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            bool ok = true;
            while (ok && it) {
                char *key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                Value v;
                ok = convert(item, depth + 1, v);
                if (ok)
                    out.map().insert_or_assign(out.map().end(), QString::fromUtf8(key ? key : ""), v);
                std::free(key);
            }
            std::free(it);
            return ok;
        }
        default:
            return failWith(QStringLiteral("The property list holds a value of an unknown kind."));
        }
    }

    QString error;

private:
    bool failWith(const QString &message)
    {
        error = message;
        return false;
    }

    const PropertyListDates &m_dates;
    qint64 m_valuesLeft;
    const QString m_tooMany;
    const qint64 m_maxRecordValues;
    qint64 m_recordValuesLeft = 0;
};

class ToPlist
{
public:
    explicit ToPlist(PropertyListDates &dates)
        : m_dates(dates)
    {
    }

    plist_t convert(const Value &value, int depth)
    {
        if (depth > PropertyList::kMaxDepth) {
            error = QStringLiteral("The value tree is nested too deeply (or contains itself).");
            return nullptr;
        }
        switch (value.type()) {
        case Value::Type::Null:
            error = QStringLiteral("A property list cannot hold a null value.");
            return nullptr;
        case Value::Type::Bool:
            return plist_new_bool(value.boolValue() ? 1 : 0);
        case Value::Type::Integer:
            return plist_new_uint(static_cast<uint64_t>(value.longLongValue()));
        case Value::Type::Real:
            return plist_new_real(value.doubleValue());
        case Value::Type::String:
            return plist_new_string(value.toString().toUtf8().constData());
        case Value::Type::Date:
            return plist_new_date(m_dates.placeholderFor(value.dateValue()), 0);
        case Value::Type::Data: {
            const QByteArray data = value.toData();
            return plist_new_data(data.constData(), uint64_t(data.size()));
        }
        case Value::Type::Array: {
            PlistPointer array(plist_new_array());
            for (const Value &item : value.items()) {
                plist_t node = convert(item, depth + 1);
                if (!node)
                    return nullptr;
                plist_array_append_item(array.get(), node);
            }
            return array.release();
        }
        case Value::Type::Dictionary: {
            if (PropertyList::isUid(value))
                return plist_new_uid(uint64_t(PropertyList::uidValue(value)));
            PlistPointer dict(plist_new_dict());
            for (const auto &[key, item] : value.map()) {
                if (item.isNull())
                    continue;
                plist_t node = convert(item, depth + 1);
                if (!node)
                    return nullptr;
                plist_dict_set_item(dict.get(), key.toUtf8().constData(), node);
            }
            return dict.release();
        }
        }
        return nullptr;
    }

    QString error;

private:
    PropertyListDates &m_dates;
};

} // namespace

Value PropertyList::read(const QByteArray &bytes, QString *error)
{
    return read(bytes, error, kMaxExpandedValues, kMaxExpandedValues);
}

Value PropertyList::read(const QByteArray &bytes, QString *error, qint64 maxValues, qint64 maxRecordValues)
{
    const QString tooMany = ValueBounds::tooManyValuesFor(maxValues);
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("The property list is empty."));
        return Value();
    }
    if (bytes.size() > qsizetype(0x7fffffff)) {
        setError(error, QStringLiteral("The property list is too large."));
        return Value();
    }
    if (bytes.startsWith("bplist")) {
        BinaryPropertyListReader reader;
        if (!reader.open(
                bytes, kMaxDepth, maxValues, error, BinaryPropertyListReader::Checks::Whole, maxRecordValues))
            return Value();
        // A binary list may hold a null object, which reads as a missing value; as its root it
        // would make the whole list read as nothing, with nothing to say why.
        if (reader.kind(reader.top()) == BinaryPropertyListReader::Kind::Null) {
            setError(error, QStringLiteral("The property list holds no value."));
            return Value();
        }
        return reader.toValue(reader.top(), error);
    }
    // libplist builds its own tree of the whole text before a value is counted: a text with far
    // more tags than the bound allows values is refused unread. Each value takes at most four tags
    // (its key's opening and closing ones and its own two), and the header a few more.
    if (bytes.count('<') > 4 * maxValues + 64) {
        setError(error, tooMany);
        return Value();
    }
    // libplist passes over attributes, but every reader of outside XML holds them to one bound.
    if (const QString problem = XmlAttributeCount::problemIn(bytes); !problem.isEmpty()) {
        setError(error, problem);
        return Value();
    }
    PropertyListDates dates(kMaxDepth);
    QByteArray prepared = bytes;
    if (!dates.prepareXml(prepared, error))
        return Value();
    plist_t root = nullptr;
    {
        CLocaleScope cLocale;
        plist_from_xml(prepared.constData(), uint32_t(prepared.size()), &root);
    }
    PlistPointer owner(root);
    if (!root) {
        setError(error, QStringLiteral("The data is not a well-formed XML property list."));
        return Value();
    }
    // XML shares nothing, so its values are those written out; the same bound holds for both.
    ToValue converter(dates, maxValues, tooMany, maxRecordValues);
    Value result;
    if (!converter.convert(root, 0, result)) {
        setError(error, converter.error);
        return Value();
    }
    return result;
}

QByteArray PropertyList::write(const Value &root, Format format, QString *error)
{
    if (format == Format::Binary) {
        BinaryPropertyListWriter writer;
        // Each dictionary entry adds a key besides its value.
        writer.reserve(2 * BinaryPropertyListWriter::countValues(root, kMaxDepth));
        const int top = writer.addValue(root, kMaxDepth, error);
        return top < 0 ? QByteArray() : writer.finish(top);
    }
    PropertyListDates dates(kMaxDepth);
    ToPlist converter(dates);
    PlistPointer node(converter.convert(root, 0));
    if (!node) {
        setError(error, converter.error);
        return QByteArray();
    }
    char *buffer = nullptr;
    uint32_t length = 0;
    {
        CLocaleScope cLocale;
        plist_to_xml(node.get(), &buffer, &length);
    }
    if (!buffer) {
        setError(error, QStringLiteral("The property list could not be written."));
        return QByteArray();
    }
    QByteArray bytes(buffer, qsizetype(length));
    plist_to_xml_free(buffer);
    if (!dates.finishXml(bytes, error))
        return QByteArray();
    return bytes;
}

Value PropertyList::readFile(const QString &path, QString *error)
{
    QByteArray bytes;
    return readWhole(path, &bytes, error) ? read(bytes, error) : Value();
}

Value PropertyList::readStoreListFile(const QString &path, QString *error)
{
    QByteArray bytes;
    return readWhole(path, &bytes, error)
        ? read(bytes, error, ValueBounds::kMaximumStoreListValues, kMaxExpandedValues)
        : Value();
}

bool PropertyList::writeFile(const QString &path, const Value &root, Format format, QString *error)
{
    const QByteArray bytes = write(root, format, error);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        setError(
            error, QStringLiteral("The file \"%1\" could not be written: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

Value PropertyList::uid(quint32 number)
{
    Value v = Value::dictionary();
    v.set(kUidKey, Value(static_cast<long long>(number)));
    return v;
}

bool PropertyList::isUid(const Value &value)
{
    if (!value.isDictionary() || value.size() != 1)
        return false;
    const Value number = value[kUidKey];
    return number.isInteger() && number.longLongValue() >= 0 && number.longLongValue() <= 0xffffffffll;
}

qint64 PropertyList::uidValue(const Value &value)
{
    return isUid(value) ? value[kUidKey].longLongValue() : -1;
}
