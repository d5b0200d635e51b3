// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/BRWIngredientNameIndex.h"

#include <algorithm>
#include <tuple>

namespace
{

QStringList distinctWords(const QString &name)
{
    QStringList list = BRWIngredientNameIndex::words(name);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

} // namespace

QStringList BRWIngredientNameIndex::words(const QString &name)
{
    QStringList list;
    QString word;
    for (const QChar c : name) {
        if (c.isLetterOrNumber()) {
            word += c.toUpper();
        } else if (!word.isEmpty()) {
            list << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        list << word;
    return list;
}

bool BRWIngredientNameIndex::isCloseMatch(const QString &name, const QString &other)
{
    const QStringList a = distinctWords(name);
    const QStringList b = distinctWords(other);
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QStringList &shorter = a.size() <= b.size() ? a : b;
    const QStringList &longer = a.size() <= b.size() ? b : a;
    return std::all_of(
        shorter.begin(), shorter.end(), [&longer](const QString &w) { return longer.contains(w); });
}

BRWIngredientNameIndex::BRWIngredientNameIndex(const Value &items, const QString &nameKey)
{
    for (const Value &item : items.items()) {
        if (!item.isDictionary())
            continue;
        const int index = int(m_wordCounts.size());
        m_items.append(item);
        const QStringList list = distinctWords(item[nameKey].toString());
        m_wordCounts.push_back(int(list.size()));
        for (const QString &word : list)
            m_postings[word].push_back(index);
    }
    m_shared.assign(m_wordCounts.size(), 0);
}

int BRWIngredientNameIndex::bestMatch(
    const QString &name, const std::function<bool(const Value &)> &preferred) const
{
    const QStringList query = distinctWords(name);
    if (query.isEmpty() || m_wordCounts.empty())
        return -1;
    std::vector<int> touched;
    for (const QString &word : query) {
        const auto found = m_postings.constFind(word);
        if (found == m_postings.constEnd())
            continue;
        for (const int index : *found) {
            if (m_shared[size_t(index)]++ == 0)
                touched.push_back(index);
        }
    }
    const int queryWords = int(query.size());
    int best = -1;
    std::tuple<int, int, int, int> bestRank;
    for (const int index : touched) {
        const int shared = m_shared[size_t(index)];
        m_shared[size_t(index)] = 0;
        const int itemWords = m_wordCounts[size_t(index)];
        if (shared != std::min(queryWords, itemWords))
            continue;
        const int unshared = queryWords + itemWords - 2 * shared;
        const bool liked = !preferred || preferred(m_items[index]);
        const std::tuple<int, int, int, int> rank { unshared == 0 ? 0 : 1, liked ? 0 : 1, unshared, index };
        if (best < 0 || rank < bestRank) {
            best = index;
            bestRank = rank;
        }
    }
    return best;
}
