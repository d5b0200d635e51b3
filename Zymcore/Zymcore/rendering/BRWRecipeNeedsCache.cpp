// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWRecipeNeedsCache.h"

#include "platform/StoreDigest.h"
#include "platform/WorkerThreads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace Layout = BRWRecipeNeedsCacheLayout;

// Counts, offsets and records are copied out of the file without swapping bytes, so a big-endian
// machine would misread them.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the needs file is read as it lies");

namespace
{

// The file is read in slices of this size on the worker threads at once: making megabytes of
// fresh memory costs more than reading them, and on several threads the pages are made together.
constexpr qint64 SliceBytes = 1 << 20;

// Reads exactly `size` bytes at `at` (a larger read in slices at once); false when the file ends
// first or cannot be read.
bool readAt(int file, qint64 at, char *into, qint64 size)
{
    // A slice is no larger than SliceBytes, so the nested call goes straight to the loop below and
    // the recursion is one level deep.
    if (size > SliceBytes) {
        // Atomic because several slices may fail at once. Parts only ever store false, so the
        // order in which they finish does not matter.
        std::atomic<bool> whole { true };
        // The count is rounded up: 2.5 MiB makes three parts, the last of 512 KiB.
        WorkerThreads::forEachPart(int((size + SliceBytes - 1) / SliceBytes), [&](int part) {
            const qint64 from = qint64(part) * SliceBytes;
            if (!readAt(file, at + from, into + from, std::min(SliceBytes, size - from)))
                whole = false;
        });
        return whole;
    }
    while (size > 0) {
        // pread takes its own offset and leaves the descriptor's position alone, which lets the
        // slices share one descriptor.
        const ssize_t got = ::pread(file, into, size_t(size), off_t(at));
        // A signal that arrives before any byte was read is no failure, so the same read is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file, as when it was shortened after its size was taken.
        if (got <= 0)
            return false;
        // A read may return fewer bytes than asked for, so the loop carries on from where it
        // stopped.
        into += got;
        at += got;
        size -= got;
    }
    return true;
}

// Memory for the whole file, a mapping of its own (never part of the heap, and given back whole).
std::shared_ptr<char[]> pagesFor(qint64 size)
{
    // Anonymous pages are normally made at the first write to them, so the threads that read the
    // slices share that work. A size of zero would make mmap fail.
    void *memory = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    // munmap needs the length as well as the address, so the deleter carries the size with it.
    return std::shared_ptr<char[]>(
        static_cast<char *>(memory), [size](char *p) { ::munmap(p, size_t(size)); });
}

} // namespace

BRWRecipeNeedsCache::Key BRWRecipeNeedsCache::keyOf(QByteArrayView archive)
{
    // Dereferenced without a test: this relies on StoreDigest::of giving exactly StoreDigest::Size
    // bytes.
    return *keyOfDigest(StoreDigest::of(archive));
}

std::optional<BRWRecipeNeedsCache::Key> BRWRecipeNeedsCache::keyOfDigest(QByteArrayView digest)
{
    if (digest.size() != StoreDigest::Size)
        return std::nullopt;
    // Three little-endian 64-bit words: the low half of the hash, the high half, then the length.
    // qFromLittleEndian accepts an address of any alignment.
    const char *in = digest.data();
    return Key { qFromLittleEndian<quint64>(in), qFromLittleEndian<quint64>(in + 8),
        qFromLittleEndian<quint64>(in + 16) };
}

QString BRWRecipeNeedsCache::pathBeside(const QString &storePath)
{
    // An empty path or one that begins with a colon gives an empty result, which read() turns
    // down.
    if (storePath.isEmpty() || storePath.startsWith(QLatin1Char(':')))
        return QString();
    return QFileInfo(storePath).dir().filePath(QStringLiteral("Recipe Needs.cache"));
}

bool BRWRecipeNeedsCache::read(const QString &path)
{
    // Done before anything can fail, so that after an early return size() is 0 and find() gives
    // -1.
    clear();
    if (path.isEmpty())
        return false;
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status;
    std::shared_ptr<char[]> bytes;
    // The order counts: the size is known and within bounds before memory is asked for, and the
    // memory is there before it is filled. The lower bound also lets the header be copied below
    // without running past the end.
    const bool read = ::fstat(file, &status) == 0 && status.st_size >= qint64(sizeof(Layout::Header))
        && status.st_size <= Layout::MaxFileBytes && (bytes = pagesFor(status.st_size))
        && readAt(file, 0, bytes.get(), status.st_size);
    ::close(file);
    if (!read)
        return false;
    Layout::Header header;
    std::memcpy(&header, bytes.get(), sizeof header);
    if (std::memcmp(header.magic, Layout::Magic, sizeof header.magic) != 0
        || header.version != Layout::Version)
        return false;
    // The parts must make up the file exactly; in 64 bits, so that no count can wrap.
    quint64 at = sizeof header;
    // Returns where a part begins and moves on by its size, so the order of the calls below is the
    // order of the parts in the file. The positions mean nothing until the total is compared with
    // the file's size.
    const auto part = [&at](quint64 size) {
        const quint64 begins = at;
        at += size;
        return qsizetype(begins);
    };
    const auto texts = [&](quint32 count, quint32 size) {
        Texts table;
        table.count = count;
        // One offset more than there are texts, so that text n ends where text n + 1 begins: three
        // texts take 16 bytes of offsets.
        table.offsetsAt = part((quint64(count) + 1) * 4);
        table.bytesAt = part(size);
        return table;
    };
    const Texts identities = texts(header.identities, header.identityBytes);
    const Texts textTable = texts(header.texts, header.textBytes);
    const qsizetype numbersAt = part(quint64(header.numbers) * 8);
    const qsizetype recipesAt = part(quint64(header.recipes) * sizeof(Layout::Recipe));
    const qsizetype needsAt = part(quint64(header.needs) * sizeof(Layout::Need));
    // Runs parallel to the needs, one detail for each under the same index. lacking() gets by with
    // the needs alone.
    const qsizetype detailsAt = part(quint64(header.needs) * sizeof(Layout::Detail));
    if (at != quint64(status.st_size))
        return false;
    // Set before the remaining checks because recipeAt() reads through these members; a check that
    // fails must therefore clear them again.
    m_file = std::move(bytes);
    m_header = header;
    m_identities = identities;
    m_texts = textTable;
    m_numbersAt = numbersAt;
    m_recipesAt = recipesAt;
    m_needsAt = needsAt;
    m_detailsAt = detailsAt;

    // Each table's offsets rise from 0 to its size; each recipe's needs lie within the needs.
    bool ok = true;
    for (const auto &[table, size] :
        { std::pair(m_identities, header.identityBytes), std::pair(m_texts, header.textBytes) }) {
        quint32 previous = 0;
        for (quint32 n = 0; n <= table.count && ok; ++n) {
            quint32 offset;
            std::memcpy(&offset, m_file.get() + table.offsetsAt + 4 * qsizetype(n), sizeof offset);
            // Two texts of 2 and 3 bytes have the offsets 0, 2 and 5 with a size of 5. Once this
            // holds, each range that text() forms lies inside its table.
            ok = (n > 0 || offset == 0) && offset >= previous && (n < table.count || offset == size);
            previous = offset;
        }
    }
    for (quint32 n = 0; n < header.recipes && ok; ++n) {
        const Layout::Recipe recipe = recipeAt(n);
        // Added in 64 bits, as a first need near the 32-bit limit could wrap round to a small sum.
        // The loops over a recipe's needs rely on this check. What a need refers to is checked
        // later, recipe by recipe.
        ok = quint64(recipe.firstNeed) + recipe.needCount <= header.needs;
    }
    if (!ok) {
        clear();
        return false;
    }
    // Each text made once, for every recipe that names it.
    const auto made = [this](const Texts &texts) {
        std::vector<QString> strings(texts.count);
        for (quint32 n = 0; n < texts.count; ++n)
            strings[n] = QString::fromUtf8(text(texts, n));
        return strings;
    };
    // QString shares its characters between copies, so needs() hands these out without copying the
    // text.
    m_identityStrings = made(m_identities);
    m_textStrings = made(m_texts);

    // Twice as many slots as recipes, a power of two; of two recipes with one key the first is found.
    size_t capacity = 16;
    // 100 recipes give 256 slots, as 128 is still below 200. At least half the slots stay free, so
    // a search always meets a free one and ends.
    while (capacity < 2 * size_t(header.recipes))
        capacity *= 2;
    m_slots.assign(capacity, -1);
    for (qint64 n = 0; n < qint64(header.recipes); ++n) {
        const Key k = key(n);
        // With a power of two the mask replaces a remainder, and a search that runs off the last
        // slot goes on at slot 0.
        for (size_t slot = KeyHash()(k) & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            if (m_slots[slot] < 0) {
                m_slots[slot] = n;
                break;
            }
            if (key(m_slots[slot]) == k)
                break;
        }
    }
    // Until matchStock() runs, each identity counts as zero items, so each need counts as lacking.
    m_stock.assign(m_identities.count, BRWRecipeNeeds::Stock());
    return true;
}

void BRWRecipeNeedsCache::clear()
{
    m_file.reset();
    m_header = {};
    m_identities = {};
    m_texts = {};
    m_identityStrings.clear();
    m_textStrings.clear();
    m_stock.clear();
    m_slots.clear();
}

QByteArrayView BRWRecipeNeedsCache::text(const Texts &texts, quint32 n) const
{
    // Copies offsets n and n + 1 together. The view points into the file's memory, so it lasts
    // only until the next read() or the end of this object.
    quint32 range[2];
    std::memcpy(range, m_file.get() + texts.offsetsAt + 4 * qsizetype(n), sizeof range);
    return QByteArrayView(m_file.get() + texts.bytesAt + range[0], range[1] - range[0]);
}

template <class T> T BRWRecipeNeedsCache::element(qsizetype at, quint32 n) const
{
    T element;
    // Copied rather than cast to a pointer: texts of any length come before these parts, so an
    // element may begin at an odd address.
    std::memcpy(&element, m_file.get() + at + qsizetype(n) * qsizetype(sizeof(T)), sizeof(T));
    return element;
}

Layout::Recipe BRWRecipeNeedsCache::recipeAt(qint64 n) const
{
    // Nothing is checked here: the index must come from find() or be below size().
    return element<Layout::Recipe>(m_recipesAt, quint32(n));
}

Layout::Need BRWRecipeNeedsCache::needAt(quint32 n) const
{
    return element<Layout::Need>(m_needsAt, n);
}

BRWRecipeNeedsCache::Key BRWRecipeNeedsCache::key(qint64 recipe) const
{
    const Layout::Recipe r = recipeAt(recipe);
    return Key { r.hashLow, r.hashHigh, r.length };
}

qint64 BRWRecipeNeedsCache::find(const Key &k) const
{
    // Without slots the mask below would wrap round to the largest value and the loop would index
    // an empty vector.
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = KeyHash()(k) & mask;; slot = (slot + 1) & mask) {
        // One test ends both cases: a free slot holds -1, which is also the answer for a key that
        // is not kept.
        if (m_slots[slot] < 0 || key(m_slots[slot]) == k)
            return m_slots[slot];
    }
}

void BRWRecipeNeedsCache::matchStock(
    const std::function<BRWRecipeNeeds::Stock(QByteArrayView uuid)> &stockFor)
{
    // Asks once for each distinct ingredient, however many recipes need it. It writes the shared
    // stock without a lock, so it must be finished before other threads start to match.
    for (quint32 n = 0; n < m_identities.count; ++n)
        m_stock[n] = stockFor(text(m_identities, n));
}

int BRWRecipeNeedsCache::lacking(qint64 recipe, int atMost) const
{
    const Layout::Recipe r = recipeAt(recipe);
    int lacking = 0;
    // With atMost 2 the loop ends at the third lacking need, and 3 then means "more than 2".
    for (quint32 n = r.firstNeed; n < r.firstNeed + r.needCount && lacking <= atMost; ++n) {
        const Layout::Need need = needAt(n);
        // The stock has one entry for each identity, so this also checks the index into the
        // identities. Needs after an early stop are not looked at.
        if (need.identity >= m_stock.size())
            return -1;
        if (!covered(need))
            ++lacking;
    }
    return lacking;
}

bool BRWRecipeNeedsCache::covered(const Layout::Need &need) const
{
    // As BRWRecipeNeeds::covers compares them.
    const BRWRecipeNeeds::Stock &stock = m_stock[need.identity];
    // Written as a negated "greater than" to agree with covers() in each case: an equal amount is
    // covered, and so is a comparison with NaN. Two items with one identity count as not held.
    return stock.items == 1 && !(need.required > stock.inStock);
}

Value BRWRecipeNeedsCache::value(quint8 tag, quint32 n) const
{
    // The index is used unchecked, so needs() passes it through fits() first.
    switch (tag) {
    case Layout::Text:
        return Value(m_textStrings[n]);
    case Layout::Whole:
        // Whole numbers and reals share one table of 8-byte entries; the tag alone says how the
        // bytes are to be read.
        return Value(static_cast<long long>(element<qint64>(m_numbersAt, n)));
    case Layout::Number:
        return Value(element<double>(m_numbersAt, n));
    default:
        return Value();
    }
}

std::optional<std::vector<BRWRecipeNeeds::Kept>> BRWRecipeNeedsCache::needs(
    qint64 recipe, bool lackingOnly) const
{
    const Layout::Recipe r = recipeAt(recipe);
    const auto fits = [this](quint8 tag, quint32 n) {
        switch (tag) {
        case Layout::None:
            return true;
        case Layout::Text:
            return n < m_texts.count;
        case Layout::Whole:
        case Layout::Number:
            return n < m_header.numbers;
        default:
            return false;
        }
    };
    std::vector<BRWRecipeNeeds::Kept> needs;
    needs.reserve(r.needCount);
    for (quint32 n = 0; n < r.needCount; ++n) {
        const Layout::Need need = needAt(r.firstNeed + n);
        const auto detail = element<Layout::Detail>(m_detailsAt, r.firstNeed + n);
        // Comes before covered(), which indexes the stock unchecked, and before the skip below, so
        // a damaged need rejects the whole recipe even when only lacking needs are wanted.
        if (need.identity >= m_identities.count || detail.type >= m_texts.count
            || !fits(detail.nameTag, detail.name) || !fits(detail.amountTag, detail.amount))
            return std::nullopt;
        // Only chooses which needs are returned: each keeps its full amount, not the part that is
        // missing.
        if (lackingOnly && covered(need))
            continue;
        needs.push_back(BRWRecipeNeeds::Kept { m_identityStrings[need.identity], m_textStrings[detail.type],
            value(detail.nameTag, detail.name), value(detail.amountTag, detail.amount) });
    }
    return needs;
}
