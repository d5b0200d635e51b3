// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollatorSortKey>
#include <QString>

#include <algorithm>
#include <vector>

// The one order of names shown to the user, in every list: as people read them, case-insensitive
// and by the collation of the current locale ("aardvark malt" among the A's, "Éclair" beside
// "Eclair"). Names that the collation holds equal fall back to the order of their character codes,
// so that the order is total and the same on every run. The C locale, which has no collation of
// its own, uses the root one. Safe on any thread: each thread keeps its own collator.
namespace NameOrder
{

// Negative, zero or positive, as a comes before, equals or comes after b.
int compare(const QString &a, const QString &b);
inline bool lessThan(const QString &a, const QString &b)
{
    return compare(a, b) < 0;
}

// A key whose comparison is the collation's: for sorting many names at once, each name is
// collated once instead of at every comparison.
QCollatorSortKey sortKey(const QString &name);
// compare() for two names whose keys are at hand.
int compare(const QCollatorSortKey &keyA, const QString &a, const QCollatorSortKey &keyB, const QString &b);

// The places of the names in their order (stable: equal names keep their order). Each name is
// collated once; a long list is collated on the worker threads at once.
std::vector<size_t> order(const std::vector<QString> &names);

// Sorts the elements by the name each gives (stable: equal names keep their order).
template <typename It, typename NameOf> void sort(It first, It last, NameOf nameOf)
{
    std::vector<QString> names;
    names.reserve(size_t(last - first));
    for (It it = first; it != last; ++it)
        names.push_back(nameOf(*it));
    using Element = typename std::iterator_traits<It>::value_type;
    std::vector<Element> sorted;
    sorted.reserve(names.size());
    for (const size_t place : order(names))
        sorted.push_back(std::move(*(first + std::ptrdiff_t(place))));
    std::move(sorted.begin(), sorted.end(), first);
}

} // namespace NameOrder
