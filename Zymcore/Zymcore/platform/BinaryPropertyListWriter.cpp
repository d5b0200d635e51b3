// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BinaryPropertyListWriter.h"

#include "platform/PropertyList.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{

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
    // Integer markers store the width as a power of two: a width of 4 gives 2 and so the marker
    // 0x12.
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

// Writes into a buffer sized beforehand for the worst case; appending byte by byte to a
// QByteArray costs more than the whole encoding.
class Output
{
public:
    // The write methods move m_at without testing for the end, so the capacity must cover
    // everything that will be written. finish() computes that bound.
    explicit Output(qsizetype capacity)
    {
        m_bytes.resize(capacity);
        m_at = m_bytes.data();
    }

    void byte(unsigned char value) { *m_at++ = char(value); }
    void bytes(const char *data, qsizetype count)
    {
        std::memcpy(m_at, data, size_t(count));
        m_at += count;
    }
    void bigEndian(quint64 value, int width)
    {
        // Fills from the last byte backwards, taking the low byte each time. Bits beyond the width
        // are dropped, so the width must suit the value: 300 in two bytes is 0x01 0x2C.
        for (int i = width - 1; i >= 0; --i) {
            m_at[i] = char(value & 0xff);
            value >>= 8;
        }
        m_at += width;
    }
    // A marker with its count: in the low nibble when below 15, else an integer object after it.
    void marker(unsigned char kind, quint64 count)
    {
        // A count of 15 must take the long form too, because the nibble 0xF is the sign that an
        // integer follows. For kind 0x5, a count of 3 gives 0x53, and 20 gives 0x5F 0x10 0x14.
        if (count < 15) {
            byte(uchar(kind << 4 | count));
            return;
        }
        byte(uchar(kind << 4 | 0x0f));
        const int width = widthFor(count);
        byte(uchar(0x10 | log2Width(width)));
        bigEndian(count, width);
    }
    quint64 size() const { return quint64(m_at - m_bytes.constData()); }
    QByteArray take()
    {
        // Cuts off the unused part of the worst-case buffer. The bytes are moved out, so this must
        // be the last call on the object.
        m_bytes.truncate(qsizetype(size()));
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    char *m_at = nullptr;
};

} // namespace

void BinaryPropertyListWriter::reserve(qsizetype objects)
{
    // These sizes are only estimates to save reallocations; adding more than was reserved still
    // works.
    m_objects.reserve(size_t(objects));
    m_refs.reserve(size_t(objects) * 2);
    m_payload.reserve(objects * 12);
    m_strings.reserve(objects);
}

namespace
{

void countInto(const Value &value, int depthLeft, qsizetype limit, qsizetype &n)
{
    // The value itself is counted before its children. A container at the depth limit is counted
    // but not entered, which also ends the walk of a tree that contains itself.
    if (++n >= limit || depthLeft <= 0)
        return;
    if (value.isArray()) {
        // The comma expression counts the child first and then tests the total, so the loops at
        // every level stop as soon as the limit is reached.
        for (const Value &item : value.items())
            if (countInto(item, depthLeft - 1, limit, n), n >= limit)
                return;
    } else if (value.isDictionary()) {
        for (const auto &entry : value.map())
            if (countInto(entry.second, depthLeft - 1, limit, n), n >= limit)
                return;
    }
}

} // namespace

qsizetype BinaryPropertyListWriter::countValues(const Value &value, int maxDepth, qsizetype limit)
{
    // With a limit of 1 or more, the result never passes it: a return value equal to limit means
    // "at least this many".
    qsizetype n = 0;
    countInto(value, maxDepth, limit, n);
    return n;
}

int BinaryPropertyListWriter::add(Kind kind, quint64 bits, qsizetype start, qsizetype count)
{
    // The position in m_objects is the object's number in the finished list, so entries must not
    // be removed or reordered once an index has been given out. Scalars use bits; text and data
    // use start and count as a range of m_payload, and containers use them as a range of m_refs.
    m_objects.push_back(Object { kind, bits, start, count });
    return int(m_objects.size() - 1);
}

int BinaryPropertyListWriter::addBool(bool value)
{
    // A negative entry means this truth value has no object yet. Each of the two is added at most
    // once and shared afterwards.
    int &index = m_bools[value ? 1 : 0];
    if (index < 0)
        index = add(Kind::Bool, value ? 1 : 0);
    return index;
}

int BinaryPropertyListWriter::addInteger(qint64 value)
{
    // Equal integers share one object. Each scalar kind has its own table, so the integer 1 and
    // the real 1.0 stay separate.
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
    // Comparing bits, not numbers, keeps 0.0 and -0.0 apart and lets a NaN find its earlier
    // object, which == would never do.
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
    // A date is kept apart from a real with the same bits, because finish() writes them under
    // different markers.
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
    // Archives refer to every entry of their table by UID: a plain index beats hashing. Values
    // far beyond any table size (from a property list read elsewhere) go to a hash instead.
    if (value < (1u << 20)) {
        // The table at least doubles when it grows, so rising UIDs do not resize it each time: at
        // size 100, the value 100 gives max(101, 200) = 200. New slots hold -1, meaning no object
        // yet. The resize must come before the reference below is taken, as it can move the slots.
        if (value >= m_uids.size())
            m_uids.resize(std::max(size_t(value) + 1, m_uids.size() * 2), -1);
        int &index = m_uids[value];
        if (index < 0)
            index = add(Kind::Uid, value);
        return index;
    }
    auto it = m_largeUids.constFind(value);
    if (it != m_largeUids.constEnd())
        return it.value();
    const int index = add(Kind::Uid, value);
    m_largeUids.insert(value, index);
    return index;
}

int BinaryPropertyListWriter::addString(const QString &text)
{
    // Keys and string values share this table, so a text used as both is stored once.
    auto it = m_strings.constFind(text);
    if (it != m_strings.constEnd())
        return it.value();
    const qsizetype start = m_payload.size();
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    bool ascii = true;
    // Stops at the first unit of 0x80 or above. One such unit makes the whole text two bytes per
    // unit, since a string object has a single marker.
    for (qsizetype i = 0; i < text.size() && ascii; ++i)
        ascii = units[i] < 0x80;
    int index;
    if (ascii) {
        m_payload.resize(start + text.size());
        char *out = m_payload.data() + start;
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char(units[i]);
        index = add(Kind::Ascii, 0, start, text.size());
    } else {
        m_payload.resize(start + 2 * text.size());
        char *out = m_payload.data() + start;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The high byte goes first, as the format is big-endian: U+20AC becomes 0x20 0xAC.
            out[2 * i] = char(units[i] >> 8);
            out[2 * i + 1] = char(units[i] & 0xff);
        }
        // The count is in bytes here, twice the number of units; finish() halves it for the
        // marker.
        index = add(Kind::Utf16, 0, start, text.size() * 2);
    }
    m_strings.insert(text, index);
    return index;
}

int BinaryPropertyListWriter::addData(const QByteArray &bytes)
{
    // Equal byte runs share one object and one stretch of the payload.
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
    // The references are copied into one unbroken run of m_refs, so the caller may reuse its
    // vector. They must be indexes returned by this writer, as finish() writes them without a
    // test. Equal arrays are not merged.
    const qsizetype start = qsizetype(m_refs.size());
    m_refs.insert(m_refs.end(), refs.begin(), refs.end());
    return add(Kind::Array, 0, start, qsizetype(refs.size()));
}

int BinaryPropertyListWriter::addDictionary(const std::vector<int> &keys, const std::vector<int> &values)
{
    const qsizetype start = qsizetype(m_refs.size());
    // All keys come before all values, as the format stores them. Both lists must have the same
    // length, because finish() takes half the total as the entry count: 3 keys and 3 values make 6
    // references and a marker count of 3.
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
    // The top has depth 0, so maxDepth levels below it are allowed. The test comes before anything
    // is added for this value.
    if (depth > maxDepth)
        return fail(QStringLiteral("The value tree is nested too deeply (or contains itself)."));
    switch (value.type()) {
    case Value::Type::Null:
        // This rejects a null at the top or in an array, where leaving an item out would shift the
        // ones after it. Dictionaries skip null entries before they get here.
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
        // Children are added before their container, since its references need their indexes.
        // After a failure, the children already added stay in the writer.
        for (const Value &item : value.items()) {
            const int ref = addValue(item, depth + 1, maxDepth, error);
            if (ref < 0)
                return -1;
            refs.push_back(ref);
        }
        return addArray(refs);
    }
    case Value::Type::Dictionary: {
        // This must come before the general case, or a UID in its dictionary form would be written
        // as an ordinary dictionary.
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
            // Key and reference are appended together once the value has succeeded, which keeps
            // the two lists aligned.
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
    // The width must hold the highest index, not the count: 256 objects end at index 255 and need
    // 1 byte, 257 need 2. It is fixed before writing, as every reference in the list has the same
    // width.
    const int refSize = widthFor(m_objects.empty() ? 0 : m_objects.size() - 1);
    // Per object at most a marker, a 9-byte count or scalar and an 8-byte offset.
    Output out(qsizetype(
        8 + m_objects.size() * 26 + size_t(m_payload.size()) + m_refs.size() * size_t(refSize) + 32));
    out.bytes("bplist00", 8);
    std::vector<quint64> offsets;
    offsets.reserve(m_objects.size());
    for (const Object &object : m_objects) {
        // The offset is taken before the marker is written, because the table must point at the
        // marker.
        offsets.push_back(out.size());
        switch (object.kind) {
        case Kind::Bool:
            out.byte(object.bits ? 0x09 : 0x08);
            break;
        case Kind::Integer: {
            // Narrow integers are read back as unsigned, so a negative number needs all 8 bytes:
            // 255 becomes 0x10 0xff, while -1 becomes 0x13 and eight 0xff bytes.
            const int width = qint64(object.bits) < 0 ? 8 : widthFor(object.bits);
            out.byte(uchar(0x10 | log2Width(width)));
            out.bigEndian(object.bits, width);
            break;
        }
        case Kind::Real:
            out.byte(0x23);
            out.bigEndian(object.bits, 8);
            break;
        case Kind::Date:
            out.byte(0x33);
            out.bigEndian(object.bits, 8);
            break;
        case Kind::Uid: {
            const int width = widthFor(object.bits);
            // The nibble holds the width less one, unlike the power of two in integer markers: a
            // 2-byte UID has the marker 0x81.
            out.byte(uchar(0x80 | (width - 1)));
            out.bigEndian(object.bits, width);
            break;
        }
        case Kind::Ascii:
        case Kind::Utf16:
        case Kind::Data: {
            const unsigned char kind = object.kind == Kind::Ascii ? 0x5
                : object.kind == Kind::Utf16                      ? 0x6
                                                                  : 0x4;
            // The marker counts UTF-16 units while the copy below counts bytes, so four payload
            // bytes are announced as 2.
            out.marker(kind, quint64(object.kind == Kind::Utf16 ? object.count / 2 : object.count));
            out.bytes(m_payload.constData() + object.start, object.count);
            break;
        }
        case Kind::Array:
        case Kind::Dictionary: {
            const bool dict = object.kind == Kind::Dictionary;
            out.marker(dict ? 0xD : 0xA, quint64(dict ? object.count / 2 : object.count));
            for (qsizetype i = 0; i < object.count; ++i)
                out.bigEndian(quint64(m_refs[size_t(object.start + i)]), refSize);
            break;
        }
        }
    }
    const quint64 tableOffset = out.size();
    // Offsets rise in writing order, so the last is the largest and decides the width of the whole
    // table. A last offset of 300 gives 2 bytes per entry.
    const int offsetSize = widthFor(offsets.empty() ? 0 : offsets.back());
    for (quint64 offset : offsets)
        out.bigEndian(offset, offsetSize);
    // The trailer must be exactly 32 bytes, as a reader finds it from the end: 6 zero bytes, 2
    // sizes and three 8-byte numbers.
    out.bytes("\0\0\0\0\0\0", 6);
    out.byte(uchar(offsetSize));
    out.byte(uchar(refSize));
    out.bigEndian(quint64(m_objects.size()), 8);
    // top is written as given, so it must be an index that one of the add methods returned.
    out.bigEndian(quint64(top), 8);
    out.bigEndian(tableOffset, 8);
    return out.take();
}
