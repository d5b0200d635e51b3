// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWRecipeNeedsCacheWriter.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace Layout = BRWRecipeNeedsCacheLayout;

// Gathers recipes' needs in flat arrays that mirror the parts of the file, then writes those
// arrays out as they lie. Recipes come in singly, from their needs, or in bulk from another
// writer, whose places for texts, numbers and needs are turned into this one's. Both ways pass
// through m_keys, so the first needs given for a key stay. rewrite() joins needs copied from an
// earlier file with freshly gathered portions and hands the result to write(), which checks the
// total size before it opens the file.
quint32 BRWRecipeNeedsCacheWriter::Texts::add(const QByteArray &utf8)
{
    auto found = numbers.constFind(utf8);
    if (found == numbers.cend()) {
        // The offsets start with a single 0, so their count less one is the new text's place: with
        // offsets {0, 5} it gets 1. Its end is pushed only once its bytes are in.
        found = numbers.insert(utf8, quint32(offsets.size() - 1));
        bytes += utf8;
        offsets.push_back(quint32(bytes.size()));
    }
    return *found;
}

// A value that is neither text nor number gets tag None and place 0. Place 0 is also a real place,
// so the tag has to be looked at first.
void BRWRecipeNeedsCacheWriter::put(const Value &value, quint32 *at, quint8 *tag)
{
    *at = 0;
    if (value.isString()) {
        *tag = Layout::Text;
        *at = m_texts.add(value.toString().toUtf8());
    } else if (value.type() == Value::Type::Integer || value.type() == Value::Type::Real) {
        quint64 bits;
        if (value.type() == Value::Type::Integer) {
            *tag = Layout::Whole;
            bits = quint64(value.longLongValue());
        } else {
            *tag = Layout::Number;
            const double real = value.doubleValue();
            std::memcpy(&bits, &real, sizeof bits);
        }
        *at = quint32(m_numbers.size());
        m_numbers.push_back(bits);
    } else {
        *tag = Layout::None;
    }
}

void BRWRecipeNeedsCacheWriter::add(
    const BRWRecipeNeedsCache::Key &key, const std::vector<BRWRecipeNeeds::Kept> &needs)
{
    if (!m_keys.insert(key).second)
        return;
    // Pushed before its needs, while m_needs.size() is still the place of the first: with 7 needs
    // held, a recipe of 3 gets firstNeed 7, and the next one starts at 10.
    m_recipes.push_back(
        Layout::Recipe { key.low, key.high, key.length, quint32(m_needs.size()), quint32(needs.size()) });
    for (const BRWRecipeNeeds::Kept &need : needs) {
        m_needs.push_back(
            Layout::Need { m_identities.add(need.uuid.toUtf8()), BRWRecipeNeeds::amountOf(need.amount) });
        // m_details grows in step with m_needs, since a detail is found by its need's place and
        // the header has one count for both.
        Layout::Detail detail {};
        detail.type = m_texts.add(need.type.toUtf8());
        put(need.name, &detail.name, &detail.nameTag);
        put(need.amount, &detail.amount, &detail.amountTag);
        m_details.push_back(detail);
    }
}

void BRWRecipeNeedsCacheWriter::add(const BRWRecipeNeedsCacheWriter &other)
{
    // The other writer's texts and numbers by where they come to lie here.
    std::vector<quint32> identities(other.m_identities.offsets.size() - 1, 0);
    for (size_t n = 0; n < identities.size(); ++n)
        identities[n] = m_identities.add(other.m_identities.at(n));
    std::vector<quint32> texts(other.m_texts.offsets.size() - 1, 0);
    for (size_t n = 0; n < texts.size(); ++n)
        texts[n] = m_texts.add(other.m_texts.at(n));
    // Taken before the insert. Numbers are appended as a block without a search for equal ones, so
    // all move by the same distance: with 10 held here, the other's number 3 becomes 13.
    const quint32 numbers = quint32(m_numbers.size());
    m_numbers.insert(m_numbers.end(), other.m_numbers.begin(), other.m_numbers.end());
    const auto moved = [&](quint8 tag, quint32 n) {
        return tag == Layout::Text ? texts[n] : tag ? numbers + n : 0;
    };

    for (const Layout::Recipe &recipe : other.m_recipes) {
        if (!m_keys.insert(BRWRecipeNeedsCache::Key { recipe.hashLow, recipe.hashHigh, recipe.length })
                 .second)
            continue;
        Layout::Recipe copy = recipe;
        copy.firstNeed = quint32(m_needs.size());
        m_recipes.push_back(copy);
        // `recipe` still counts in the other writer's needs and is what the loop reads by; only
        // `copy` has the place here.
        for (quint32 n = recipe.firstNeed; n < recipe.firstNeed + recipe.needCount; ++n) {
            Layout::Need need = other.m_needs[n];
            need.identity = identities[need.identity];
            m_needs.push_back(need);
            Layout::Detail detail = other.m_details[n];
            detail.type = texts[detail.type];
            detail.name = moved(detail.nameTag, detail.name);
            detail.amount = moved(detail.amountTag, detail.amount);
            m_details.push_back(detail);
        }
    }
}

bool BRWRecipeNeedsCacheWriter::rewrite(const QString &path, const BRWRecipeNeedsCache &kept,
    const std::vector<qint64> &keptRecipes, const std::vector<BRWRecipeNeedsCacheWriter> &fresh, QString *why)
{
    BRWRecipeNeedsCacheWriter writer;
    for (const qint64 index : keptRecipes)
        if (const auto needs = kept.needs(index))
            writer.add(kept.key(index), *needs);
    // Added after the kept recipes, so for a key in both the file's needs stay, and a key met by
    // two portions is written once.
    for (const BRWRecipeNeedsCacheWriter &portion : fresh)
        writer.add(portion);
    return writer.write(path, why);
}

bool BRWRecipeNeedsCacheWriter::write(const QString &path, QString *why) const
{
    Layout::Header header {};
    std::memcpy(header.magic, Layout::Magic, sizeof header.magic);
    header.version = Layout::Version;
    header.identities = quint32(m_identities.offsets.size() - 1);
    header.identityBytes = quint32(m_identities.bytes.size());
    header.texts = quint32(m_texts.offsets.size() - 1);
    header.textBytes = quint32(m_texts.bytes.size());
    header.numbers = quint32(m_numbers.size());
    header.recipes = quint32(m_recipes.size());
    header.needs = quint32(m_needs.size());

    const auto bytesOf = [](const auto &array) {
        // sizeof does not evaluate front(), so an empty array gives a view of no bytes.
        return QByteArrayView(
            reinterpret_cast<const char *>(array.data()), qsizetype(array.size() * sizeof(array.front())));
    };
    const QByteArrayView parts[] = { QByteArrayView(reinterpret_cast<const char *>(&header), sizeof header),
        bytesOf(m_identities.offsets), m_identities.bytes, bytesOf(m_texts.offsets), m_texts.bytes,
        bytesOf(m_numbers), bytesOf(m_recipes), bytesOf(m_needs), bytesOf(m_details) };
    qint64 size = 0;
    for (const QByteArrayView &part : parts)
        size += part.size();
    if (size > Layout::MaxFileBytes) {
        if (why)
            *why = QStringLiteral("the needs of so many recipes would make the file larger than it may be");
        QFile::remove(path);
        return false;
    }
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    // After one failed write the rest are skipped and commit() is not reached, which leaves an
    // older file at the path as it was.
    for (const QByteArrayView &part : parts)
        written = written && file.write(part.data(), part.size()) == part.size();
    if (written && file.commit())
        return true;
    if (why)
        *why = file.errorString();
    return false;
}
