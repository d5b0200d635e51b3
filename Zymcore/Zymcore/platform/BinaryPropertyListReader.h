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
//
// A reader that follows a few references into a large list (the keyed unarchiver reading a few
// entries of an archive) may instead have each object checked when it is first reached: open()
// then checks the trailer and the offset table only, and an object found malformed on the way
// reads as a null and is named by malformation(). Such a reader must not walk containers
// recursively through toValue(), as cycles and nesting are not checked; it bounds its own walk.
class BinaryPropertyListReader
{
public:
    enum class Kind : unsigned char { Null, Bool, Integer, Real, Date, Data, String, Uid, Array, Dictionary };
    enum class Checks : unsigned char { Whole, WhenReached };

    // With maxRecordValues given, a Whole open() also holds each record (each object two
    // references below the top: an element or entry of a container in the top) to it.
    bool open(const QByteArray &bytes, int maxDepth, qint64 maxValues, QString *error,
        Checks checks = Checks::Whole, qint64 maxRecordValues = -1);
    // What made an object reached after a WhenReached open() unreadable; empty while none was.
    QString malformation() const { return m_malformation; }

    quint64 objectCount() const { return m_objects.size(); }
    quint64 top() const { return m_top; }
    Kind kind(quint64 object) const { return at(object).kind; }

    bool boolean(quint64 object) const;
    qint64 integer(quint64 object) const;
    // Reals and integers alike.
    double real(quint64 object) const;
    double date(quint64 object) const;
    quint64 uid(quint64 object) const;
    QByteArray data(quint64 object) const;
    QString string(quint64 object) const;
    bool stringEquals(quint64 object, QLatin1String text) const;

    // Elements of an array, entries of a dictionary.
    quint64 count(quint64 object) const { return at(object).count; }
    quint64 element(quint64 array, quint64 index) const;
    quint64 key(quint64 dictionary, quint64 index) const;
    quint64 value(quint64 dictionary, quint64 index) const;
    // The value stored under a text key; objectCount() when there is none.
    quint64 lookup(quint64 dictionary, QLatin1String key) const;

    // An object and everything below it as a value tree (UIDs in their {"CF$UID": n} form); a
    // null Value and a message when a dictionary key is not text or a UID is out of range.
    Value toValue(quint64 object, QString *error) const;

private:
    struct Object {
        Kind kind;
        unsigned char width; // bytes of a scalar, or bytes per character of text (0 for UTF-8)
        bool checked; // false until a WhenReached reader first reaches it
        quint64 start; // payload offset
        quint64 count; // bytes of data, characters of text, elements or entries
    };

    const Object &at(quint64 object) const
    {
        const Object &o = m_objects[object];
        return o.checked ? o : check(object);
    }
    const Object &check(quint64 object) const;
    bool parseObjectAt(quint64 index, Object &object, QString *error) const;
    bool parseObject(quint64 offset, Object &object, QString *error) const;
    bool checkGraph(int maxDepth, qint64 maxValues, qint64 maxRecordValues, QString *error) const;
    quint64 reference(quint64 at) const;
    bool toValue(quint64 object, int depth, Value &out, QString *error) const;

    QByteArray m_bytes;
    const uchar *m_data = nullptr;
    quint64 m_tableOffset = 0;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_top = 0;
    mutable std::vector<Object> m_objects;
    mutable QString m_malformation;
    mutable std::vector<QString> m_strings; // text decoded once per object
    mutable std::vector<unsigned char> m_stringDone;
};
