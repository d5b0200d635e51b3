// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWRecipeNeedsCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstring>

namespace Layout = BRWRecipeNeedsCacheLayout;

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the needs file is read as it lies");

namespace
{

// Reads exactly `size` bytes at `at`; false when the file ends first or cannot be read.
bool readAt(int file, qint64 at, void *into, qint64 size)
{
    auto *out = static_cast<char *>(into);
    while (size > 0) {
        const ssize_t got = ::pread(file, out, size_t(size), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        at += got;
        size -= got;
    }
    return true;
}

template <class T> bool readArray(int file, qint64 &at, std::vector<T> &into, quint64 count)
{
    into.resize(size_t(count));
    const qint64 size = qint64(count * sizeof(T));
    if (!readAt(file, at, into.data(), size))
        return false;
    at += size;
    return true;
}

} // namespace

BRWRecipeNeedsCache::Key BRWRecipeNeedsCache::keyOf(QByteArrayView archive)
{
    // XXH3's 128 bits: the same in every run and on every machine, and fast enough to hash every
    // stored recipe at each report.
    const XXH128_hash_t hash = XXH3_128bits(archive.data(), size_t(archive.size()));
    return Key { hash.low64, hash.high64, quint64(archive.size()) };
}

QString BRWRecipeNeedsCache::pathBeside(const QString &storePath)
{
    if (storePath.isEmpty() || storePath.startsWith(QLatin1Char(':')))
        return QString();
    return QFileInfo(storePath).dir().filePath(QStringLiteral("Recipe Needs.cache"));
}

bool BRWRecipeNeedsCache::read(const QString &path)
{
    m_recipes.clear();
    m_needs.clear();
    m_slots.clear();
    if (path.isEmpty())
        return false;
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status;
    Layout::Header header;
    if (::fstat(file, &status) != 0 || status.st_size > Layout::MaxFileBytes
        || !readAt(file, 0, &header, sizeof header)
        || std::memcmp(header.magic, Layout::Magic, sizeof header.magic) != 0
        || header.version != Layout::Version) {
        ::close(file);
        return false;
    }
    // The parts must make up the file exactly; in 64 bits, so that no count can wrap.
    const auto textsSize = [](quint64 count, quint64 bytes) { return (count + 1) * 4 + bytes; };
    const quint64 whole = sizeof header + textsSize(header.identities, header.identityBytes)
        + textsSize(header.texts, header.textBytes) + quint64(header.numbers) * 8
        + quint64(header.recipes) * sizeof(Layout::Recipe)
        + quint64(header.needs) * (sizeof(Layout::Need) + sizeof(Layout::Detail));
    qint64 at = sizeof header;
    const auto readTexts = [&](Texts &texts, quint32 count, quint32 bytes) {
        if (!readArray(file, at, texts.offsets, quint64(count) + 1) || texts.offsets.front() != 0
            || texts.offsets.back() != bytes)
            return false;
        for (size_t n = 1; n < texts.offsets.size(); ++n)
            if (texts.offsets[n] < texts.offsets[n - 1])
                return false;
        texts.bytes.resize(bytes);
        if (!readAt(file, at, texts.bytes.data(), bytes))
            return false;
        at += bytes;
        return true;
    };
    bool ok = whole == quint64(status.st_size)
        && readTexts(m_identities, header.identities, header.identityBytes)
        && readTexts(m_texts, header.texts, header.textBytes)
        && readArray(file, at, m_numbers, header.numbers) && readArray(file, at, m_recipes, header.recipes)
        && readArray(file, at, m_needs, header.needs) && readArray(file, at, m_details, header.needs);
    for (const Layout::Recipe &recipe : m_recipes)
        ok = ok && quint64(recipe.firstNeed) + recipe.needCount <= header.needs;
    ::close(file);
    if (!ok) {
        m_recipes.clear();
        m_needs.clear();
        m_details.clear();
        return false;
    }
    // Each text made once, for every recipe that names it.
    const auto made = [](const Texts &texts) {
        std::vector<QString> strings(size_t(texts.size()));
        for (qsizetype n = 0; n < texts.size(); ++n)
            strings[size_t(n)] = QString::fromUtf8(texts.at(quint32(n)));
        return strings;
    };
    m_identityStrings = made(m_identities);
    m_textStrings = made(m_texts);

    // Twice as many slots as recipes, a power of two; of two recipes with one key the first is found.
    size_t capacity = 16;
    while (capacity < 2 * m_recipes.size())
        capacity *= 2;
    m_slots.assign(capacity, -1);
    for (qint64 n = 0; n < qint64(m_recipes.size()); ++n) {
        const Key k = key(n);
        for (size_t slot = KeyHash()(k) & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            if (m_slots[slot] < 0) {
                m_slots[slot] = n;
                break;
            }
            if (key(m_slots[slot]) == k)
                break;
        }
    }
    m_stock.assign(size_t(m_identities.size()), BRWRecipeNeeds::Stock());
    return true;
}

BRWRecipeNeedsCache::Key BRWRecipeNeedsCache::key(qint64 recipe) const
{
    const Layout::Recipe &r = m_recipes[size_t(recipe)];
    return Key { r.hashLow, r.hashHigh, r.length };
}

qint64 BRWRecipeNeedsCache::find(const Key &k) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = KeyHash()(k) & mask;; slot = (slot + 1) & mask) {
        if (m_slots[slot] < 0 || key(m_slots[slot]) == k)
            return m_slots[slot];
    }
}

void BRWRecipeNeedsCache::matchStock(
    const std::function<BRWRecipeNeeds::Stock(QByteArrayView uuid)> &stockFor)
{
    for (qsizetype n = 0; n < m_identities.size(); ++n)
        m_stock[size_t(n)] = stockFor(m_identities.at(quint32(n)));
}

int BRWRecipeNeedsCache::lacking(qint64 recipe, int atMost) const
{
    const Layout::Recipe &r = m_recipes[size_t(recipe)];
    int lacking = 0;
    for (quint32 n = r.firstNeed; n < r.firstNeed + r.needCount && lacking <= atMost; ++n) {
        const Layout::Need &need = m_needs[n];
        if (need.identity >= m_stock.size())
            return -1;
        // As BRWRecipeNeeds::covers compares them.
        const BRWRecipeNeeds::Stock &stock = m_stock[need.identity];
        if (stock.items != 1 || need.required > stock.inStock)
            ++lacking;
    }
    return lacking;
}

Value BRWRecipeNeedsCache::value(quint8 tag, quint32 n) const
{
    switch (tag) {
    case Layout::Text:
        return Value(m_textStrings[n]);
    case Layout::Whole:
        return Value(static_cast<long long>(m_numbers[n]));
    case Layout::Number: {
        double real;
        std::memcpy(&real, &m_numbers[n], sizeof real);
        return Value(real);
    }
    default:
        return Value();
    }
}

std::optional<std::vector<BRWRecipeNeeds::Kept>> BRWRecipeNeedsCache::needs(qint64 recipe) const
{
    const Layout::Recipe &r = m_recipes[size_t(recipe)];
    const auto fits = [this](quint8 tag, quint32 n) {
        switch (tag) {
        case Layout::None:
            return true;
        case Layout::Text:
            return n < m_texts.size();
        case Layout::Whole:
        case Layout::Number:
            return n < m_numbers.size();
        default:
            return false;
        }
    };
    std::vector<BRWRecipeNeeds::Kept> needs;
    needs.reserve(r.needCount);
    for (quint32 n = 0; n < r.needCount; ++n) {
        const Layout::Need &need = m_needs[r.firstNeed + n];
        const Layout::Detail &detail = m_details[r.firstNeed + n];
        if (need.identity >= m_identities.size() || detail.type >= m_texts.size()
            || !fits(detail.nameTag, detail.name) || !fits(detail.amountTag, detail.amount))
            return std::nullopt;
        needs.push_back(BRWRecipeNeeds::Kept { m_identityStrings[need.identity], m_textStrings[detail.type],
            value(detail.nameTag, detail.name), value(detail.amountTag, detail.amount) });
    }
    return needs;
}
