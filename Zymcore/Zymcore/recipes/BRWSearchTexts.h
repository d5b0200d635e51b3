// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

// The searched texts of many items (every recipe, or every batch) packed to be held in little
// memory: each item's texts, case-folded and written in UTF-8, lie one after another in one block
// and are found through the item's identity. Identities written as the program writes them (upper
// case UUIDs) are held as 16 bytes each. A case-folded word is found in an item's UTF-8 exactly
// where it is found in its case-folded text (a character's bytes never begin inside another's), so
// the search finds what a look through the texts themselves finds.
//
// Made on one thread, then only read, from any thread.
class BRWSearchTexts
{
public:
    // The words of a search (case-folded) as the texts are matched against them.
    using Words = QList<QByteArray>;
    static Words encodedWords(const QStringList &foldedWords);
    // The case-folded texts of one item, joined by line breaks, as they are held.
    static QByteArray encodedTexts(const QStringList &texts);
    static bool containsWords(QByteArrayView texts, const Words &words);

    // Adds an item; an identity added twice finds its last texts.
    void append(const QString &uuid, QByteArrayView encoded);
    // Adds every item of another after those held, as if one by one (the items of a pass made in
    // portions on several threads come together without being made again); all are left out
    // when they do not fit together.
    void append(const BRWSearchTexts &other);
    void reserve(qsizetype items, qsizetype bytes);
    // Gives back what reserve() set aside beyond what was added.
    void squeeze();

    // The texts of the item with that identity; none when it has none here.
    std::optional<QByteArrayView> textsOf(const QString &uuid) const;
    // The texts of the item added at this place (0 the first; items left out take none).
    QByteArrayView textsAt(qsizetype item) const;
    qsizetype size() const { return qsizetype(m_ends.size()); }
    // The bytes of the texts held.
    qsizetype byteSize() const { return m_texts.size(); }

private:
    // The identity as 16 bytes when it is written as an upper-case UUID (which reads back as the
    // same text); none otherwise.
    static std::optional<QUuid> compactIdentity(const QString &uuid);

    QByteArray m_texts;
    std::vector<quint32> m_ends; // where each item's texts end in m_texts
    QHash<QUuid, quint32> m_itemOfUUID;
    QHash<QString, quint32> m_itemOfOtherIdentity;
};
