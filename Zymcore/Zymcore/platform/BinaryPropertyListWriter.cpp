// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BinaryPropertyListWriter.h"

#include "platform/PropertyList.h"

#include <bit>

namespace {

// The fewest of 1, 2, 4 or 8 bytes that hold the value.
int widthFor(quint64 value)
{
    if (value <= 0xff)
        return 1;
    if (value <= 0xffff)
        return 2;
    if (value <= 0xffffffffu)
        return 4;
    return 8;
}

int log2Width(int width)
{
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

void appendBigEndian(QByteArray &out, quint64 value, int width)
{
    char bytes[8];
    for (int i = width - 1; i >= 0; --i) {
        bytes[i] = char(value & 0xff);
        value >>= 8;
    }
    out.append(bytes, width);
}

// A marker with its count: in the low nibble when below 15, else an integer object after it.
void appendMarker(QByteArray &out, unsigned char kind, quint64 count)
{
    if (count < 15) {
        out.append(char(kind << 4 | count));
        return;
    }
    out.append(char(kind << 4 | 0x0f));
    const int width = widthFor(count);
    out.append(char(0x10 | log2Width(width)));
    appendBigEndian(out, count, width);
}

} // namespace

int BinaryPropertyListWriter::add(Kind kind, quint64 bits, qsizetype start, qsizetype count)
{
    m_objects.push_back(Object{kind, bits, start, count});
    return int(m_objects.size() - 1);
}

int BinaryPropertyListWriter::addBool(bool value)
{
    int &index = m_bools[value ? 1 : 0];
    if (index < 0)
        index = add(Kind::Bool, value ? 1 : 0);
    return index;
}

int BinaryPropertyListWriter::addInteger(qint64 value)
{
    const quint64 bits = quint64(value);
    auto it = m_integers.constFind(bits);
    if (it != m_integers.constEnd())
        return it.value();
    const int index = add(Kind::Integer, bits);
    m_integers.insert(bits, index);
    return index;
}

int BinaryPropertyListWriter::addReal(double value)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    auto it = m_reals.constFind(bits);
    if (it != m_reals.constEnd())
        return it.value();
    const int index = add(Kind::Real, bits);
    m_reals.insert(bits, index);
    return index;
}

int BinaryPropertyListWriter::addDate(double secondsSince2001)
{
    const quint64 bits = std::bit_cast<quint64>(secondsSince2001);
    auto it = m_dates.constFind(bits);
    if (it != m_dates.constEnd())
        return it.value();
    const int index = add(Kind::Date, bits);
    m_dates.insert(bits, index);
    return index;
}

int BinaryPropertyListWriter::addUid(quint32 value)
{
    auto it = m_uids.constFind(value);
    if (it != m_uids.constEnd())
        return it.value();
    const int index = add(Kind::Uid, value);
    m_uids.insert(value, index);
    return index;
}

int BinaryPropertyListWriter::addString(const QString &text)
{
    auto it = m_strings.constFind(text);
    if (it != m_strings.constEnd())
        return it.value();
    const qsizetype start = m_payload.size();
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    int index;
    if (ascii) {
        for (QChar c : text)
            m_payload.append(char(c.unicode()));
        index = add(Kind::Ascii, 0, start, text.size());
    } else {
        for (QChar c : text) {
            m_payload.append(char(c.unicode() >> 8));
            m_payload.append(char(c.unicode() & 0xff));
        }
        index = add(Kind::Utf16, 0, start, text.size() * 2);
    }
    m_strings.insert(text, index);
    return index;
}

int BinaryPropertyListWriter::addData(const QByteArray &bytes)
{
    auto it = m_data.constFind(bytes);
    if (it != m_data.constEnd())
        return it.value();
    const qsizetype start = m_payload.size();
    m_payload.append(bytes);
    const int index = add(Kind::Data, 0, start, bytes.size());
    m_data.insert(bytes, index);
    return index;
}

int BinaryPropertyListWriter::addArray(const std::vector<int> &refs)
{
    const qsizetype start = qsizetype(m_refs.size());
    m_refs.insert(m_refs.end(), refs.begin(), refs.end());
    return add(Kind::Array, 0, start, qsizetype(refs.size()));
}

int BinaryPropertyListWriter::addDictionary(const std::vector<int> &keys, const std::vector<int> &values)
{
    const qsizetype start = qsizetype(m_refs.size());
    m_refs.insert(m_refs.end(), keys.begin(), keys.end());
    m_refs.insert(m_refs.end(), values.begin(), values.end());
    return add(Kind::Dictionary, 0, start, qsizetype(keys.size() * 2));
}

int BinaryPropertyListWriter::addValue(const Value &value, int maxDepth, QString *error)
{
    return addValue(value, 0, maxDepth, error);
}

int BinaryPropertyListWriter::addValue(const Value &value, int depth, int maxDepth, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return -1;
    };
    if (depth > maxDepth)
        return fail(QStringLiteral("The value tree is nested too deeply (or contains itself)."));
    switch (value.type()) {
    case Value::Type::Null:
        return fail(QStringLiteral("A property list cannot hold a null value."));
    case Value::Type::Bool:
        return addBool(value.boolValue());
    case Value::Type::Integer:
        return addInteger(value.longLongValue());
    case Value::Type::Real:
        return addReal(value.doubleValue());
    case Value::Type::String:
        return addString(value.toString());
    case Value::Type::Date:
        return addDate(value.dateValue());
    case Value::Type::Data:
        return addData(value.toData());
    case Value::Type::Array: {
        std::vector<int> refs;
        refs.reserve(size_t(value.size()));
        for (const Value &item : value.items()) {
            const int ref = addValue(item, depth + 1, maxDepth, error);
            if (ref < 0)
                return -1;
            refs.push_back(ref);
        }
        return addArray(refs);
    }
    case Value::Type::Dictionary: {
        if (PropertyList::isUid(value))
            return addUid(quint32(PropertyList::uidValue(value)));
        std::vector<int> keys;
        std::vector<int> values;
        keys.reserve(size_t(value.size()));
        values.reserve(size_t(value.size()));
        for (const auto &[key, item] : value.map()) {
            if (item.isNull())
                continue;
            const int ref = addValue(item, depth + 1, maxDepth, error);
            if (ref < 0)
                return -1;
            keys.push_back(addString(key));
            values.push_back(ref);
        }
        return addDictionary(keys, values);
    }
    }
    return fail(QStringLiteral("The value cannot be written."));
}

QByteArray BinaryPropertyListWriter::finish(int top) const
{
    const int refSize = widthFor(m_objects.empty() ? 0 : m_objects.size() - 1);
    QByteArray out;
    out.reserve(qsizetype(m_payload.size() + m_refs.size() * size_t(refSize) + m_objects.size() * 12 + 64));
    out.append("bplist00", 8);
    std::vector<quint64> offsets;
    offsets.reserve(m_objects.size());
    for (const Object &object : m_objects) {
        offsets.push_back(quint64(out.size()));
        switch (object.kind) {
        case Kind::Bool:
            out.append(char(object.bits ? 0x09 : 0x08));
            break;
        case Kind::Integer: {
            const qint64 v = qint64(object.bits);
            const int width = v < 0 ? 8 : widthFor(object.bits);
            out.append(char(0x10 | log2Width(width)));
            appendBigEndian(out, object.bits, width);
            break;
        }
        case Kind::Real:
            out.append(char(0x23));
            appendBigEndian(out, object.bits, 8);
            break;
        case Kind::Date:
            out.append(char(0x33));
            appendBigEndian(out, object.bits, 8);
            break;
        case Kind::Uid: {
            const int width = widthFor(object.bits);
            out.append(char(0x80 | (width - 1)));
            appendBigEndian(out, object.bits, width);
            break;
        }
        case Kind::Ascii:
        case Kind::Utf16:
        case Kind::Data: {
            const unsigned char kind = object.kind == Kind::Ascii ? 0x5 : object.kind == Kind::Utf16 ? 0x6 : 0x4;
            appendMarker(out, kind, quint64(object.kind == Kind::Utf16 ? object.count / 2 : object.count));
            out.append(m_payload.constData() + object.start, object.count);
            break;
        }
        case Kind::Array:
        case Kind::Dictionary: {
            const bool dict = object.kind == Kind::Dictionary;
            appendMarker(out, dict ? 0xD : 0xA, quint64(dict ? object.count / 2 : object.count));
            for (qsizetype i = 0; i < object.count; ++i)
                appendBigEndian(out, quint64(m_refs[size_t(object.start + i)]), refSize);
            break;
        }
        }
    }
    const quint64 tableOffset = quint64(out.size());
    const int offsetSize = widthFor(offsets.empty() ? 0 : offsets.back());
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, offsetSize);
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetSize));
    out.append(char(refSize));
    appendBigEndian(out, quint64(m_objects.size()), 8);
    appendBigEndian(out, quint64(top), 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}
