// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// Writes binary property lists ("bplist00"), the form the handheld and the platform's archiver
// use. libplist 2.2 writes them too, but through its node tree, 32-bit dates and a dictionary
// insert that searches every key: too slow for archiving a recipe at every edit, and lossy for
// dates. This writer works from an object table: callers (PropertyList for value trees, the keyed
// archiver for its "$objects") add objects and get their index back; children are added before
// the container that refers to them. Equal scalars are stored once.
//
// Layout as the platform writes it: integers in 1, 2 or 4 unsigned bytes when they fit, else
// 8 signed; reals and dates as 8-byte doubles (dates in seconds since 2001); text as ASCII
// when it is, else UTF-16 big-endian; UIDs in 1, 2 or 4 bytes.
class BinaryPropertyListWriter
{
public:
    int addBool(bool value);
    int addInteger(qint64 value);
    int addReal(double value);
    int addDate(double secondsSince2001);
    int addString(const QString &text);
    int addData(const QByteArray &bytes);
    int addUid(quint32 value);
    int addArray(const std::vector<int> &refs);
    int addDictionary(const std::vector<int> &keys, const std::vector<int> &values);

    // Sizes the tables for about this many objects, so that they are not grown (and the string
    // table rehashed) again and again while a large tree is added.
    void reserve(qsizetype objects);
    // The number of values in a tree (each scalar, array and dictionary counts one), counted no
    // deeper than maxDepth and no further than limit: a tree may hold itself, or one container
    // many times over.
    static qsizetype countValues(const Value &value, int maxDepth, qsizetype limit = 1 << 16);

    // A value tree (UIDs in their {"CF$UID": n} form); -1 and a message for a null outside a
    // dictionary or nesting deeper than maxDepth. Null dictionary entries are left out.
    int addValue(const Value &value, int maxDepth, QString *error);

    // The values a reader counts in the list when each container added is referred to once (as
    // in a keyed archive): the top and every reference.
    qint64 expandedValues() const { return 1 + qint64(m_refs.size()); }

    // The finished bytes with the given object at the top.
    QByteArray finish(int top) const;

private:
    enum class Kind : unsigned char { Bool, Integer, Real, Date, Ascii, Utf16, Data, Uid, Array, Dictionary };
    struct Object {
        Kind kind;
        quint64 bits; // the value of scalars
        qsizetype start; // payload bytes in m_payload, or first ref in m_refs
        qsizetype count; // payload length in bytes, or number of refs
    };

    int add(Kind kind, quint64 bits, qsizetype start = 0, qsizetype count = 0);
    int addValue(const Value &value, int depth, int maxDepth, QString *error);

    std::vector<Object> m_objects;
    QByteArray m_payload;
    std::vector<int> m_refs;
    QHash<quint64, int> m_integers;
    QHash<quint64, int> m_reals;
    QHash<quint64, int> m_dates;
    std::vector<int> m_uids; // object of each small UID value, -1 when none yet
    QHash<quint64, int> m_largeUids;
    QHash<QString, int> m_strings;
    QHash<QByteArray, int> m_data;
    int m_bools[2] = { -1, -1 };
};
