// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWSearchTexts.h"

#include <limits>

namespace
{

// The ends are 32-bit: the block holds at most 4 GiB of texts, far beyond any library's (50,000
// recipes take about 15 MB); an item that would not fit is left out and found by no search.
constexpr qsizetype MaxBytes = std::numeric_limits<quint32>::max();

} // namespace

// Only encodes: the words must arrive case-folded, as the texts are, or they match nothing that
// folding changed.
BRWSearchTexts::Words BRWSearchTexts::encodedWords(const QStringList &foldedWords)
{
    Words words;
    words.reserve(foldedWords.size());
    for (const QString &word : foldedWords)
        words.append(word.toUtf8());
    return words;
}

// The line break keeps a word from matching across two texts: "Pale" and "Ale" become "pale" and
// "ale" on two lines, where "paleale" is not found.
QByteArray BRWSearchTexts::encodedTexts(const QStringList &texts)
{
    return texts.join(QLatin1Char('\n')).toCaseFolded().toUtf8();
}

// Each word has to occur somewhere, in any order and also inside a longer word; an empty list of
// words matches every item.
bool BRWSearchTexts::containsWords(QByteArrayView texts, const Words &words)
{
    for (const QByteArray &word : words)
        if (!texts.contains(word))
            return false;
    return true;
}

std::optional<QUuid> BRWSearchTexts::compactIdentity(const QString &uuid)
{
    if (uuid.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = uuid[i].unicode();
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Lower-case digits are refused because QUuid reads both cases as the same value, which
        // would merge two different texts into one key.
        if (dash ? c != u'-' : !((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    return QUuid::fromString(uuid);
}

void BRWSearchTexts::append(const QString &uuid, QByteArrayView encoded)
{
    // Checked before anything changes, so an item left out leaves no partial entry.
    if (m_texts.size() + encoded.size() > MaxBytes)
        return;
    m_texts.append(encoded);
    const auto item = quint32(m_ends.size());
    m_ends.push_back(quint32(m_texts.size()));
    if (const std::optional<QUuid> compact = compactIdentity(uuid))
        m_itemOfUUID.insert(*compact, item);
    else
        m_itemOfOtherIdentity.insert(uuid, item);
}

void BRWSearchTexts::append(const BRWSearchTexts &other)
{
    if (m_texts.size() + other.m_texts.size() > MaxBytes)
        return; // as items that do not fit, left out
    // Both are taken before the block grows. With 5 bytes in 2 items held, the other's ends 3 and
    // 7 become 8 and 12, and its item 0 becomes item 2.
    const auto offset = quint32(m_texts.size());
    const auto firstItem = quint32(m_ends.size());
    m_texts.append(other.m_texts);
    for (const quint32 end : other.m_ends)
        m_ends.push_back(offset + end);
    for (auto i = other.m_itemOfUUID.cbegin(); i != other.m_itemOfUUID.cend(); ++i)
        m_itemOfUUID.insert(i.key(), firstItem + i.value());
    for (auto i = other.m_itemOfOtherIdentity.cbegin(); i != other.m_itemOfOtherIdentity.cend(); ++i)
        m_itemOfOtherIdentity.insert(i.key(), firstItem + i.value());
}

void BRWSearchTexts::reserve(qsizetype items, qsizetype bytes)
{
    m_ends.reserve(size_t(items));
    m_texts.reserve(std::min(bytes, MaxBytes));
    m_itemOfUUID.reserve(items);
}

void BRWSearchTexts::squeeze()
{
    m_texts.squeeze();
    m_ends.shrink_to_fit();
    m_itemOfUUID.squeeze();
    m_itemOfOtherIdentity.squeeze();
}

// Has to choose the table by the same test as append(). The view points into the held block, so it
// is valid only while that block stays unchanged.
std::optional<QByteArrayView> BRWSearchTexts::textsOf(const QString &uuid) const
{
    quint32 item = 0;
    if (const std::optional<QUuid> compact = compactIdentity(uuid)) {
        const auto found = m_itemOfUUID.constFind(*compact);
        if (found == m_itemOfUUID.cend())
            return std::nullopt;
        item = *found;
    } else {
        const auto found = m_itemOfOtherIdentity.constFind(uuid);
        if (found == m_itemOfOtherIdentity.cend())
            return std::nullopt;
        item = *found;
    }
    return textsAt(item);
}

// The place must be below size(), as it is not checked. With ends 2 and 5, item 1 begins at 2 and
// is 3 bytes long.
QByteArrayView BRWSearchTexts::textsAt(qsizetype item) const
{
    const quint32 begin = item == 0 ? 0 : m_ends[size_t(item - 1)];
    return QByteArrayView(m_texts.constData() + begin, qsizetype(m_ends[size_t(item)] - begin));
}
