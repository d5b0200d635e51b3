// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rendering/BRWRecipeNeeds.h"
#include "rendering/BRWRecipeNeedsCacheLayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The needs of the stored recipes, kept in a file beside the store so that a suggest-a-beer report
// decodes only the recipes that changed since the one before: decoding every stored archive is
// most of a report's time (a third of a second on eight cores at 50,000 recipes), matching the
// kept needs against the stock a small part of it.
//
// The file is derived and may go at any time. A recipe's needs are found by its stored archive's
// own bytes (their length and a 128-bit hash of them, the digest the store keeps beside it), so a recipe
// changed, added or synced since is not found and is read afresh, and nothing needs to tell the file of a
// change. A file of another version, or one whose parts do not fit together, is not used; a recipe whose kept
// needs do not read whole is not found. BRWRecipeNeedsCacheWriter writes the file.
//
// Read on one thread; then any number of threads may look up and match at once.
class BRWRecipeNeedsCache
{
public:
    // What finds a recipe's needs: its archive's length and the hash of its bytes.
    struct Key {
        quint64 low = 0;
        quint64 high = 0;
        quint64 length = 0;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &key) const { return size_t(key.low); }
    };
    static Key keyOf(QByteArrayView archive);
    // The key a store's digest of an archive (StoreDigest) holds; none when it is not one.
    static std::optional<Key> keyOfDigest(QByteArrayView digest);

    // The file kept beside the store at this path; empty for a store without a file.
    static QString pathBeside(const QString &storePath);

    BRWRecipeNeedsCache() = default;
    BRWRecipeNeedsCache(const BRWRecipeNeedsCache &) = delete;
    BRWRecipeNeedsCache &operator=(const BRWRecipeNeedsCache &) = delete;

    // Reads the file, replacing what was kept; false (nothing kept) when it is missing, too large,
    // of another version, or its parts do not fit together.
    bool read(const QString &path);
    qint64 size() const { return m_file ? qint64(m_header.recipes) : 0; }

    // The kept recipe with this key; -1 when there is none.
    qint64 find(const Key &key) const;
    Key key(qint64 recipe) const;

    // Looks up what the stock holds of each kept identity, for lacking() (before any match).
    void matchStock(const std::function<BRWRecipeNeeds::Stock(QByteArrayView uuid)> &stockFor);
    // How many of the recipe's needs the stock does not cover, counting no further than one past
    // `atMost`; -1 when its needs do not read whole.
    int lacking(qint64 recipe, int atMost) const;
    // The recipe's needs, or only those the stock does not cover (matched as for lacking());
    // none when they do not read whole.
    std::optional<std::vector<BRWRecipeNeeds::Kept>> needs(qint64 recipe, bool lackingOnly = false) const;

private:
    // One table of texts in the file: where its offsets (u32 [count + 1]) and its bytes begin.
    struct Texts {
        qsizetype offsetsAt = 0;
        qsizetype bytesAt = 0;
        quint32 count = 0;
    };
    QByteArrayView text(const Texts &texts, quint32 n) const;
    void clear();
    template <class T> T element(qsizetype at, quint32 n) const;
    BRWRecipeNeedsCacheLayout::Recipe recipeAt(qint64 n) const;
    BRWRecipeNeedsCacheLayout::Need needAt(quint32 n) const;
    bool covered(const BRWRecipeNeedsCacheLayout::Need &need) const;
    Value value(quint8 tag, quint32 n) const;

    // The file as read, and where its parts begin in it.
    std::shared_ptr<const char[]> m_file;
    BRWRecipeNeedsCacheLayout::Header m_header {};
    Texts m_identities;
    Texts m_texts;
    qsizetype m_numbersAt = 0;
    qsizetype m_recipesAt = 0;
    qsizetype m_needsAt = 0;
    qsizetype m_detailsAt = 0;
    std::vector<QString> m_identityStrings;
    std::vector<QString> m_textStrings;
    std::vector<BRWRecipeNeeds::Stock> m_stock; // by identity
    // The recipes by key: open addressing, at most half full, -1 for a free slot.
    std::vector<qint64> m_slots;
};
