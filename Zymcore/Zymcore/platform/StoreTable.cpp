// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreTable.h"

#include "platform/InternalInconsistencyException.h"

// Turns one entity's description into the column lists and SQL texts of its table, then reads
// rows, single values, identities and join tables with them. The constructor fixes the column
// order once: identity, attributes, to-one links. read() walks the rows of select() by that order,
// and whoever runs the insert and update texts must bind by it. Writing stays outside: the
// statements that change rows are only handed out as text. The entity is kept by pointer, so it
// must outlive the table.
StoreTable::StoreTable(const StoreEntity &entity)
    : m_entity(&entity)
    , m_quotedName(StoreSchema::quoted(entity.name))
{
    QStringList columns { QStringLiteral("\"_id\"") };
    QStringList fetched = columns;
    QStringList sets;
    const auto &attributes = entity.attributes;
    for (size_t a = 0; a < attributes.size(); ++a) {
        columns << StoreSchema::quoted(attributes[a].name);
        sets << columns.last() + QStringLiteral(" = ?");
        // A digest or on-demand column is still inserted and updated but is left out of the
        // select. The on-demand mask is 64 bits wide and a shift by 64 or more is undefined, hence
        // the limit at a < 64.
        if (attributes[a].isFetched())
            fetched << columns.last();
        else if (!attributes[a].loadedOnDemand)
            continue; // a digest, written from its value at each save
        else if (a < 64)
            m_onDemand |= quint64(1) << a;
        else
            throw InternalInconsistencyException(
                QStringLiteral("The attribute %1 of %2 lies past the first 64 and cannot be loaded on demand")
                    .arg(attributes[a].name, entity.name));
    }
    QStringList links;
    for (size_t r = 0; r < entity.relationships.size(); ++r)
        if (!entity.relationships[r].toMany) {
            links << StoreSchema::quoted(entity.relationships[r].name);
            sets << links.last() + QStringLiteral(" = ?");
            m_links.push_back(int(r));
        }
    // With attributes A (fetched), B (on demand), C (digest of B) and one link L, a select yields
    // _id, A, L while an insert takes _id, A, B, C, L.
    m_fetchedColumns = (fetched + links).join(QStringLiteral(", "));
    QStringList marks;
    for (int i = 0, n = int(columns.size() + links.size()); i < n; ++i)
        marks << QStringLiteral("?");
    m_insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(m_quotedName, (columns + links).join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", ")));
    m_update = QStringLiteral("UPDATE %1 SET %2 WHERE \"_id\" = ?")
                   .arg(m_quotedName, sets.join(QStringLiteral(", ")));
    m_delete = QStringLiteral("DELETE FROM %1 WHERE \"_id\" = ?").arg(m_quotedName);
}

qint64 StoreTable::nextFreeID(StoreDatabase &db) const
{
    // An empty table gives max 0 and so 1 as the first identity, which leaves 0 free to mean "no
    // link" in read() and "unreadable" here.
    qint64 next = 0;
    if (StoreDatabase::Statement *s
        = db.statement(QStringLiteral("SELECT coalesce(max(\"_id\"), 0) FROM %1").arg(m_quotedName))) {
        if (s->next())
            next = s->integer(0) + 1;
        s->reset();
    }
    return next;
}

bool StoreTable::select(StoreDatabase &db, const QString &where, const Bind &bind,
    const std::function<void(StoreDatabase::Statement &)> &row) const
{
    StoreDatabase::Statement *s
        = db.statement(QStringLiteral("SELECT %1 FROM %2 %3").arg(m_fetchedColumns, m_quotedName, where));
    if (!s)
        return false;
    if (bind)
        bind(*s);
    while (s->next())
        row(*s);
    // next() gives false at the end of the rows and on an error alike; failed() tells them apart
    // and is asked before the reset.
    const bool read = !s->failed();
    s->reset();
    return read;
}

std::vector<qint64> StoreTable::identities(
    StoreDatabase &db, const QString &where, const Bind &bind, bool *failed) const
{
    std::vector<qint64> ids;
    StoreDatabase::Statement *s
        = db.statement(QStringLiteral("SELECT \"_id\" FROM %1 %2").arg(m_quotedName, where));
    if (!s) {
        *failed = true;
        return ids;
    }
    if (bind)
        bind(*s);
    while (s->next())
        ids.push_back(s->integer(0));
    *failed = s->failed();
    s->reset();
    return ids;
}

void StoreTable::read(
    const StoreDatabase::Statement &row, std::vector<Value> &values, std::vector<qint64> &links) const
{
    const auto &attributes = m_entity->attributes;
    values.resize(attributes.size());
    // Column 0 is the identity. Only fetched attributes advance the column: for fetched, on
    // demand, fetched, the values come from columns 1 and 2 and the first link from column 3.
    int column = 1;
    for (size_t i = 0; i < attributes.size(); ++i)
        values[i] = attributes[i].isFetched() ? row.value(column++, attributes[i].type) : Value();
    // Links are indexed by relationship, not by column, so to-many relationships keep a slot
    // holding 0.
    links.assign(m_entity->relationships.size(), 0);
    for (int r : m_links) {
        links[size_t(r)] = row.isNull(column) ? 0 : row.integer(column);
        ++column;
    }
}

Value StoreTable::storedValue(StoreDatabase &db, qint64 id, int attribute, bool *failed) const
{
    const StoreAttribute &a = m_entity->attributes[size_t(attribute)];
    StoreDatabase::Statement *s = db.statement(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"_id\" = ?").arg(StoreSchema::quoted(a.name), m_quotedName));
    Value value;
    bool found = false;
    if (s) {
        s->bind(1, id);
        found = s->next();
        if (found)
            value = s->value(0, a.type);
        found = found && !s->failed();
        s->reset();
    }
    // A missing row counts as a failure; a null value in a row that is there does not.
    if (failed)
        *failed = !found;
    return value;
}

QString StoreTable::joinTable(int relationship) const
{
    return StoreSchema::quoted(
        StoreSchema::joinTable(*m_entity, m_entity->relationships[size_t(relationship)]));
}

void StoreTable::readJoined(StoreDatabase &db, int relationship, qint64 id, std::vector<qint64> &ids) const
{
    // Both sides share one join table, so the side asking decides which column is matched and
    // which is returned.
    const bool owner = StoreSchema::ownsJoin(*m_entity, m_entity->relationships[size_t(relationship)]);
    // Rows are added in the order of the owner's targets, so rowid order gives that order back:
    // targets stored as 7, 3 are read as 7, 3.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                            .arg(owner ? QStringLiteral("\"target\"") : QStringLiteral("\"owner\""),
                                joinTable(relationship),
                                owner ? QStringLiteral("\"owner\"") : QStringLiteral("\"target\""));
    if (StoreDatabase::Statement *s = db.statement(sql)) {
        s->bind(1, id);
        while (s->next())
            ids.push_back(s->integer(0));
        s->reset();
    }
}

QString StoreTable::clearJoinStatement(int relationship) const
{
    // Matches the owner column only, so the relationship must be the owning side's; an identity
    // from the other side would clear another row's links.
    return QStringLiteral("DELETE FROM %1 WHERE \"owner\" = ?").arg(joinTable(relationship));
}

QString StoreTable::addJoinStatement(int relationship) const
{
    return QStringLiteral("INSERT INTO %1 (\"owner\", \"target\") VALUES (?, ?)")
        .arg(joinTable(relationship));
}
