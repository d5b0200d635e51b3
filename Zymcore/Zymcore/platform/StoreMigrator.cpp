// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreMigrator.h"

// Compares the file's stored version with the schema's and refuses the file, leaves it as it is,
// or changes it inside one transaction. check() only reads. prepare() asks refusal() first, then
// either creates the tables or runs the migration steps followed by addMissing(), and stamps the
// new version last. Version 0 needs care, since both a new file and a foreign database report it.
static QString newerMessage(int found, int known)
{
    return QStringLiteral("The data store was written by a newer version of the program (store version %1; "
                          "this version reads up to %2). It has been left untouched; use the newer version "
                          "or restore a backup.")
        .arg(found)
        .arg(known);
}

static QString foreignMessage()
{
    return QStringLiteral("The file is an SQLite database, but not a data store of this program. It has been "
                          "left untouched.");
}

// Unlike refusal(), this turns down version 0 even when the file holds no tables, because a reader
// cannot create them.
bool StoreMigrator::check(StoreDatabase &db, const StoreSchema &schema, QString *error)
{
    const int version = db.userVersion();
    if (version > schema.version) {
        *error = newerMessage(version, schema.version);
        return false;
    }
    if (version < schema.version) {
        *error = version == 0
            ? foreignMessage()
            : QStringLiteral("The data store must first be opened for writing to be upgraded.");
        return false;
    }
    return true;
}

// Compares each described table with the columns it has now, so it must run after the migration
// steps, which may have added or renamed some themselves.
bool StoreMigrator::addMissing(StoreDatabase &db, const StoreSchema &schema, QString *error)
{
    for (const StoreEntity &entity : schema.entities) {
        const QStringList present = db.columnNames(entity.name);
        if (present.isEmpty())
            continue; // the CREATE TABLE below makes it whole
        for (const StoreAttribute &attribute : entity.attributes)
            if (!present.contains(attribute.name)
                && !db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                .arg(StoreSchema::quoted(entity.name), StoreSchema::quoted(attribute.name)),
                    error))
                return false;
        // Under enforced foreign keys SQLite adds a column with a REFERENCES clause only if its
        // default is NULL, so no default may be given here. To-many relationships have no column
        // and are passed over.
        for (const StoreRelationship &r : entity.relationships)
            if (!r.toMany && !present.contains(r.name)
                && !db.exec(
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER REFERENCES %3(\"_id\") ON DELETE "
                                   "SET NULL DEFERRABLE INITIALLY DEFERRED")
                        .arg(StoreSchema::quoted(entity.name), StoreSchema::quoted(r.name),
                            StoreSchema::quoted(r.target)),
                    error))
                return false;
    }
    // Runs after the columns are added, because an index may name one of them. Tables and indexes
    // that exist are skipped by IF NOT EXISTS.
    for (const QString &statement : schema.creationStatements())
        if (!db.exec(statement, error))
            return false;
    return true;
}

QString StoreMigrator::refusal(StoreDatabase &db, const StoreSchema &schema)
{
    const int version = db.userVersion();
    if (version > schema.version)
        return newerMessage(version, schema.version);
    if (version == 0 && !db.tableNames().isEmpty())
        return foreignMessage();
    return {};
}

bool StoreMigrator::prepare(StoreDatabase &db, const StoreSchema &schema, QString *error)
{
    if (const QString refused = refusal(db, schema); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    const int version = db.userVersion();
    // A change to the description alone does not reach existing files: the schema version must
    // rise with it, or addMissing() is not called.
    if (version == schema.version)
        return true;
    QString failure;
    if (!db.begin(&failure)) {
        *error = QStringLiteral("The data store cannot be prepared: %1").arg(failure);
        return false;
    }
    bool ok = true;
    if (version == 0) {
        for (const QString &statement : schema.creationStatements())
            if (!(ok = db.exec(statement, &failure)))
                break;
    } else {
        // Steps run in the order listed, without sorting. A file at version 2 under a schema at
        // version 4 skips step 2 and runs 3 and 4.
        for (const StoreSchema::Migration &step : schema.migrations) {
            if (step.version <= version || step.version > schema.version)
                continue;
            if (!(ok = step.run(db, &failure))) {
                failure = QStringLiteral("step to version %1: %2").arg(step.version).arg(failure);
                break;
            }
        }
        ok = ok && addMissing(db, schema, &failure);
    }
    // The version is set in the same transaction as the changes, so a file cannot carry the new
    // number without the new tables.
    ok = ok && db.setUserVersion(schema.version, &failure) && db.commit(&failure);
    if (!ok) {
        db.rollback();
        *error = version == 0 ? QStringLiteral("The data store cannot be created: %1").arg(failure)
                              : QStringLiteral("The data store cannot be upgraded from version %1: %2")
                                    .arg(version)
                                    .arg(failure);
    }
    return ok;
}
