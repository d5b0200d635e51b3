// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreDatabase.h"
#include "platform/StoreSchema.h"
#include "platform/Value.h"

#include <QString>

#include <functional>
#include <vector>

// One entity's table in the store file as a context reads and writes it: its columns (the
// identity, one per attribute, one per to-one link) and the statements over them. It speaks in
// identities, values and links, never in objects; the statements that write rows are the texts a
// save hands to StoreWriter.
class StoreTable
{
public:
    using Bind = std::function<void(StoreDatabase::Statement &)>;

    // Throws InternalInconsistencyException for an attribute loaded on demand past the first 64.
    explicit StoreTable(const StoreEntity &entity);

    const StoreEntity &entity() const { return *m_entity; }
    // Bit i: attribute i is loaded on demand, never read with the row (StoreObject::attributeBit).
    quint64 onDemand() const { return m_onDemand; }

    // One past the highest identity in the file (at least 1); 0 when the file cannot be read.
    qint64 nextFreeID(StoreDatabase &db) const;
    // Runs a select of the fetched columns of the rows that match `where` (a condition of the
    // context's own, its values bound by `bind`) and hands each row to `row`, which reads it with
    // read(). False when the file cannot be read (the rows handed over so far stand).
    bool select(StoreDatabase &db, const QString &where, const Bind &bind,
        const std::function<void(StoreDatabase::Statement &)> &row) const;
    // The identities of the same rows, from the index alone where it can; failed is set when the
    // file cannot be read.
    std::vector<qint64> identities(
        StoreDatabase &db, const QString &where, const Bind &bind, bool *failed) const;
    // Reads one selected row: every attribute's value (null for one not read with the row) and
    // every relationship's link (0 for none and for to-many ones).
    void read(
        const StoreDatabase::Statement &row, std::vector<Value> &values, std::vector<qint64> &links) const;
    // An attribute of a stored row read alone (one loaded on demand); failed is set when the row
    // cannot be read or is not there.
    Value storedValue(StoreDatabase &db, qint64 id, int attribute, bool *failed) const;
    // Appends the identities the join table of a many-to-many relationship pairs the row with,
    // in the order they were stored.
    void readJoined(StoreDatabase &db, int relationship, qint64 id, std::vector<qint64> &ids) const;

    // A save's statements: a whole row inserted (identity, attributes, links bound in that order)
    // or updated (attributes, links, then the identity), a row deleted (its identity), and a join
    // table's rows of one owner cleared (the owner) or added (the owner, the target).
    const QString &insertStatement() const { return m_insert; }
    const QString &updateStatement() const { return m_update; }
    const QString &deleteStatement() const { return m_delete; }
    QString clearJoinStatement(int relationship) const;
    QString addJoinStatement(int relationship) const;

private:
    QString joinTable(int relationship) const;

    const StoreEntity *m_entity;
    QString m_quotedName;
    QString m_fetchedColumns; // the identity, the fetched attributes, the to-one links
    quint64 m_onDemand = 0;
    std::vector<int> m_links; // relationship indexes of the to-one links, in column order
    QString m_insert;
    QString m_update;
    QString m_delete;
};
