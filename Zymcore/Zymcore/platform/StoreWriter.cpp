// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreWriter.h"

#include "platform/StoreDigest.h"
#include "platform/WorkerThreads.h"

namespace
{

// Binds a row's attribute and link columns from `first` on; the next free column is returned.
int bindRow(StoreDatabase::Statement &s, const StoreEntity &entity, const StoreWriter::Row &row, int first)
{
    // The order must match the column lists StoreTable builds. With two attributes and one to-one
    // link, an insert starts at 2, fills 2 to 4 and returns 5; an update starts at 1 and returns
    // 4, the place of its identity.
    int column = first;
    const auto &attributes = entity.attributes;
    for (size_t i = 0; i < attributes.size(); ++i) {
        // An update sets all attribute columns, so the row must carry the real value of an
        // on-demand attribute too, although reading a row leaves it null.
        if (attributes[i].digestOf.isEmpty()) {
            s.bind(column++, row.values[i], attributes[i].type);
            continue;
        }
        // digestOf must name an attribute of this same entity, as its index goes straight into the
        // row's values.
        const Value &of = row.values[size_t(entity.attributeIndex(attributes[i].digestOf))];
        if (of.isNull())
            s.bindNull(column++);
        else
            s.bind(column++, Value(StoreDigest::of(of.toData())), StoreAttributeType::Data);
    }
    for (size_t r = 0; r < entity.relationships.size(); ++r) {
        if (entity.relationships[r].toMany)
            continue;
        // No link is stored as NULL, since 0 would be a foreign key to a row that does not exist;
        // StoreTable::read() turns NULL back into 0.
        if (row.links[r] == 0)
            s.bindNull(column++);
        else
            s.bind(column++, row.links[r]);
    }
    return column;
}

bool writeStatements(StoreDatabase &db, const StoreWriter::Plan &plan, StoreWriter::Failure &failure)
{
    auto failed = [&](const QString &what, const StoreEntity *entity, qint64 id) {
        // The whole failure is replaced, so begun is set again here. The message is taken at once,
        // before the caller's rollback can change the connection's last error.
        failure = StoreWriter::Failure { db.lastError(), true, what, entity, id };
        return false;
    };
    using Kind = StoreWriter::Rows::Kind;
    for (const StoreWriter::Rows &rows : plan.rows) {
        const QString what = rows.kind == Kind::Insert ? QStringLiteral("Inserting")
            : rows.kind == Kind::Update                ? QStringLiteral("Updating")
                                                       : QStringLiteral("Deleting");
        for (const StoreWriter::Row &row : rows.rows) {
            StoreDatabase::Statement *s = db.statement(rows.sql);
            if (!s)
                return failed(what, rows.entity, row.id);
            switch (rows.kind) {
            case Kind::Insert:
                s->bind(1, row.id);
                bindRow(*s, *rows.entity, row, 2);
                break;
            case Kind::Update:
                // The inner call runs first: it binds the SET columns and returns the place of the
                // identity in the WHERE clause.
                s->bind(bindRow(*s, *rows.entity, row, 1), row.id);
                break;
            case Kind::Delete:
                s->bind(1, row.id);
                break;
            }
            if (!s->run())
                return failed(what, rows.entity, row.id);
        }
    }
    // Links follow the rows so that an owner or target inserted by this same plan already has its
    // row when a join row names it.
    for (const StoreWriter::Links &links : plan.links) {
        const auto linkFailed = [&] { return failed(QStringLiteral("Linking"), links.owner, links.ownerID); };
        StoreDatabase::Statement *clear = db.statement(links.clear);
        if (!clear)
            return linkFailed();
        clear->bind(1, links.ownerID);
        if (!clear->run())
            return linkFailed();
        // The old rows are gone by now, so an empty target list leaves the owner without links,
        // and the order of the targets becomes the order readJoined() returns.
        for (qint64 target : links.targets) {
            StoreDatabase::Statement *add = db.statement(links.add);
            if (!add)
                return linkFailed();
            add->bind(1, links.ownerID);
            add->bind(2, target);
            if (!add->run())
                return linkFailed();
        }
    }
    return true;
}

} // namespace

bool StoreWriter::write(StoreDatabase &db, const Plan &plan, Failure *failure)
{
    Failure failed;
    if (!db.begin(&failed.message)) {
        *failure = failed;
        return false;
    }
    failed.begun = true;
    // A failed commit leaves the entity null, because only writeStatements() fills it in; both
    // failures are rolled back.
    if (!writeStatements(db, plan, failed) || !db.commit(&failed.message)) {
        db.rollback();
        *failure = failed;
        return false;
    }
    return true;
}

std::shared_ptr<StoreWriter> StoreWriter::start(
    Plan plan, const QString &path, qint64 busyTimeout, std::function<void()> ended)
{
    auto writer = std::make_shared<StoreWriter>();
    writer->m_plan = std::move(plan);
    // The task holds the writer by shared pointer, so the plan stays alive until the write ends
    // even if the caller drops its own pointer. The values the plan views are still the caller's
    // to keep.
    WorkerThreads::startAndHandBack([writer, path, busyTimeout, ended]() -> std::function<void()> {
        StoreDatabase db;
        Failure failure;
        bool written
            = db.open(path, StoreDatabase::Mode::ReadWrite, &failure.message, StoreDatabase::Check::None)
            && db.useWriteAheadLog(&failure.message)
            && db.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeout), &failure.message)
            && write(db, writer->m_plan, &failure);
        // Closed before the outcome is published, so whoever outcome() releases finds this
        // connection already gone.
        db.close();
        {
            // The three fields change under the lock, so a waiter cannot see the end without its
            // result or miss the wake-up between its check and its wait.
            const std::lock_guard<std::mutex> lock(writer->m_mutex);
            writer->m_written = written;
            writer->m_failure = failure;
            writer->m_ended = true;
        }
        writer->m_finished.notify_all();
        return ended;
    });
    return writer;
}

bool StoreWriter::outcome(Failure *failure)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition lets a call made after the end return at once, and a repeated call get the
    // same answer. It only becomes true through start().
    m_finished.wait(lock, [&] { return m_ended; });
    if (!m_written && failure)
        *failure = m_failure;
    return m_written;
}
