// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeNameOrderFile.h"

#include "platform/NameOrder.h"
#include "platform/WorkerThreads.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSaveFile>

#include <xxhash.h>

#include <cstring>

namespace
{

// Saves and loads a sorted list of recipe identities and name hashes as a binary cache beside the
// store. Reading checks the header, the exact file size and the collation stamp before it takes an
// entry, and gives an empty list at the first mismatch. Both public ways of writing end in the
// private write(), where one mutex lets a single writer at a time replace the file. The deferred
// way takes its stamp on the calling thread and leaves the rest to the writer thread.
constexpr char Magic[8] = { 'Z', 'Y', 'M', 'N', 'A', 'M', 'E', 'S' };
// Raised whenever what the file holds, or how, changes: a file of another version is not read.
constexpr quint32 Version = 1;

struct Header {
    char magic[8];
    quint32 version;
    quint32 stampBytes;
    quint32 recipes;
};
// Both structs go to disk as raw memory, so padding or a changed field would silently alter the
// layout; a deliberate change needs a new Version.
static_assert(sizeof(Header) == 20 && sizeof(BRWRecipeNameOrderFile::Placed) == 16);

// What tells one collation from another: the locale, the Qt that collates, and the order it gives
// to pairs that locales and versions of the collation library order differently (accents,
// ligatures, digraphs, letters of some alphabets only, digits, punctuation, space, case).
constexpr quint32 MaxStampBytes = 4096;
QByteArray collationStamp()
{
    static const char16_t *const pairs[][2] = { { u"a", u"A" }, { u"\u00e4", u"b" }, { u"\u00e5", u"z" },
        { u"\u00f6", u"p" }, { u"\u00f8", u"p" }, { u"\u00df", u"st" }, { u"\u00e6", u"b" },
        { u"\u0153", u"p" }, { u"ch", u"d" }, { u"ch", u"i" }, { u"ll", u"lz" }, { u"aa", u"b" },
        { u"y", u"j" }, { u"\u0131", u"j" }, { u"\u017e", u"zz" }, { u"\u0107", u"cz" }, { u"\u00e9", u"f" },
        { u"w", u"vb" }, { u"th", u"tz" }, { u"1", u"a" }, { u"-", u"_" }, { u" ", u"." }, { u"'", u"," } };
    QByteArray stamp = QLocale().bcp47Name().toUtf8() + ' ' + qVersion() + ' ';
    // Each pair adds one character, so the stamp's tail spells out how this collation orders them:
    // "a" before "b" would add '<'.
    for (const auto &pair : pairs) {
        const int order = NameOrder::compare(QString::fromUtf16(pair[0]), QString::fromUtf16(pair[1]));
        stamp.append(order < 0 ? '<' : order > 0 ? '>' : '=');
    }
    return stamp;
}

QMutex &writing()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

QString BRWRecipeNameOrderFile::pathBeside(const QString &storePath)
{
    // A leading colon marks SQLite's ":memory:" or a Qt resource path, and neither has a folder to
    // write in.
    if (storePath.isEmpty() || storePath.startsWith(QLatin1Char(':')))
        return QString();
    return QFileInfo(storePath).dir().filePath(QStringLiteral("Recipe Name Order.cache"));
}

quint64 BRWRecipeNameOrderFile::nameHash(const QString &name)
{
    // Hashes the UTF-16 units as they lie, two bytes each, so names that look alike but are
    // composed differently get different hashes.
    return XXH3_64bits(name.constData(), size_t(name.size()) * sizeof(QChar));
}

std::vector<BRWRecipeNameOrderFile::Placed> BRWRecipeNameOrderFile::read(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    Header header;
    // The counts are bounded and matched to the real size before anything is allocated from them.
    // With a 40-byte stamp and 3 recipes the file must be exactly 20 + 40 + 48 = 108 bytes.
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.magic, Magic, sizeof Magic) != 0 || header.version != Version
        || header.stampBytes > MaxStampBytes || header.recipes > MaxRecipes
        || file.size()
            != qint64(sizeof header) + header.stampBytes + qint64(header.recipes) * qint64(sizeof(Placed)))
        return {};
    // Reading the stamp also moves the file position to the first entry.
    if (file.read(header.stampBytes) != collationStamp())
        return {};
    std::vector<Placed> order(header.recipes);
    const qint64 bytes = qint64(order.size() * sizeof(Placed));
    if (file.read(reinterpret_cast<char *>(order.data()), bytes) != bytes)
        return {};
    return order;
}

bool BRWRecipeNameOrderFile::write(const QString &path, const std::vector<Placed> &order)
{
    return write(path, collationStamp(), order);
}

bool BRWRecipeNameOrderFile::write(
    const QString &path, const QByteArray &stamp, const std::vector<Placed> &order)
{
    if (path.isEmpty())
        return false;
    QMutexLocker locked(&writing());
    // Removing the old file keeps a later start from reading an order that no longer fits the
    // library.
    if (order.size() > MaxRecipes) {
        QFile::remove(path);
        return false;
    }
    Header header {};
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.version = Version;
    header.stampBytes = quint32(stamp.size());
    header.recipes = quint32(order.size());
    QSaveFile file(path);
    const qint64 bytes = qint64(order.size() * sizeof(Placed));
    // The chain stops at the first short write, and without commit() QSaveFile drops its temporary
    // file, leaving the previous one as it was.
    return file.open(QIODevice::WriteOnly)
        && file.write(reinterpret_cast<const char *>(&header), sizeof header) == qint64(sizeof header)
        && file.write(stamp) == stamp.size()
        && file.write(reinterpret_cast<const char *>(order.data()), bytes) == bytes && file.commit();
}

void BRWRecipeNameOrderFile::writeLater(const QString &path, std::vector<Placed> order)
{
    // Stamped with the collation the order was made in, whatever the locale is when it is written.
    WorkerThreads::writeInOrder(
        [path, stamp = collationStamp(), order = std::move(order)] { write(path, stamp, order); });
}

void BRWRecipeNameOrderFile::waitForWrites()
{
    WorkerThreads::waitForWrites();
}
