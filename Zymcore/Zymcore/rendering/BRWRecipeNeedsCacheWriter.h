// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rendering/BRWRecipeNeedsCache.h"

#include <QHash>

#include <unordered_set>

// Gathers recipes' needs and writes them as the needs file BRWRecipeNeedsCache reads, each text
// once however many needs name it.
class BRWRecipeNeedsCacheWriter
{
public:
    // Adds a recipe's needs; a key added before keeps its needs.
    void add(const BRWRecipeNeedsCache::Key &key, const std::vector<BRWRecipeNeeds::Kept> &needs);
    // Adds the recipes another writer gathered, but those whose key was added before.
    void add(const BRWRecipeNeedsCacheWriter &other);
    qint64 size() const { return qint64(m_recipes.size()); }

    // Writes the file afresh, replacing it whole once written; false when it could not be written
    // or would be larger than a reader takes (the file is then removed: an older one would be read
    // and mostly missed).
    bool write(const QString &path, QString *why = nullptr) const;
    // Writes the file afresh, as write(), with the needs of the recipes at these places in a file
    // read before (each copied from it) and of those gathered afresh by portion.
    static bool rewrite(const QString &path, const BRWRecipeNeedsCache &kept,
        const std::vector<qint64> &keptRecipes, const std::vector<BRWRecipeNeedsCacheWriter> &fresh,
        QString *why = nullptr);

private:
    struct Texts {
        QHash<QByteArray, quint32> numbers;
        std::vector<quint32> offsets { 0 };
        QByteArray bytes;
        quint32 add(const QByteArray &utf8);
        QByteArray at(size_t n) const { return bytes.mid(offsets[n], offsets[n + 1] - offsets[n]); }
    };
    void put(const Value &value, quint32 *at, quint8 *tag);

    std::unordered_set<BRWRecipeNeedsCache::Key, BRWRecipeNeedsCache::KeyHash> m_keys;

    Texts m_identities;
    Texts m_texts;
    std::vector<quint64> m_numbers;
    std::vector<BRWRecipeNeedsCacheLayout::Recipe> m_recipes;
    std::vector<BRWRecipeNeedsCacheLayout::Need> m_needs;
    std::vector<BRWRecipeNeedsCacheLayout::Detail> m_details;
};
