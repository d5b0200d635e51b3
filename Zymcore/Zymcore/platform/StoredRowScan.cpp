// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoredRowScan.h"

#include "platform/InternalInconsistencyException.h"
#include "platform/StoreContext.h"
#include "platform/WorkerThreads.h"

#include <QMutex>

#include <algorithm>
#include <limits>

namespace
{

// Rows per portion: enough that a portion's statement costs little beside its rows, few enough
// that the threads share out the last ones evenly and progress moves often.
constexpr qint64 RowsPerPortion = 256;
// At most this many portions (16 million rows at RowsPerPortion), however far apart the first and
// last identities lie; beyond it a portion holds more identities.
constexpr quint64 MaxPortions = 1 << 16;

// The page cache of each reader's connection. A scan reads each page once, so a cache beyond a
// few pages only holds memory while it lasts (the store's own connections keep 8 MiB each).
const QString ReaderSettings = QStringLiteral("PRAGMA cache_size = -64");

} // namespace

struct StoredRowScan::Shared {
    Shared(const StoredRowScan &scan, const Work &work, const std::atomic<bool> *cancelled,
        const std::function<void(qint64)> &progress)
        : scan(scan)
        , work(work)
        , cancelled(cancelled)
        , progress(progress)
    {
    }

    const StoredRowScan &scan;
    const Work &work;
    const std::atomic<bool> *cancelled;
    const std::function<void(qint64)> &progress;
    std::atomic<int> next { 0 };
    std::atomic<qint64> done { 0 };
    qint64 reported = 0;
    QMutex errorMutex;
    QString error;

    bool isCancelled() const { return cancelled && cancelled->load(); }
    // Counts up to the rows done so far, one by one (calling thread only).
    void reportProgress()
    {
        if (!progress)
            return;
        for (const qint64 now = done.load(); reported < now;)
            progress(++reported);
    }
    void fail(const QString &message)
    {
        QMutexLocker lock(&errorMutex);
        if (error.isEmpty())
            error = message;
    }
};

QString StoredRowScan::table(const QString &entityName, const QStringList &attributes, QString *columns) const
{
    if (!m_context.isReadOnly())
        throw InternalInconsistencyException(
            QStringLiteral("Stored rows of %1 are scanned past the objects of a writing context")
                .arg(entityName));
    const StoreEntity *entity = m_context.schema().entity(entityName);
    if (!entity)
        throw InternalInconsistencyException(QStringLiteral("The store has no entity %1").arg(entityName));
    QStringList read { QStringLiteral("\"_id\"") };
    for (const QString &name : attributes) {
        if (entity->attributeIndex(name) < 0)
            throw InternalInconsistencyException(
                QStringLiteral("The entity %1 has no attribute %2 to read").arg(entityName, name));
        read << StoreSchema::quoted(name);
    }
    *columns = read.join(QStringLiteral(", "));
    return StoreSchema::quoted(entity->name);
}

StoredRowScan::StoredRowScan(StoreContext &context, const QString &entityName, const QStringList &attributes,
    std::vector<qint64> identities)
    : m_context(context)
    , m_identities(std::move(identities))
{
    QString columns;
    const QString table = this->table(entityName, attributes, &columns);
    m_select = QStringLiteral("SELECT %1 FROM %2 WHERE \"_id\" = ?1").arg(columns, table);
    m_rows = qint64(m_identities.size());
    for (qint64 first = 0; first < m_rows; first += RowsPerPortion)
        m_portions.push_back({ first, std::min(m_rows, first + RowsPerPortion) - 1 });
}

StoredRowScan::StoredRowScan(
    StoreContext &context, const QString &entityName, const QStringList &attributes, qint64 from, qint64 to)
    : m_context(context)
{
    QString columns;
    const QString table = this->table(entityName, attributes, &columns);
    m_select = QStringLiteral("SELECT %1 FROM %2 WHERE \"_id\" BETWEEN ?1 AND ?2 ORDER BY \"_id\"")
                   .arg(columns, table);

    // The first and last identities come from the table's tree alone, each by a query of its own
    // (SQLite finds a lone min() or max() at an end of the tree or of a range of it, but reads
    // every row for both at once, or for a count). The portions divide the identities between
    // them, so gaps left by deletions only make some portions smaller.
    StoreDatabase::Statement *range = context.database().statement(
        QStringLiteral("SELECT (SELECT min(\"_id\") FROM %1 WHERE \"_id\" >= ?1), "
                       "(SELECT max(\"_id\") FROM %1 WHERE \"_id\" <= ?2)")
            .arg(table));
    if (range) {
        range->bind(1, from);
        range->bind(2, to);
    }
    if (!range || !range->next()) {
        m_error = context.database().lastError();
        if (range)
            range->reset();
        return;
    }
    const bool empty = range->isNull(0);
    const qint64 first = range->integer(0);
    const qint64 last = range->integer(1);
    range->reset();
    if (empty || last < first)
        return;
    // In unsigned arithmetic, which wraps where signed overflows: a damaged or hostile file's
    // identities may lie anywhere from the least to the greatest 64-bit number.
    const quint64 gap = quint64(last) - quint64(first);
    m_rows = gap < quint64(std::numeric_limits<qint64>::max()) ? qint64(gap) + 1
                                                               : std::numeric_limits<qint64>::max();
    const quint64 portions = std::min<quint64>(gap / RowsPerPortion + 1, MaxPortions);
    const quint64 step = gap / portions + 1; // portions * step > gap: the portions cover every identity
    for (quint64 begin = 0;; begin += step) {
        const quint64 end = gap - begin < step ? gap : begin + step - 1;
        m_portions.push_back({ qint64(quint64(first) + begin), qint64(quint64(first) + end) });
        if (end == gap)
            break;
    }
}

bool StoredRowScan::run(const Work &work, const std::function<void(qint64)> &progress,
    const std::atomic<bool> *cancelled, QString *error)
{
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return false;
    }
    Shared shared(*this, work, cancelled, progress);
    const QString path = m_context.database().path();
    WorkerThreads::shareWithHelpers(
        int(m_portions.size()) - 1,
        [&shared, path] {
            StoreDatabase db;
            // The file was checked when the store opened it; a reader that cannot open it
            // leaves its share to the others.
            if (db.open(path, StoreDatabase::Mode::ReadOnly, nullptr, StoreDatabase::Check::None)
                && db.exec(ReaderSettings))
                readPortions(db, shared, false);
        },
        [&] { readPortions(m_context.database(), shared, true); });
    shared.reportProgress();
    if (error)
        *error = shared.error;
    return shared.error.isEmpty();
}

void StoredRowScan::readPortions(StoreDatabase &db, Shared &shared, bool reportsProgress)
{
    StoreDatabase::Statement *select = db.statement(shared.scan.m_select);
    if (!select) {
        shared.fail(db.lastError());
        return;
    }
    const auto &portions = shared.scan.m_portions;
    const std::vector<qint64> &identities = shared.scan.m_identities;
    // The portion's rows, all at once or one identity at a time; false when the read failed.
    const auto read = [&](int portion, qint64 first, qint64 last, qint64 *rows) {
        select->bind(1, first);
        if (identities.empty())
            select->bind(2, last);
        while (!shared.isCancelled() && select->next()) {
            shared.work(portion, Row(*select));
            ++*rows;
        }
        const bool failed = select->failed();
        if (failed)
            shared.fail(db.lastError());
        select->reset();
        return !failed;
    };
    for (int portion = shared.next++; portion < int(portions.size()); portion = shared.next++) {
        const Portion &p = portions[size_t(portion)];
        qint64 rows = 0;
        bool failed = false;
        if (identities.empty())
            failed = !read(portion, p.first, p.last, &rows);
        for (qint64 n = p.first; !identities.empty() && n <= p.last && !failed && !shared.isCancelled(); ++n)
            failed = !read(portion, identities[size_t(n)], 0, &rows);
        shared.done += rows;
        if (failed || shared.isCancelled())
            return;
        if (reportsProgress)
            shared.reportProgress();
    }
}
