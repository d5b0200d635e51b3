// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// Assembles a binary property list from raw object bytes, so tests can build the hostile
// layouts (cycles, shared-object bombs, absurd nesting) that no honest writer produces.
// References inside the objects are written by the test with the given reference size.
namespace BinaryPlistBuilder
{

inline QByteArray bigEndian(quint64 value, int width)
{
    QByteArray out(width, '\0');
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char(value & 0xff);
        value >>= 8;
    }
    return out;
}

inline QByteArray build(const QList<QByteArray> &objects, quint64 top = 0, int refSize = 1)
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(quint64(out.size()));
        out += object;
    }
    const quint64 tableOffset = quint64(out.size());
    for (quint64 offset : offsets)
        out += bigEndian(offset, 4);
    out += QByteArray(6, '\0');
    out += char(4);
    out += char(refSize);
    out += bigEndian(quint64(objects.size()), 8);
    out += bigEndian(top, 8);
    out += bigEndian(tableOffset, 8);
    return out;
}

// An array object holding the given references.
inline QByteArray array(const QList<quint64> &refs, int refSize = 1)
{
    QByteArray out;
    if (refs.size() < 15)
        out += char(0xA0 | refs.size());
    else
        out += char(0xAF) + QByteArray(1, char(0x12)) + bigEndian(quint64(refs.size()), 4);
    for (quint64 ref : refs)
        out += bigEndian(ref, refSize);
    return out;
}

} // namespace BinaryPlistBuilder
