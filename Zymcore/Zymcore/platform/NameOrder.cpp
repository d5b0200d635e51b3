// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NameOrder.h"

#include "platform/WorkerThreads.h"

#include <QCollator>
#include <QLocale>

#include <numeric>
#include <optional>

namespace
{

// The collator of this thread, made again when the program's locale has changed.
QCollator &collator()
{
    thread_local QLocale made = QLocale::c();
    thread_local std::optional<QCollator> collator;
    const QLocale current;
    if (!collator || !(current == made)) {
        made = current;
        const bool plain = current.language() == QLocale::C;
        collator.emplace(plain ? QLocale(QLocale::English, QLocale::UnitedStates) : current);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator;
}

} // namespace

namespace NameOrder
{

int compare(const QString &a, const QString &b)
{
    if (const int order = collator().compare(a, b); order != 0)
        return order;
    return QString::compare(a, b, Qt::CaseSensitive);
}

QCollatorSortKey sortKey(const QString &name)
{
    return collator().sortKey(name);
}

int compare(const QCollatorSortKey &keyA, const QString &a, const QCollatorSortKey &keyB, const QString &b)
{
    if (const int order = keyA.compare(keyB); order != 0)
        return order;
    return QString::compare(a, b, Qt::CaseSensitive);
}

std::vector<size_t> order(const std::vector<QString> &names)
{
    // Collating a name (making its key) costs far more than comparing two keys: a library of tens of
    // thousands of names is collated in portions on every core, then sorted by the keys.
    constexpr size_t NamesAPortion = 2048;
    std::vector<std::optional<QCollatorSortKey>> keys(names.size());
    const int portions = int((names.size() + NamesAPortion - 1) / NamesAPortion);
    const auto collate = [&](int portion) {
        const size_t end = std::min(names.size(), (size_t(portion) + 1) * NamesAPortion);
        for (size_t n = size_t(portion) * NamesAPortion; n < end; ++n)
            keys[n].emplace(sortKey(names[n]));
    };
    if (portions > 1)
        WorkerThreads::forEachPart(portions, collate);
    else if (portions == 1)
        collate(0);
    std::vector<size_t> places(names.size());
    std::iota(places.begin(), places.end(), size_t(0));
    std::stable_sort(places.begin(), places.end(),
        [&](size_t a, size_t b) { return compare(*keys[a], names[a], *keys[b], names[b]) < 0; });
    return places;
}

} // namespace NameOrder
