// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BinaryPropertyListReader.h"

#include "platform/PropertyList.h"

#include <bit>
#include <cstring>

namespace
{

// Turns the bytes of a binary property list into a table of objects addressed by index, then
// answers questions about each object straight from the bytes. open() reads the trailer, sizes the
// table and either parses every object and walks the graph from the top, or leaves each entry
// unchecked until an accessor first reaches it. Containers hold only the position and number of
// their references, so element(), key() and value() compute a position and read the index stored
// there. toValue() builds a whole tree on top of these accessors. open() must have succeeded
// before any of them is called.
constexpr quint64 kTrailerSize = 32;

// Takes at most 8 bytes, as a longer run would push the leading ones out of the result. The bytes
// 0x01 0x02 give 1 << 8 | 2 = 258. It has no bounds check; callers make sure the bytes exist.
quint64 readBigEndian(const uchar *p, int count)
{
    quint64 v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 8) | p[i];
    return v;
}

bool fail(QString *error, const QString &message)
{
    // A caller may pass a null error when it needs no text. The constant false lets checks end
    // with "return fail(...)".
    if (error)
        *error = message;
    return false;
}

QString malformed(const char *what)
{
    return QStringLiteral("The binary property list is malformed: %1.").arg(QLatin1String(what));
}

} // namespace

bool BinaryPropertyListReader::open(const QByteArray &bytes, int maxDepth, qint64 maxValues, QString *error,
    Checks checks, qint64 maxRecordValues)
{
    // The member keeps the bytes alive, since m_data and every object's start refer to them. The
    // tables below are emptied first, so a failed open() leaves no objects from an earlier list.
    m_bytes = bytes;
    m_objects.clear();
    m_malformation.clear();
    m_strings.clear();
    m_stringDone.clear();
    const quint64 size = quint64(m_bytes.size());
    // The smallest size is 8 + 32 = 40 bytes. This must come before the trailer is located,
    // because size - kTrailerSize is unsigned and would wrap for shorter input.
    if (size < 8 + kTrailerSize || std::memcmp(m_bytes.constData(), "bplist00", 8) != 0)
        return fail(error, malformed("it is truncated"));
    m_data = reinterpret_cast<const uchar *>(m_bytes.constData());
    const uchar *trailer = m_data + size - kTrailerSize;
    // The first six trailer bytes are not read. Then come one byte each for the offset and
    // reference sizes, and three 8-byte numbers: object count, top object and table position.
    const int offsetSize = trailer[6];
    m_offsetSize = offsetSize;
    m_refSize = trailer[7];
    const quint64 count = readBigEndian(trailer + 8, 8);
    m_top = readBigEndian(trailer + 16, 8);
    m_tableOffset = readBigEndian(trailer + 24, 8);
    const quint64 tableEnd = size - kTrailerSize;
    if (offsetSize < 1 || offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
        return fail(error, malformed("invalid integer sizes"));
    if (count == 0 || m_top >= count)
        return fail(error, malformed("invalid object count"));
    // Dividing the room by the entry size avoids the overflow that count * offsetSize could have
    // with a huge count. With 10 bytes of room and 2-byte offsets, up to 5 objects pass.
    if (m_tableOffset < 8 || m_tableOffset > tableEnd
        || count > (tableEnd - m_tableOffset) / quint64(offsetSize))
        return fail(error, malformed("offset table outside the data"));
    // Each object takes at least its marker byte, so a count above the bytes between header and
    // table is refused before anything is allocated for it.
    if (count > quint64(maxValues) || count > m_tableOffset - 8)
        return fail(error, ValueBounds::tooManyValuesFor(maxValues));

    m_strings.resize(count);
    m_stringDone.assign(count, 0);
    // The placeholders have checked set to false, which sends at() to check() on first use. The
    // table has its full size already, because parseObject() compares references with
    // m_objects.size().
    if (checks == Checks::WhenReached) {
        m_objects.assign(count, Object { Kind::Null, 0, false, 0, 0 });
        return true;
    }
    // The full size is set before the first parse, so a container may refer to objects that come
    // later in the table.
    m_objects.resize(count);
    for (quint64 i = 0; i < count; ++i) {
        if (!parseObjectAt(i, m_objects[i], error))
            return false;
    }
    return checkGraph(maxDepth, maxValues, maxRecordValues, error);
}

bool BinaryPropertyListReader::parseObjectAt(quint64 index, Object &object, QString *error) const
{
    const quint64 offset
        = readBigEndian(m_data + m_tableOffset + index * quint64(m_offsetSize), m_offsetSize);
    // Objects live between the 8-byte header and the offset table. parseObject() relies on this,
    // as it reads the marker without a test of its own.
    if (offset < 8 || offset >= m_tableOffset)
        return fail(error, malformed("object outside the data"));
    return parseObject(offset, object, error);
}

// The first time an object is reached: a malformed one is kept as a null, which no reader takes
// for the container or text it expects, and the first fault is remembered.
const BinaryPropertyListReader::Object &BinaryPropertyListReader::check(quint64 index) const
{
    Object &object = m_objects[index];
    QString message;
    if (!parseObjectAt(index, object, &message)) {
        // Marking the failed object as checked keeps it from being parsed again at each access.
        // Its count of 0 makes loops over its elements end at once.
        object = Object { Kind::Null, 0, true, 0, 0 };
        if (m_malformation.isEmpty())
            m_malformation = message;
    }
    object.checked = true;
    return object;
}

// Reads one object's marker and extent and checks that all of it lies before the offset table;
// a container's references must name existing objects.
bool BinaryPropertyListReader::parseObject(quint64 offset, Object &object, QString *error) const
{
    const uchar marker = m_data[offset];
    const int low = marker & 0x0f;
    quint64 pos = offset + 1;
    // Comparing with the room left, not adding n to pos, cannot overflow. pos never passes
    // m_tableOffset, since every step forward is tested first, so the subtraction does not wrap.
    auto fits = [&](quint64 n) { return n <= m_tableOffset - pos; };
    // Reads a count and leaves pos at the first payload byte. A low nibble below 15 is the count
    // itself; 15 means an integer object follows. For 0x5F 0x10 0x14, the byte 0x10 gives a width
    // of 1 << 0 = 1, the count is 0x14 = 20, and pos moves on by two.
    auto readCount = [&](quint64 *n) {
        *n = quint64(low);
        if (low != 0x0f)
            return true;
        if (!fits(1) || (m_data[pos] >> 4) != 0x1 || (m_data[pos] & 0x0f) > 3)
            return false;
        const int width = 1 << (m_data[pos] & 0x0f);
        ++pos;
        if (!fits(quint64(width)))
            return false;
        *n = readBigEndian(m_data + pos, width);
        pos += quint64(width);
        return true;
    };
    // Scalars keep this start, the byte after the marker. Kinds with a count set it again, because
    // readCount() may have moved pos.
    object = Object { Kind::Null, 0, true, pos, 0 };
    quint64 n = 0;
    switch (marker >> 4) {
    case 0x0:
        if (low == 0x0)
            return true;
        if (low == 0x8 || low == 0x9) {
            object.kind = Kind::Bool;
            // A Bool has no payload, so width holds the truth value itself: 1 for marker 0x09, 0
            // for 0x08.
            object.width = low == 0x9;
            return true;
        }
        break;
    case 0x1:
        // The nibble is a power of two: 0 to 4 stand for 1, 2, 4, 8 and 16 bytes.
        if (low > 4 || !fits(quint64(1) << low))
            break;
        object.kind = Kind::Integer;
        object.width = uchar(1 << low);
        return true;
    case 0x2:
        if ((low != 2 && low != 3) || !fits(quint64(1) << low))
            break;
        object.kind = Kind::Real;
        object.width = uchar(1 << low);
        return true;
    case 0x3:
        if (low != 3 || !fits(8))
            break;
        object.kind = Kind::Date;
        object.width = 8;
        return true;
    case 0x4:
    case 0x5:
    case 0x7:
        if (!readCount(&n) || !fits(n))
            break;
        object.kind = (marker >> 4) == 0x4 ? Kind::Data : Kind::String;
        // Width 1 marks one-byte text (0x5) and 0 marks UTF-8 (0x7), which string() uses to choose
        // the decoding. For UTF-8 the count is in bytes, not characters.
        object.width = (marker >> 4) == 0x5 ? 1 : 0;
        object.start = pos;
        object.count = n;
        return true;
    case 0x6:
        // The count is in two-byte units, so the room is halved instead of doubling n, which could
        // overflow.
        if (!readCount(&n) || n > (m_tableOffset - pos) / 2)
            break;
        object.kind = Kind::String;
        object.width = 2;
        object.start = pos;
        object.count = n;
        return true;
    case 0x8:
        if (low > 7 || !fits(quint64(low) + 1))
            break;
        object.kind = Kind::Uid;
        object.width = uchar(low + 1);
        return true;
    // Markers 0xB and 0xC have the same layout as an array and are read as one.
    case 0xA:
    case 0xB:
    case 0xC:
    case 0xD: {
        const bool dict = (marker >> 4) == 0xD;
        // A dictionary entry needs two references. With 10 bytes left and 2-byte references, 10 /
        // 2 / 2 allows 2 entries, where an array may have 5 elements.
        if (!readCount(&n) || n > (m_tableOffset - pos) / quint64(m_refSize) / (dict ? 2 : 1))
            return fail(error, malformed("a container larger than the data"));
        object.kind = dict ? Kind::Dictionary : Kind::Array;
        object.start = pos;
        object.count = n;
        const quint64 refs = dict ? 2 * n : n;
        for (quint64 i = 0; i < refs; ++i) {
            if (reference(pos + i * quint64(m_refSize)) >= m_objects.size())
                return fail(error, malformed("a reference to a missing object"));
        }
        return true;
    }
    default:
        break;
    }
    return fail(error, malformed("an object of unknown kind or truncated"));
}

// Walks the graph from the top without recursion: a reference back to an object still being
// walked is a cycle; each object is finished once with its height and the number of values it
// expands to (a shared object counts at every reference).
bool BinaryPropertyListReader::checkGraph(
    int maxDepth, qint64 maxValues, qint64 maxRecordValues, QString *error) const
{
    // Active means the object is on the stack now, so it is an ancestor of the one being walked.
    // Done objects have final heights and totals and are not walked again, which keeps the work in
    // line with the number of references.
    enum : uchar { Unseen, Active, Done };
    const quint64 count = m_objects.size();
    std::vector<uchar> state(count, Unseen);
    std::vector<int> height(count, 0);
    std::vector<qint64> expanded(count, 0);
    struct Frame {
        quint64 object, refs, next;
    };
    auto refsOf = [&](quint64 object) {
        const Object &o = m_objects[object];
        return o.kind == Kind::Array ? o.count : o.kind == Kind::Dictionary ? 2 * o.count : 0;
    };
    auto child = [&](quint64 object, quint64 index) {
        return reference(m_objects[object].start + index * quint64(m_refSize));
    };
    std::vector<Frame> stack { { m_top, refsOf(m_top), 0 } };
    state[m_top] = Active;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next < frame.refs) {
            // next is advanced before any push, because push_back() may move the frames and leave
            // this reference dangling. The continue below fetches the frame afresh.
            const quint64 next = child(frame.object, frame.next++);
            if (state[next] == Active)
                return fail(error, malformed("a cycle"));
            if (state[next] == Unseen) {
                // The top alone makes a stack of 1, so maxDepth counts the levels below it. With
                // maxDepth 1, the top's children are pushed and their children are refused.
                if (int(stack.size()) > maxDepth)
                    return fail(error, QStringLiteral("The property list is nested too deeply."));
                state[next] = Active;
                stack.push_back({ next, refsOf(next), 0 });
            }
            continue;
        }
        // All children are Done by now, so their results can be combined. An object without
        // references gets height 1 and total 1.
        int h = 0;
        qint64 total = 1;
        for (quint64 i = 0; i < frame.refs; ++i) {
            const quint64 c = child(frame.object, i);
            h = std::max(h, height[c]);
            // An array holding one integer twice totals 1 + 1 + 1 = 3, and an array holding that
            // array twice totals 7. Such doubling grows exponentially, so the sum is capped just
            // above the limit, which still fails the test below.
            total = std::min(total + expanded[c], maxValues + 1);
        }
        // The stack test sees only the path by which an object was first reached. A shared object
        // may be referred to again from deeper down without being pushed, and the height catches
        // that longer path.
        if (h + 1 > maxDepth + 1)
            return fail(error, QStringLiteral("The property list is nested too deeply."));
        if (total > maxValues)
            return fail(error, ValueBounds::tooManyValuesFor(maxValues));
        height[frame.object] = h + 1;
        expanded[frame.object] = total;
        state[frame.object] = Done;
        stack.pop_back();
    }
    // A negative limit means records are not bounded.
    if (maxRecordValues < 0)
        return true;
    // For a dictionary the references include its keys. A text key has no references of its own,
    // so the inner loop passes over it.
    for (quint64 i = 0; i < refsOf(m_top); ++i) {
        const quint64 list = child(m_top, i);
        for (quint64 r = 0; r < refsOf(list); ++r)
            if (expanded[child(list, r)] > maxRecordValues)
                return fail(error, ValueBounds::tooManyRecordValues());
    }
    return true;
}

// Callers must pass a position inside a container's reference run, which parseObject() found to
// lie before the offset table.
quint64 BinaryPropertyListReader::reference(quint64 at) const
{
    // Nearly every list holds fewer than 65,536 objects: one or two bytes per reference.
    const uchar *p = m_data + at;
    switch (m_refSize) {
    case 1:
        return p[0];
    case 2:
        return quint64(p[0]) << 8 | p[1];
    default:
        return readBigEndian(p, m_refSize);
    }
}

bool BinaryPropertyListReader::boolean(quint64 object) const
{
    return at(object).width != 0;
}

qint64 BinaryPropertyListReader::integer(quint64 object) const
{
    const Object &o = at(object);
    if (o.width == 16) // 128-bit: the low 64 bits carry every value a value tree can hold
        return qint64(readBigEndian(m_data + o.start + 8, 8));
    // Shorter integers are read as unsigned, and only a full 8 bytes can give a negative number:
    // one byte 0xff is 255, eight of them are -1.
    return qint64(readBigEndian(m_data + o.start, o.width));
}

double BinaryPropertyListReader::real(quint64 object) const
{
    const Object &o = at(object);
    // Integers are converted by value; reading their bits as a double would give an unrelated
    // number.
    if (o.kind == Kind::Integer)
        return double(integer(object));
    if (o.width == 4)
        return double(std::bit_cast<float>(quint32(readBigEndian(m_data + o.start, 4))));
    return std::bit_cast<double>(readBigEndian(m_data + o.start, 8));
}

double BinaryPropertyListReader::date(quint64 object) const
{
    return std::bit_cast<double>(readBigEndian(m_data + at(object).start, 8));
}

quint64 BinaryPropertyListReader::uid(quint64 object) const
{
    return readBigEndian(m_data + at(object).start, at(object).width);
}

QByteArray BinaryPropertyListReader::data(quint64 object) const
{
    const Object &o = at(object);
    // This constructor copies the bytes, so the result stays valid after the reader is gone.
    return QByteArray(reinterpret_cast<const char *>(m_data + o.start), qsizetype(o.count));
}

QString BinaryPropertyListReader::string(quint64 object) const
{
    // The cache test comes first, so text used many times, such as a shared key, is decoded once
    // and then handed out as a shared QString.
    if (m_stringDone[object])
        return m_strings[object];
    const Object &o = at(object);
    const char *p = reinterpret_cast<const char *>(m_data + o.start);
    QString text;
    if (o.width == 1) {
        text = QString::fromLatin1(p, qsizetype(o.count));
    } else if (o.width == 2) {
        text.resize(qsizetype(o.count));
        QChar *out = text.data();
        // The uchar casts matter where char is signed, as a byte above 0x7f would otherwise spread
        // its sign bit over the other half. The bytes 0x20 0xAC give U+20AC.
        for (quint64 i = 0; i < o.count; ++i)
            out[i] = QChar(char16_t(uchar(p[2 * i]) << 8 | uchar(p[2 * i + 1])));
    } else {
        text = QString::fromUtf8(p, qsizetype(o.count));
    }
    m_strings[object] = text;
    m_stringDone[object] = 1;
    return text;
}

bool BinaryPropertyListReader::stringEquals(quint64 object, QLatin1String text) const
{
    const Object &o = at(object);
    // Equal counts keep the comparisons below inside both texts. Nothing is decoded or cached,
    // which makes key searches cheap.
    if (o.kind != Kind::String || o.count != quint64(text.size()))
        return false;
    const uchar *p = m_data + o.start;
    if (o.width != 2)
        return std::memcmp(p, text.data(), size_t(o.count)) == 0;
    // A Latin-1 character has a zero high byte in UTF-16, so "A" must be stored as 0x00 0x41.
    for (quint64 i = 0; i < o.count; ++i) {
        if (p[2 * i] != 0 || p[2 * i + 1] != uchar(text.data()[i]))
            return false;
    }
    return true;
}

quint64 BinaryPropertyListReader::element(quint64 array, quint64 index) const
{
    return reference(at(array).start + index * quint64(m_refSize));
}

quint64 BinaryPropertyListReader::key(quint64 dictionary, quint64 index) const
{
    return reference(at(dictionary).start + index * quint64(m_refSize));
}

quint64 BinaryPropertyListReader::value(quint64 dictionary, quint64 index) const
{
    // All keys are stored before all values. With 3 entries and 2-byte references, entry 1 has its
    // key at start + 2 and its value at start + (3 + 1) * 2 = start + 8.
    const Object &o = at(dictionary);
    return reference(o.start + (o.count + index) * quint64(m_refSize));
}

// Searches in stored order and returns the first match, so the cost grows with the number of
// entries.
quint64 BinaryPropertyListReader::lookup(quint64 dictionary, QLatin1String key) const
{
    for (quint64 i = 0; i < at(dictionary).count; ++i) {
        if (stringEquals(this->key(dictionary, i), key))
            return value(dictionary, i);
    }
    // The size is one past the last valid index. Callers must compare with it before using the
    // result, as at() does not test its index.
    return m_objects.size();
}

Value BinaryPropertyListReader::toValue(quint64 object, QString *error) const
{
    Value out;
    // A failure deep in the tree drops everything built so far, so the caller never gets a partial
    // tree.
    if (!toValue(object, 0, out, error))
        return Value();
    return out;
}

bool BinaryPropertyListReader::toValue(quint64 object, int depth, Value &out, QString *error) const
{
    switch (at(object).kind) {
    case Kind::Null:
        out = Value();
        return true;
    case Kind::Bool:
        out = Value(boolean(object));
        return true;
    case Kind::Integer:
        out = Value(static_cast<long long>(integer(object)));
        return true;
    case Kind::Real:
        out = Value(real(object));
        return true;
    case Kind::Date:
        out = Value::date(date(object));
        return true;
    case Kind::Data:
        out = Value(data(object));
        return true;
    case Kind::String:
        out = Value(string(object));
        return true;
    case Kind::Uid: {
        const quint64 number = uid(object);
        // PropertyList::uid() is given 32 bits, while a stored UID may have up to 8 bytes; a
        // larger number would lose its high part in the cast.
        if (number > 0xffffffffu)
            return fail(error, QStringLiteral("The property list holds an invalid UID."));
        out = PropertyList::uid(quint32(number));
        return true;
    }
    case Kind::Array: {
        out = Value::array();
        Value::Array &items = out.items();
        // The array gets its final size first, so each element is built in place and the
        // references passed down stay valid.
        items.resize(size_t(count(object)));
        for (quint64 i = 0; i < items.size(); ++i) {
            if (!toValue(element(object, i), depth + 1, items[i], error))
                return false;
        }
        return true;
    }
    case Kind::Dictionary: {
        out = Value::dictionary();
        Value::Map &map = out.map();
        for (quint64 i = 0; i < count(object); ++i) {
            const quint64 k = key(object, i);
            // The kind is tested before string(), which decodes whatever bytes the object has
            // without looking at its kind.
            if (at(k).kind != Kind::String)
                return fail(
                    error, QStringLiteral("The property list holds a dictionary key that is not text."));
            // Keys usually come sorted (this writer and the platform's sort them): the end is the
            // hint. The value is read in place; a repeated key keeps the last value.
            auto entry = map.try_emplace(map.end(), string(k));
            if (!toValue(value(object, i), depth + 1, entry->second, error))
                return false;
        }
        return true;
    }
    }
    return false;
}
