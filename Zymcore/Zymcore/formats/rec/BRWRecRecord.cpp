// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rec/BRWRecRecord.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

using BRWRecLayout::Type;

namespace
{

// Mac Roman bytes 128 to 255.
constexpr char16_t kMacRoman[128] = {
    0x00C4,
    0x00C5,
    0x00C7,
    0x00C9,
    0x00D1,
    0x00D6,
    0x00DC,
    0x00E1,
    0x00E0,
    0x00E2,
    0x00E4,
    0x00E3,
    0x00E5,
    0x00E7,
    0x00E9,
    0x00E8,
    0x00EA,
    0x00EB,
    0x00ED,
    0x00EC,
    0x00EE,
    0x00EF,
    0x00F1,
    0x00F3,
    0x00F2,
    0x00F4,
    0x00F6,
    0x00F5,
    0x00FA,
    0x00F9,
    0x00FB,
    0x00FC,
    0x2020,
    0x00B0,
    0x00A2,
    0x00A3,
    0x00A7,
    0x2022,
    0x00B6,
    0x00DF,
    0x00AE,
    0x00A9,
    0x2122,
    0x00B4,
    0x00A8,
    0x2260,
    0x00C6,
    0x00D8,
    0x221E,
    0x00B1,
    0x2264,
    0x2265,
    0x00A5,
    0x00B5,
    0x2202,
    0x2211,
    0x220F,
    0x03C0,
    0x222B,
    0x00AA,
    0x00BA,
    0x03A9,
    0x00E6,
    0x00F8,
    0x00BF,
    0x00A1,
    0x00AC,
    0x221A,
    0x0192,
    0x2248,
    0x2206,
    0x00AB,
    0x00BB,
    0x2026,
    0x00A0,
    0x00C0,
    0x00C3,
    0x00D5,
    0x0152,
    0x0153,
    0x2013,
    0x2014,
    0x201C,
    0x201D,
    0x2018,
    0x2019,
    0x00F7,
    0x25CA,
    0x00FF,
    0x0178,
    0x2044,
    0x20AC,
    0x2039,
    0x203A,
    0xFB01,
    0xFB02,
    0x2021,
    0x00B7,
    0x201A,
    0x201E,
    0x2030,
    0x00C2,
    0x00CA,
    0x00C1,
    0x00CB,
    0x00C8,
    0x00CD,
    0x00CE,
    0x00CF,
    0x00CC,
    0x00D3,
    0x00D4,
    0xF8FF,
    0x00D2,
    0x00DA,
    0x00DB,
    0x00D9,
    0x0131,
    0x02C6,
    0x02DC,
    0x00AF,
    0x02D8,
    0x02D9,
    0x02DA,
    0x00B8,
    0x02DD,
    0x02DB,
    0x02C7,
};

// ASCII maps to itself; any other character is looked up in the table and its index is added to
// 0x80. For example é (U+00E9) sits at index 14 and gives byte 0x8E. A character stored as a
// surrogate pair counts as two QChars, so it comes out as two question marks.
char macRoman(QChar c)
{
    if (c.unicode() < 0x80)
        return char(c.unicode());
    for (int i = 0; i < 128; ++i)
        if (kMacRoman[i] == c.unicode())
            return char(0x80 + i);
    return '?';
}

// Used with unsigned T, so a negative value becomes its two's complement bits: -5 as uint16_t is
// 0xFFFB, which number() reads back from an S16 field as -5. Too large a value loses its high
// bits: 70000 becomes 4464.
template <typename T> T wrapped(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(value);
    // Wrap through 64 bits so out-of-range values keep their low bits instead of being undefined.
    if (std::fabs(truncated) >= 9.2e18)
        return 0;
    return T(static_cast<uint64_t>(static_cast<int64_t>(truncated)));
}

} // namespace

// Shared bounds check behind the reads and writes of this class. A field that ends exactly at the
// end of the bytes is accepted; one byte more gives null.
const char *BRWRecRecord::at(const Field &field) const
{
    if (!m_bytes || m_base < 0 || field.offset < 0)
        return nullptr;
    const qint64 start = m_base + field.offset;
    if (start + field.width > m_bytes->size())
        return nullptr;
    return m_bytes->constData() + start;
}

bool BRWRecRecord::contains(const Field &field) const
{
    return at(field) != nullptr;
}

// A number field needs no terminator, so for it this is the same test as contains().
bool BRWRecRecord::terminated(const Field &field) const
{
    const char *bytes = at(field);
    return bytes && (field.type != Type::Text || std::memchr(bytes, 0, size_t(field.width)) != nullptr);
}

std::optional<QString> BRWRecRecord::text(const Field &field) const
{
    const char *bytes = at(field);
    if (!bytes || field.type != Type::Text)
        return std::nullopt;
    // The search stops at the field's width, so an unterminated text is refused instead of running
    // on into the next field.
    const void *end = std::memchr(bytes, 0, size_t(field.width));
    if (!end)
        return std::nullopt;
    // Mac Roman, as the writer encodes: a name's accented letters come back.
    const qsizetype length = static_cast<const char *>(end) - bytes;
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        // The cast to unsigned matters: where char is signed, byte 0x8E would be negative, pass
        // the test below 0x80 and miss the table. After it, c - 0x80 lies between 0 and 127.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        text[i] = c < 0x80 ? QChar(c) : QChar(kMacRoman[c - 0x80]);
    }
    return text;
}

std::optional<double> BRWRecRecord::number(const Field &field) const
{
    const char *bytes = at(field);
    if (!bytes)
        return std::nullopt;
    switch (field.type) {
    case Type::U8:
        return double(static_cast<unsigned char>(bytes[0]));
    case Type::S8:
        return double(static_cast<signed char>(bytes[0]));
    case Type::S16:
        return double(qFromLittleEndian<qint16>(bytes));
    case Type::U32:
        return double(qFromLittleEndian<quint32>(bytes));
    case Type::S32:
        return double(qFromLittleEndian<qint32>(bytes));
    case Type::F32:
        return double(qFromLittleEndian<float>(bytes));
    case Type::Text:
        break;
    }
    return std::nullopt;
}

void BRWRecRecord::setText(const Field &field, const QString &value)
{
    if (!at(field) || field.type != Type::Text)
        return;
    // The pointer is taken through data() and not from at(), because data() detaches a shared
    // QByteArray before it is written to.
    char *bytes = m_bytes->data() + m_base + field.offset;
    // Clearing the whole field first removes the rest of a longer earlier text and supplies the
    // terminating zero, since the loop writes at most width - 1 bytes.
    std::memset(bytes, 0, size_t(field.width));
    const int room = field.width - 1;
    for (int i = 0; i < value.size() && i < room; ++i) {
        const char c = macRoman(value[i]);
        // A zero character inside the value would end the text for a reader anyway, so nothing is
        // written after it.
        if (c == '\0')
            break;
        bytes[i] = c;
    }
}

QString BRWRecRecord::charactersMacRomanLacks(const QString &text)
{
    QString lacking;
    // macRoman() returns "?" both for a real question mark and for a character it can't encode, so
    // the real one is excluded first.
    for (const QChar c : text)
        if (c != QLatin1Char('?') && macRoman(c) == '?' && !lacking.contains(c))
            lacking += c;
    return lacking;
}

void BRWRecRecord::setNumber(const Field &field, double value)
{
    if (!at(field))
        return;
    char *bytes = m_bytes->data() + m_base + field.offset;
    switch (field.type) {
    case Type::U8:
    // Signed and unsigned fields of one width share a branch, because the wrapped bits are the
    // same for both.
    case Type::S8:
        bytes[0] = char(wrapped<uint8_t>(value));
        break;
    case Type::S16:
        qToLittleEndian<quint16>(wrapped<uint16_t>(value), bytes);
        break;
    case Type::U32:
    case Type::S32:
        qToLittleEndian<quint32>(wrapped<uint32_t>(value), bytes);
        break;
    case Type::F32:
        // The limit lies just under the largest float; converting a double beyond the float range
        // is undefined, so such a value writes 0.
        qToLittleEndian<float>(
            std::isfinite(value) && std::fabs(value) <= 3.4e38 ? float(value) : 0.0f, bytes);
        break;
    case Type::Text:
        break;
    }
}
