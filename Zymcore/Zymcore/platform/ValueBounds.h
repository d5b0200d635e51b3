// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// How much of the value tree one file, list, keyed archive or peer's message may make. Every
// reader of outside bytes counts the values as it makes them and stops at this bound, before the
// expensive work (building the rest, mapping, storing); a property list or archive counts a part it
// shares at every place it appears. What is counted: each text, number, date, data, container and
// dictionary key is one value, and each element of an XML document, each character reference in
// it and each fixed record of a REC file stands for the values it makes.
namespace ValueBounds
{

// 250,000 values. A recipe with its batches makes a few thousand, the largest shipped list some
// 8,000 and an earlier version's whole recipe list rarely more than a hundred thousand. From its
// reading to its storing each value costs some hundreds of bytes (the parsed text, the tree, the
// mapped recipe, the stored row and its undo step), so this keeps any one reading within 300 MB
// above the program's own, and keeps every tree a file may bring within what its stored archive
// may hold.
inline constexpr qint64 kMaximumValues = 250'000;

// The reason every reader gives for input refused at the bound, so the import can name it.
inline QString tooManyValues()
{
    return QStringLiteral("it makes more than %1 values, more than a file may").arg(kMaximumValues);
}

// An earlier version's data folder keeps each of the brewer's lists whole in one file: every
// hop in one, every fermentable in another. Such a library list is read whole, with
// kMaximumValues held to each of its records (each hop) and this bound to the whole. Reading an
// XML list costs some 660 bytes a value at its peak (the file's text twice, the XML parser's tree
// and the value tree at once; measured on lists of 1,000 and 5,000 example recipes), and the
// import adds next to nothing, so 450,000 values keep it within 300 MB above the program's own.
// The recipe list, by far the largest, is read a recipe at a time instead (PropertyListRecords).
inline constexpr qint64 kMaximumStoreListValues = 450'000;

// The reasons a store list is refused for: the whole of it, or one record of it, too large.
inline QString tooManyStoreListValues()
{
    return QStringLiteral("it makes more than %1 values, more than a list may").arg(kMaximumStoreListValues);
}
inline QString tooManyRecordValues()
{
    return QStringLiteral("one of its records makes more than %1 values, more than a record may")
        .arg(kMaximumValues);
}

// The reason for input refused at the given bound: one of the two whole bounds above, or a bound
// of the reader's own (a peer's payload, a file kept beside the settings), named with its figure.
inline QString tooManyValuesFor(qint64 bound)
{
    if (bound == kMaximumStoreListValues)
        return tooManyStoreListValues();
    if (bound == kMaximumValues)
        return tooManyValues();
    return QStringLiteral("it makes more than %1 values").arg(bound);
}

} // namespace ValueBounds
