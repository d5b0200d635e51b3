// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <vector>

// Reads binary property lists ("bplist00") as an object table, for PropertyList (whole value
// trees) and for the keyed unarchiver (which walks an archive's objects without building an
// intermediate tree). The bytes may come from a sync peer: open() checks everything before any
// object is read (trailer, offsets, every object's extent, every reference, cycles, nesting
// depth, and how many values the shared objects would expand to), so the accessors below cannot
// reach outside the bytes. Accessors expect an index below objectCount() and the right kind.
class BinaryPropertyListReader {
public:
    enum class Kind : unsigned char { Null, Bool, Integer, Real, Date, Data, String, Uid, Array, Dictionary };

    bool open(const QByteArray &bytes, int maxDepth, qint64 maxValues, QString *error);

    quint64 objectCount() const { return m_objects.size(); }
    quint64 top() const { return m_top; }
    Kind kind(quint64 object) const { return m_objects[object].kind; }

    bool boolean(quint64 object) const;
    qint64 integer(quint64 object) const;
    // Reals and integers alike.
    double real(quint64 object) const;
    double date(quint64 object) const;
    quint64 uid(quint64 object) const
    {
        quint64 v = 0;
        for (int i = 0; i < m_objects[object].width; ++i)
            v = (v << 8) | m_data[m_objects[object].start + quint64(i)];
        return v;
    }
    QByteArray data(quint64 object) const;
    QString string(quint64 object) const;
    bool stringEquals(quint64 object, QLatin1String text) const;

    // Elements of an array, entries of a dictionary.
    quint64 count(quint64 object) const { return m_objects[object].count; }
    quint64 element(quint64 array, quint64 index) const
    {
        return reference(m_objects[array].start + index * quint64(m_refSize));
    }
    quint64 key(quint64 dictionary, quint64 index) const
    {
        return reference(m_objects[dictionary].start + index * quint64(m_refSize));
    }
    quint64 value(quint64 dictionary, quint64 index) const
    {
        const Object &o = m_objects[dictionary];
        return reference(o.start + (o.count + index) * quint64(m_refSize));
    }
    // The value stored under a text key; objectCount() when there is none.
    quint64 lookup(quint64 dictionary, QLatin1String key) const;

    // An object and everything below it as a value tree (UIDs in their {"CF$UID": n} form); a
    // null Value and a message when a dictionary key is not text or a UID is out of range.
    Value toValue(quint64 object, QString *error) const;

private:
    struct Object {
        Kind kind;
        unsigned char width; // bytes of a scalar, or bytes per character of text (0 for UTF-8)
        quint64 start;       // payload offset
        quint64 count;       // bytes of data, characters of text, elements or entries
    };

    bool parseObject(quint64 offset, Object &object, QString *error) const;
    bool checkGraph(int maxDepth, qint64 maxValues, QString *error) const;
    // Read for every reference of every container that is opened, so kept where it inlines.
    quint64 reference(quint64 at) const
    {
        // Nearly every list holds fewer than 65,536 objects: one or two bytes per reference.
        const uchar *p = m_data + at;
        switch (m_refSize) {
        case 1:
            return p[0];
        case 2:
            return quint64(p[0]) << 8 | p[1];
        default: {
            quint64 v = 0;
            for (int i = 0; i < m_refSize; ++i)
                v = (v << 8) | p[i];
            return v;
        }
        }
    }
    bool toValue(quint64 object, int depth, Value &out, QString *error) const;

    QByteArray m_bytes;
    const uchar *m_data = nullptr;
    quint64 m_tableOffset = 0;
    int m_refSize = 0;
    quint64 m_top = 0;
    std::vector<Object> m_objects;
    mutable std::vector<QString> m_strings; // text decoded once per object
    mutable std::vector<unsigned char> m_stringDone;
};
