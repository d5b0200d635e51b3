// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/LibrarySeams.h"

#include <QStringList>

#include <vector>

namespace LibrarySeams {

// Supplies two text helpers: a lookup that returns its key unchanged, and a similarity score built
// from shared letter pairs.
QString localized(const QString &key)
{
    return key;
}

// "Pale" gives PA, AL, LE and "Ale" gives AL, LE: two matches among five pairs make 2 * 2 / 5 =
// 0.8.
double similarity(const QString &a, const QString &b)
{
    const auto pairs = [](const QString &text) {
        std::vector<QString> result;
        for (const QString &word : text.toUpper().split(u' ', Qt::SkipEmptyParts))
            for (qsizetype i = 0; i + 1 < word.size(); ++i)
                result.push_back(word.mid(i, 2));
        return result;
    };
    const std::vector<QString> left = pairs(a);
    std::vector<QString> right = pairs(b);
    const size_t total = left.size() + right.size();
    // Words of one letter yield no pairs, so two such texts score 0, even when equal, instead of
    // dividing by zero.
    if (total == 0)
        return 0;
    // Each right-hand pair counts once, which keeps the score within 1: "AAA" against "AA" gives
    // 2/3, not 4/3.
    std::vector<bool> used(right.size(), false);
    size_t matches = 0;
    for (const QString &pair : left) {
        for (size_t j = 0; j < right.size(); ++j) {
            if (!used[j] && right[j] == pair) {
                used[j] = true;
                ++matches;
                break;
            }
        }
    }
    return 2.0 * matches / total;
}

} // namespace LibrarySeams
