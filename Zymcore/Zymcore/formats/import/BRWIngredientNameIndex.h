// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The items of one ingredient library, indexed once by the words of their names, so that each
// ingredient of an imported file is matched without a pass over the whole library.
//
// Close-match rule: a name's words are its runs of letters and digits, upper-cased (so case and
// punctuation do not count: "Goldings, East Kent" has the words GOLDINGS, EAST, KENT). Two names are
// a close match when each has at least one word and every word of the one with fewer words is a
// word of the other. Among the close matches of a name the best is, in this order: one with exactly
// the same words; one the caller prefers (the same kind of ingredient); the one with the fewest
// words that are not shared; the first in library order. "Simpsons - Maris Otter" is thus no match
// for "Simpsons - Black Malt", nor "Coffee, Dark Roast" for "Cardamom, Green"; "Cascade" matches
// "Cascade" and "US Cascade".
class BRWIngredientNameIndex
{
public:
    BRWIngredientNameIndex() = default;
    // items: the library's item dictionaries in library order; nameKey: the key holding the name.
    BRWIngredientNameIndex(const Value &items, const QString &nameKey);

    static QStringList words(const QString &name);
    // Only the tests call this so far: no window, import or exchange uses it yet.
    static bool isCloseMatch(const QString &name, const QString &other);

    // The index of the best close match of the name, or -1. preferred (optional) marks the items the
    // caller would rather have among equally close ones.
    int bestMatch(const QString &name, const std::function<bool(const Value &)> &preferred = {}) const;
    Value item(int index) const { return index >= 0 && index < m_items.size() ? m_items[index] : Value(); }
    int size() const { return int(m_wordCounts.size()); }

private:
    Value m_items = Value::array();
    std::vector<int> m_wordCounts; // distinct words of each item's name
    QHash<QString, std::vector<int>> m_postings; // word -> items whose names hold it
    mutable std::vector<int> m_shared; // scratch: shared words per item
};
