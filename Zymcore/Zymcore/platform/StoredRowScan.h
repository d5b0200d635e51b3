// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreDatabase.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <limits>
#include <vector>

class StoreContext;

// A pass over every stored row of one entity of a store file, read on several threads at once,
// each on a read-only connection of its own, and each row worked on by the thread that read it,
// its stored bytes used where they lie, never copied. A pass over tens of thousands of stored recipes
// (hundreds of megabytes) is then bound by the work on them, shared by the pool's threads, and not by one
// thread reading and copying every row for the others.
//
// The rows are read in portions of consecutive row identities, each portion by one thread, in the
// order of identities; what the work keeps by portion therefore comes out in the order a plain
// read of the table gives. Each connection sees the file as it is when it first reads; a save made
// meanwhile may be seen by some portions and not by others, each row whole as one or the other.
class StoredRowScan
{
public:
    // One row as read, for the length of the call it is handed to.
    class Row
    {
    public:
        explicit Row(const StoreDatabase::Statement &statement)
            : m_statement(statement)
        {
        }
        qint64 id() const { return m_statement.integer(0); }
        // The attributes in the order the scan was given them.
        QString text(int attribute) const { return m_statement.text(attribute + 1); }
        bool isNull(int attribute) const { return m_statement.isNull(attribute + 1); }
        Value value(int attribute, StoreAttributeType type) const
        {
            return m_statement.value(attribute + 1, type);
        }
        // The stored bytes themselves, valid only during the call.
        QByteArrayView bytes(int attribute) const { return m_statement.bytes(attribute + 1); }

    private:
        const StoreDatabase::Statement &m_statement;
    };
    // Called on any of the scan's threads, for each row of the portion; never twice at once for
    // one portion.
    using Work = std::function<void(int portion, const Row &row)>;

    // Works out the portions on the context's own connection (a read-only context of the calling
    // thread). Only the rows with identities from `from` to `to` are read, by default all.
    StoredRowScan(StoreContext &context, const QString &entityName, const QStringList &attributes,
        qint64 from = std::numeric_limits<qint64>::min(), qint64 to = std::numeric_limits<qint64>::max());
    // Only the rows with these identities (in ascending order), each found by its identity: a
    // few rows scattered among many are read without reading those between them.
    StoredRowScan(StoreContext &context, const QString &entityName, const QStringList &attributes,
        std::vector<qint64> identities);

    int portionCount() const { return int(m_portions.size()); }
    // The rows the identities read leave room for: the rows read, but for any deleted between the
    // first and last.
    // Only the tests call this: they check the bound a scan's portions were sized from.
    qint64 rowsAtMost() const { return m_rows; }

    // Runs the work on every row, the calling thread among the readers, and returns when all is
    // done. Progress is told on the calling thread as it reads, counting the rows done 1, 2, 3 ...
    // each number once and in order, as a one-thread pass would. A cancel stops every reader
    // at its next row. False when the file could not be read whole (the error says why); the rows
    // read before are worked on all the same.
    bool run(const Work &work, const std::function<void(qint64 rowsDone)> &progress = {},
        const std::atomic<bool> *cancelled = nullptr, QString *error = nullptr);

private:
    // The identities from first to last or, when the scan was given its identities, the places
    // of the first and last of them in m_identities.
    struct Portion {
        qint64 first;
        qint64 last;
    };
    // The entity's quoted table name and, in columns, the identity and the attributes to read
    // (throws when the entity or an attribute is not the store's, or the context writes).
    QString table(const QString &entityName, const QStringList &attributes, QString *columns) const;
    struct Shared;
    // Reads portions until none are left or a read fails (the failure noted in shared).
    static void readPortions(StoreDatabase &db, Shared &shared, bool reportsProgress);

    StoreContext &m_context;
    QString m_select;
    std::vector<qint64> m_identities; // when given
    std::vector<Portion> m_portions;
    qint64 m_rows = 0;
    QString m_error;
};
