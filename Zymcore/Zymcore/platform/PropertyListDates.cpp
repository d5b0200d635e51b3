// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PropertyListDates.h"

#include <QDate>
#include <QSet>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr uchar kDateMarker = 0x33;
constexpr int kTrailerSize = 32;

quint64 readBigEndian(const uchar *p, int count)
{
    quint64 v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 8) | p[i];
    return v;
}

void writeBigEndian(uchar *p, quint64 v)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = uchar(v & 0xff);
        v >>= 8;
    }
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The object table of a binary property list: where each object starts, and how references are
// written. Every number is checked against the size of the bytes, so nothing read through it can
// point outside them.
struct BinaryLayout {
    const uchar *bytes = nullptr;
    quint64 tableOffset = 0; // objects lie in [8, tableOffset)
    int refSize = 0;
    quint64 top = 0;
    std::vector<quint64> offsets;

    bool parse(const QByteArray &data, QString *error)
    {
        const quint64 size = quint64(data.size());
        if (size < 8 + kTrailerSize || std::memcmp(data.constData(), "bplist00", 8) != 0)
            return fail(error, QStringLiteral("The binary property list is truncated."));
        bytes = reinterpret_cast<const uchar *>(data.constData());
        const uchar *trailer = bytes + size - kTrailerSize;
        const int offsetSize = trailer[6];
        refSize = trailer[7];
        const quint64 count = readBigEndian(trailer + 8, 8);
        top = readBigEndian(trailer + 16, 8);
        tableOffset = readBigEndian(trailer + 24, 8);
        const quint64 tableEnd = size - kTrailerSize;
        if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8)
            return fail(error, QStringLiteral("The binary property list has invalid integer sizes."));
        if (count == 0 || top >= count)
            return fail(error, QStringLiteral("The binary property list has an invalid object count."));
        if (tableOffset < 8 || tableOffset > tableEnd || count > (tableEnd - tableOffset) / quint64(offsetSize))
            return fail(error, QStringLiteral("The binary property list's offset table lies outside the data."));
        offsets.resize(count);
        for (quint64 i = 0; i < count; ++i) {
            offsets[i] = readBigEndian(bytes + tableOffset + i * quint64(offsetSize), offsetSize);
            if (offsets[i] < 8 || offsets[i] >= tableOffset)
                return fail(error, QStringLiteral("The binary property list has an object outside the data."));
        }
        return true;
    }

    // The references held by a container object (arrays, sets, dictionaries keys then values);
    // none for other objects.
    bool references(quint64 object, quint64 *first, quint64 *count, QString *error) const
    {
        const quint64 offset = offsets[object];
        const uchar marker = bytes[offset];
        const int kind = marker >> 4;
        *count = 0;
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD)
            return true;
        quint64 n = marker & 0x0f;
        quint64 pos = offset + 1;
        if (n == 0x0f) {
            if (pos >= tableOffset || (bytes[pos] >> 4) != 0x1 || (bytes[pos] & 0x0f) > 3)
                return fail(error, QStringLiteral("The binary property list has an invalid container size."));
            const int width = 1 << (bytes[pos] & 0x0f);
            if (pos + 1 + quint64(width) > tableOffset)
                return fail(error, QStringLiteral("The binary property list is truncated."));
            n = readBigEndian(bytes + pos + 1, width);
            pos += 1 + quint64(width);
        }
        const quint64 perEntry = kind == 0xD ? 2 : 1;
        if (n > (tableOffset - pos) / quint64(refSize) / perEntry)
            return fail(error, QStringLiteral("The binary property list has a container larger than the data."));
        *first = pos;
        *count = n * perEntry;
        return true;
    }

    quint64 reference(quint64 first, quint64 index) const
    {
        return readBigEndian(bytes + first + index * quint64(refSize), refSize);
    }
};

} // namespace

PropertyListDates::PropertyListDates(int maxDepth, qint64 maxExpandedValues)
    : m_maxDepth(maxDepth), m_maxExpandedValues(maxExpandedValues)
{
}

bool PropertyListDates::prepareBinary(QByteArray &bytes, QString *error)
{
    BinaryLayout layout;
    if (!layout.parse(bytes, error))
        return false;
    const quint64 count = layout.offsets.size();

    // Walk the object graph from the top without recursion: a reference back to an object still
    // being walked is a cycle; every object is finished once, with its height and the number of
    // values libplist would make of it (it copies a shared object at every reference).
    enum : uchar { Unseen, Active, Done };
    std::vector<uchar> state(count, Unseen);
    std::vector<int> height(count, 0);
    std::vector<qint64> expanded(count, 0);
    struct Frame {
        quint64 object, first, refs, next;
    };
    std::vector<Frame> stack;
    auto push = [&](quint64 object) {
        Frame frame{object, 0, 0, 0};
        if (!layout.references(object, &frame.first, &frame.refs, error))
            return false;
        state[object] = Active;
        stack.push_back(frame);
        return true;
    };
    if (!push(layout.top))
        return false;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next < frame.refs) {
            const quint64 child = layout.reference(frame.first, frame.next++);
            if (child >= count)
                return fail(error, QStringLiteral("The binary property list refers to a missing object."));
            if (state[child] == Active)
                return fail(error, QStringLiteral("The binary property list contains a cycle."));
            if (state[child] == Unseen) {
                if (int(stack.size()) > m_maxDepth)
                    return fail(error, QStringLiteral("The property list is nested too deeply."));
                if (!push(child))
                    return false;
            }
            continue;
        }
        int h = 0;
        qint64 total = 1;
        for (quint64 i = 0; i < frame.refs; ++i) {
            const quint64 child = layout.reference(frame.first, i);
            h = std::max(h, height[child]);
            total = std::min(total + expanded[child], m_maxExpandedValues + 1);
        }
        height[frame.object] = h + 1;
        expanded[frame.object] = total;
        if (h + 1 > m_maxDepth + 1)
            return fail(error, QStringLiteral("The property list is nested too deeply."));
        if (total > m_maxExpandedValues)
            return fail(error, QStringLiteral("The property list holds too many values."));
        state[frame.object] = Done;
        stack.pop_back();
    }

    uchar *data = reinterpret_cast<uchar *>(bytes.data());
    QSet<quint64> patched;
    for (quint64 offset : layout.offsets) {
        if (data[offset] != kDateMarker || patched.contains(offset))
            continue;
        if (offset + 9 > layout.tableOffset)
            return fail(error, QStringLiteral("The binary property list is truncated."));
        const double date = std::bit_cast<double>(readBigEndian(data + offset + 1, 8));
        writeBigEndian(data + offset + 1, std::bit_cast<quint64>(double(placeholderFor(date))));
        patched.insert(offset);
    }
    return true;
}

bool PropertyListDates::finishBinary(QByteArray &bytes, QString *error)
{
    BinaryLayout layout;
    if (!layout.parse(bytes, error))
        return false;
    uchar *data = reinterpret_cast<uchar *>(bytes.data());
    QSet<quint64> patched;
    for (quint64 offset : layout.offsets) {
        if (data[offset] != kDateMarker || patched.contains(offset) || offset + 9 > layout.tableOffset)
            continue;
        const double placeholder = std::bit_cast<double>(readBigEndian(data + offset + 1, 8));
        const double date = dateFor(qint64(placeholder));
        if (std::isnan(date) && !std::isnan(placeholder))
            return fail(error, QStringLiteral("A date could not be written."));
        writeBigEndian(data + offset + 1, std::bit_cast<quint64>(date));
        patched.insert(offset);
    }
    return true;
}

int PropertyListDates::placeholderFor(double secondsSince2001)
{
    const quint64 bits = std::bit_cast<quint64>(secondsSince2001);
    auto it = m_indexByBits.constFind(bits);
    if (it != m_indexByBits.constEnd())
        return it.value();
    const int index = int(m_dates.size());
    m_dates.push_back(secondsSince2001);
    m_indexByBits.insert(bits, index);
    return index;
}

double PropertyListDates::dateFor(qint64 placeholder) const
{
    if (placeholder < 0 || quint64(placeholder) >= m_dates.size())
        return std::nan("");
    return m_dates[size_t(placeholder)];
}

bool PropertyListDates::prepareXml(QByteArray &bytes, QString *error)
{
    QByteArray out;
    if (!scanXml(bytes, out, true, error))
        return false;
    bytes = out;
    return true;
}

bool PropertyListDates::finishXml(QByteArray &bytes, QString *error)
{
    QByteArray out;
    if (!scanXml(bytes, out, false, error))
        return false;
    bytes = out;
    return true;
}

// Walks the tags of an XML property list (skipping comments, CDATA sections and processing
// instructions, where a "<date>" is only text), counts container nesting and replaces the text of
// every <date> element: real dates by placeholders when reading, placeholders by real dates when
// finishing libplist's output.
bool PropertyListDates::scanXml(const QByteArray &in, QByteArray &out, bool reading, QString *error)
{
    const std::string_view s(in.constData(), size_t(in.size()));
    out.clear();
    out.reserve(in.size() + 64);
    size_t pos = 0;
    size_t copied = 0;
    int depth = 0;
    auto skipTo = [&](size_t from, std::string_view end) {
        const size_t found = s.find(end, from);
        return found == std::string_view::npos ? s.size() : found + end.size();
    };
    while (true) {
        const size_t lt = s.find('<', pos);
        if (lt == std::string_view::npos)
            break;
        const std::string_view rest = s.substr(lt);
        if (rest.starts_with("<!--")) {
            pos = skipTo(lt + 4, "-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            pos = skipTo(lt + 9, "]]>");
            continue;
        }
        if (rest.starts_with("<?")) {
            pos = skipTo(lt + 2, "?>");
            continue;
        }
        const size_t gt = s.find('>', lt);
        if (gt == std::string_view::npos)
            break;
        std::string_view tag = s.substr(lt + 1, gt - lt - 1);
        const bool closing = tag.starts_with('/');
        const bool selfClosing = tag.ends_with('/');
        if (closing)
            tag.remove_prefix(1);
        tag = tag.substr(0, std::min(tag.size(), tag.find_first_of(" \t\r\n/")));
        pos = gt + 1;
        if (tag == "array" || tag == "dict") {
            if (closing)
                --depth;
            else if (!selfClosing && ++depth > m_maxDepth)
                return fail(error, QStringLiteral("The property list is nested too deeply."));
            continue;
        }
        if (tag != "date" || closing)
            continue;
        if (selfClosing)
            return fail(error, QStringLiteral("The property list holds an empty date."));
        const size_t end = s.find("</date", pos);
        if (end == std::string_view::npos)
            return fail(error, QStringLiteral("The property list holds an unterminated date."));
        const QByteArray text = QByteArray(s.data() + pos, qsizetype(end - pos)).trimmed();
        double seconds = 0;
        if (!parseXmlDate(text, &seconds))
            return fail(error, QStringLiteral("The property list holds an invalid date \"%1\".")
                                   .arg(QString::fromUtf8(text.left(40))));
        double replacement = 0;
        if (reading) {
            replacement = placeholderFor(seconds);
        } else {
            replacement = dateFor(qint64(seconds));
            if (std::isnan(replacement))
                return fail(error, QStringLiteral("A date could not be written."));
        }
        out.append(s.data() + copied, qsizetype(pos - copied));
        out.append(formatXmlDate(replacement));
        copied = end;
        pos = end;
    }
    out.append(s.data() + copied, qsizetype(s.size() - copied));
    return true;
}

bool PropertyListDates::parseXmlDate(const QByteArray &text, double *secondsSince2001)
{
    int pos = 0;
    auto number = [&](int width, int *value) {
        if (pos + width > text.size())
            return false;
        int v = 0;
        for (int i = 0; i < width; ++i) {
            const char c = text[pos + i];
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        pos += width;
        *value = v;
        return true;
    };
    auto next = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (!number(4, &year))
        return false;
    if (next('-') && number(2, &month) && next('-') && number(2, &day) && next('T') && number(2, &hour)
        && next(':') && number(2, &minute) && next(':'))
        number(2, &second);
    next('Z');
    if (pos != text.size())
        return false;
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 60)
        return false;
    const qint64 days = date.toJulianDay() - QDate(2001, 1, 1).toJulianDay();
    *secondsSince2001 = double(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
    return true;
}

QByteArray PropertyListDates::formatXmlDate(double secondsSince2001)
{
    const qint64 first = QDate(1, 1, 1).toJulianDay();
    const qint64 last = QDate(9999, 12, 31).toJulianDay();
    const qint64 reference = QDate(2001, 1, 1).toJulianDay();
    double whole = std::isfinite(secondsSince2001) ? std::floor(secondsSince2001) : 0;
    whole = std::clamp(whole, double(first - reference) * 86400.0, double(last - reference + 1) * 86400.0 - 1);
    const qint64 total = qint64(whole);
    qint64 days = total / 86400;
    qint64 rest = total % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const QDate date = QDate::fromJulianDay(reference + days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(),
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return QByteArray(text);
}
