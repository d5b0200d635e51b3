// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeSearchTextsFile.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/StoreDigest.h"
#include "store/BRWStyles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace
{

// Stores what each recipe archive adds to the search, keyed by the archive's digest, so that later
// runs need not decode it again. Writer lays down a head and then one record per append(), and
// commit() fills in the count and swaps the new file in. read() loads that file into m_bytes and
// fills m_entries with views into it, which find() then answers from. Both directions take the
// same stamp, made by styleStamp(), and a file bearing another stamp is refused. textsOf() joins a
// found entry with the recipe's current name.
constexpr char Magic[8] = { 'Z', 'Y', 'M', 'S', 'R', 'C', 'H', '1' };
// The last four bytes of the head are the count of entries, which is why commit() seeks to
// HeaderBytes - 4.
constexpr qsizetype HeaderBytes = qsizetype(sizeof Magic) + StoreDigest::Size + 4;
// Digest, one byte of form, four of length: an entry whose rest is empty takes exactly this much.
constexpr qsizetype EntryHeadBytes = StoreDigest::Size + 1 + 4;

void appendNumber(QByteArray &bytes, quint32 number)
{
    char out[4];
    qToLittleEndian(number, out);
    bytes.append(out, 4);
}

} // namespace

QString BRWRecipeSearchTextsFile::pathBeside(const QString &storePath)
{
    // A store path starting with a colon, such as SQLite's ":memory:", has no folder to put a file
    // in. The empty path returned is refused by read(), claimedEntries() and write().
    if (storePath.isEmpty() || storePath.startsWith(QLatin1Char(':')))
        return QString();
    return QFileInfo(storePath).dir().filePath(QStringLiteral("Recipe Search Texts.cache"));
}

QByteArray BRWRecipeSearchTextsFile::styleStamp()
{
    QByteArray names;
    for (const int guidelines : { 0, 1 }) {
        const QHash<QString, Value> styles = BRWStyles::sharedInstance().stylesByUUID(guidelines);
        std::vector<std::pair<QString, QString>> sorted;
        for (auto style = styles.cbegin(); style != styles.cend(); ++style)
            sorted.emplace_back(style.key(), style.value()[BRWRecordKeys::Name].toString());
        // QHash gives no fixed order, so without the sort the same lists could give a different
        // stamp in the next run and the file would be thrown away.
        std::sort(sorted.begin(), sorted.end());
        for (const auto &[uuid, name] : sorted)
            names += QByteArray::number(guidelines) + '\t' + uuid.toUtf8() + '\t' + name.toUtf8() + '\n';
    }
    return StoreDigest::of(names);
}

QByteArray BRWRecipeSearchTextsFile::textsOf(const QString &name, Form form, QByteArrayView rest)
{
    if (form == NoRecipe)
        return QByteArray();
    // Only the name is folded here; rest is added as it comes. "Pale ALE" with the rest "citra"
    // gives "pale ale", a newline and "citra".
    QByteArray texts = name.toCaseFolded().toUtf8();
    if (form == NameAndRest) {
        texts += '\n';
        texts += rest;
    }
    return texts;
}

bool BRWRecipeSearchTextsFile::read(const QString &path, const QByteArray &stamp)
{
    // The keys and texts in m_entries are views into m_bytes, so they are dropped before the bytes
    // they point at.
    m_entries.clear();
    m_bytes.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes
        || file.size() < HeaderBytes)
        return false;
    m_bytes = file.readAll();
    const char *at = m_bytes.constData();
    const char *const end = at + m_bytes.size();
    if (std::memcmp(at, Magic, sizeof Magic) != 0
        || QByteArrayView(at + sizeof Magic, StoreDigest::Size) != QByteArrayView(stamp)) {
        m_bytes.clear();
        return false;
    }
    at += sizeof Magic + StoreDigest::Size;
    const quint32 count = qFromLittleEndian<quint32>(at);
    at += 4;
    // Each entry takes EntryHeadBytes at least: a count beyond what the file can hold is not read.
    if (count > quint64(end - at) / EntryHeadBytes) {
        m_bytes.clear();
        return false;
    }
    m_entries.reserve(qsizetype(count));
    for (quint32 n = 0; n < count; ++n) {
        if (end - at < EntryHeadBytes)
            break;
        const QByteArrayView digest(at, StoreDigest::Size);
        const quint8 form = quint8(at[StoreDigest::Size]);
        const quint32 length = qFromLittleEndian<quint32>(at + StoreDigest::Size + 1);
        at += EntryHeadBytes;
        // The length is compared with the bytes left before at moves by it, so a wild length never
        // carries the pointer past the end.
        if (form > NameAndRest || length > quint64(end - at))
            break;
        // Nothing is copied: key and text stay views into m_bytes. A digest met twice keeps the
        // later entry.
        m_entries.insert(digest, Found { Form(form), QByteArrayView(at, length) });
        at += length;
    }
    if (at != end) { // not whole
        m_entries.clear();
        m_bytes.clear();
        return false;
    }
    return true;
}

qint64 BRWRecipeSearchTextsFile::claimedEntries(const QString &path, const QByteArray &stamp)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return 0;
    // A file shorter than the head gives fewer bytes and counts as 0 entries, so the fixed offsets
    // below stay inside head.
    const QByteArray head = file.read(HeaderBytes);
    if (head.size() != HeaderBytes || std::memcmp(head.constData(), Magic, sizeof Magic) != 0
        || head.mid(sizeof Magic, StoreDigest::Size) != stamp)
        return 0;
    return qFromLittleEndian<quint32>(head.constData() + sizeof Magic + StoreDigest::Size);
}

const BRWRecipeSearchTextsFile::Found *BRWRecipeSearchTextsFile::find(QByteArrayView digest) const
{
    const auto found = m_entries.constFind(digest);
    // The pointer leads into m_entries and holds only until the next read().
    return found == m_entries.cend() ? nullptr : &*found;
}

bool BRWRecipeSearchTextsFile::write(
    const QString &path, const QByteArray &stamp, const std::vector<Entry> &entries)
{
    if (path.isEmpty())
        return false;
    // Entries that cannot be kept are found before a byte is written.
    qint64 size = HeaderBytes;
    for (const Entry &entry : entries)
        size += EntryHeadBytes + entry.second.rest.size();
    if (size > MaxFileBytes) {
        QFile::remove(path);
        return false;
    }
    Writer file(path, stamp);
    for (const auto &[digest, kept] : entries)
        if (!file.append(digest, kept.form, kept.rest))
            return false;
    return file.commit();
}

BRWRecipeSearchTextsFile::Writer::Writer(const QString &path, const QByteArray &stamp)
    : m_path(path)
    , m_file(path)
    , m_bytes(HeaderBytes)
{
    // A stamp of another length would shift the count and every entry after it, so nothing is
    // written under one.
    if (path.isEmpty() || stamp.size() != StoreDigest::Size) {
        if (!path.isEmpty())
            QFile::remove(path);
        m_failed = true;
        return;
    }
    // The count of entries is written once they are all known (commit()).
    QByteArray head;
    head.append(Magic, sizeof Magic);
    head.append(stamp);
    appendNumber(head, 0);
    m_failed = !m_file.open(QIODevice::WriteOnly) || m_file.write(head) != head.size();
}

bool BRWRecipeSearchTextsFile::Writer::append(QByteArrayView digest, Form form, QByteArrayView rest)
{
    // A failure sticks: every later append() and the commit() refuse too, so a file with a gap in
    // it never replaces the old one.
    if (m_failed || digest.size() != StoreDigest::Size) {
        m_failed = true;
        return false;
    }
    m_bytes += EntryHeadBytes + rest.size();
    if (m_bytes > MaxFileBytes) {
        m_failed = true;
        m_file.cancelWriting();
        QFile::remove(m_path);
        return false;
    }
    char head[EntryHeadBytes];
    std::memcpy(head, digest.data(), StoreDigest::Size);
    head[StoreDigest::Size] = char(form);
    qToLittleEndian(quint32(rest.size()), head + StoreDigest::Size + 1);
    m_failed = m_file.write(head, EntryHeadBytes) != EntryHeadBytes
        || m_file.write(rest.data(), rest.size()) != rest.size();
    if (!m_failed)
        ++m_entries;
    return !m_failed;
}

bool BRWRecipeSearchTextsFile::Writer::commit()
{
    if (m_failed)
        return false;
    char count[4];
    qToLittleEndian(m_entries, count);
    // Overwrites the zero put there by the constructor: after three entries the bytes are 3, 0, 0,
    // 0.
    m_failed = !m_file.seek(HeaderBytes - 4) || m_file.write(count, 4) != 4;
    return !m_failed && m_file.commit();
}
