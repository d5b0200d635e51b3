// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <limits>

// Helpers on record lists: deep copies, and finding a record by its "UUID".
namespace NSArrayExtensions
{

// The index that means "not in the list".
constexpr long long kNotFound = std::numeric_limits<long long>::max();

// A deep copy sharing nothing with the list; every container keeps its kind and mutability.
Value duplicate(const Value &array);

// The index of the first dictionary whose "UUID" equals the identity; other elements are passed
// over. kNotFound when none matches (or the value is not an array).
long long indexOfObjectWithUUID(const Value &array, const QString &uuid);

// The same over a list of summary rows or other objects that answer uuid().
template <typename List> long long indexOfObjectWithUUID(const List &list, const QString &uuid)
{
    long long index = 0;
    for (const auto &item : list) {
        if (item.uuid() == uuid)
            return index;
        ++index;
    }
    return kNotFound;
}

} // namespace NSArrayExtensions
