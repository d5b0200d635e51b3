// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "platform/ValueBounds.h"

#include <QByteArray>
#include <QString>

// Property lists, XML and binary, read into and written from the value tree. The shipped library
// lists, the old data folder, ZMR recipe files and keyed archives are all property lists.
//
// XML goes through libplist, with what libplist 2.2 gets wrong mended here:
// - Dates go through a 32-bit seconds API there (1933 to 2069 only); here every date keeps its
//   full value (see PropertyListDates).
// - Its XML reader reads reals with the C library's locale, which Qt sets to the user's ("1.5"
//   would read as 1 under a German locale); reading and writing run in the C locale.
// - A failed parse gives a null Value and a message, never a half-built tree.
// Binary property lists are read and written by BinaryPropertyListReader and
// BinaryPropertyListWriter (libplist's binary path is lossy for dates and several times too slow
// for archiving a recipe at every edit); tests check them against libplist and python's plistlib.
// Hostile binary input (cycles, shared objects blown up exponentially, absurd nesting, offsets
// outside the data) is refused before any value is built.
//
// Value kinds map one to one, integers and reals kept apart. Containers read back mutable.
// A UID (the object reference of keyed archives) has no kind of its own in the value tree: it
// reads as the dictionary {"CF$UID": n}, the very form the XML format uses for it, and such a
// dictionary is written back as a UID, so binary and XML archives read alike (see uid()).
// Null cannot be stored in a property list: a null dictionary entry is left out (a missing key
// reads as null anyway); a null array element or a null root makes write() fail.
// XML dates carry whole seconds (the format has no fraction; other readers reject one): the
// fraction is dropped on writing XML. Binary dates keep every bit.
class PropertyList
{
public:
    enum class Format { XML, Binary };

    // The deepest nesting of containers accepted and written.
    static constexpr int kMaxDepth = 512;
    // The most values a property list may hold, whoever reads it (recipe files, an earlier
    // version's lists, shipped lists, stored rows, sync messages): a binary one counts its shared
    // objects each time. A list refused for it gives ValueBounds::tooManyValues() as its message.
    static constexpr qint64 kMaxExpandedValues = ValueBounds::kMaximumValues;

    // XML or binary, told apart by the binary header. A null Value and a message on failure.
    static Value read(const QByteArray &bytes, QString *error = nullptr);
    // An empty result and a message on failure (null in an array, nesting beyond kMaxDepth).
    static QByteArray write(const Value &root, Format format, QString *error = nullptr);

    static Value readFile(const QString &path, QString *error = nullptr);
    // An earlier version's whole-store list read at once (a library list; a binary recipe list,
    // which PropertyListRecords hands out a recipe at a time all the same): each record, that is
    // each element or entry of a container in the root, is held to kMaxExpandedValues and the
    // whole list to ValueBounds::kMaximumStoreListValues. A list refused for either gives
    // ValueBounds::tooManyRecordValues() or tooManyStoreListValues() as its message.
    static Value readStoreListFile(const QString &path, QString *error = nullptr);
    // Writes to a temporary file beside the target and renames it over the target, so a failed
    // write never leaves a half-written file behind.
    static bool writeFile(const QString &path, const Value &root, Format format, QString *error = nullptr);

    // The value-tree form of a UID: {"CF$UID": n}.
    static Value uid(quint32 number);
    // True for a dictionary holding exactly the integer key "CF$UID".
    static bool isUid(const Value &value);
    static qint64 uidValue(const Value &value);

private:
    static Value read(const QByteArray &bytes, QString *error, qint64 maxValues, qint64 maxRecordValues);
};
