// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStoreMigrations.h"

#include "platform/StoreDatabase.h"
#include "platform/StoreDigest.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// Version 4 keeps the digest of each recipe's archive in a column of its own, written with the row,
// and its listing index holds the digest beside the name and identity: the recipes stored before
// are given theirs here, and the index is made again by the migrator with its new column.
bool migrateTo4(StoreDatabase &db, QString *error)
{
    const QStringList columns = db.columnNames(QStringLiteral("BRWRecipeEntity"));
    if (columns.isEmpty())
        return true; // no recipes table: the migrator makes it whole
    if (!columns.contains(QStringLiteral("dataDigest"))
        && !db.exec(QStringLiteral("ALTER TABLE \"BRWRecipeEntity\" ADD COLUMN \"dataDigest\""), error))
        return false;
    // Worked out first and written after, so no row is changed under the reading statement. Each
    // row is read once and written once, which for tens of thousands of recipes takes seconds: the
    // two passes tell how far they are (half the work each) and stop when told to.
    StoreDatabase::Statement *counted
        = db.statement(QStringLiteral("SELECT count(*) FROM \"BRWRecipeEntity\""));
    const double total = counted && counted->next() ? double(std::max<qint64>(1, counted->integer(0))) : 1.0;
    if (counted)
        counted->reset();
    constexpr int Told = 256; // rows between two reports of progress
    const auto stopped = [&db, error](double fraction) {
        if (db.progressed(fraction))
            return false;
        *error = QStringLiteral("the upgrade was stopped");
        return true;
    };
    std::vector<std::pair<qint64, QByteArray>> digests;
    StoreDatabase::Statement *rows = db.statement(
        QStringLiteral("SELECT \"_id\", \"data\" FROM \"BRWRecipeEntity\" WHERE \"data\" IS NOT NULL"));
    if (!rows) {
        *error = db.lastError();
        return false;
    }
    while (rows->next()) {
        digests.emplace_back(rows->integer(0), StoreDigest::of(rows->bytes(1)));
        if (digests.size() % Told == 0 && stopped(double(digests.size()) / total / 2)) {
            rows->reset();
            return false;
        }
    }
    const bool read = !rows->failed();
    rows->reset();
    if (!read) {
        *error = db.lastError();
        return false;
    }
    for (size_t n = 0; n < digests.size(); ++n) {
        const auto &[id, digest] = digests[n];
        if (n % Told == 0 && stopped((double(n) / total + 1) / 2))
            return false;
        StoreDatabase::Statement *write = db.statement(
            QStringLiteral("UPDATE \"BRWRecipeEntity\" SET \"dataDigest\" = ?1 WHERE \"_id\" = ?2"));
        if (!write) {
            *error = db.lastError();
            return false;
        }
        write->bind(1, Value(digest), StoreAttributeType::Data);
        write->bind(2, id);
        if (!write->run()) {
            *error = db.lastError();
            return false;
        }
    }
    return db.exec(QStringLiteral("DROP INDEX IF EXISTS \"BRWRecipeEntity_listing\""), error);
}

} // namespace

std::vector<StoreSchema::Migration> BRWStoreMigrations::steps()
{
    // Version 1 is the first layout of the store file. Version 2 adds the name an order keeps of
    // its supplier once the supplier is deleted: a new column, which the migrator adds by itself,
    // so no step. Version 3 adds the indexes that list the recipes and find the rows stored without
    // their data without reading the archived recipes; the migrator adds them too. Version 4 adds
    // the digest of each recipe's archive (migrateTo4). A step for version N is added here as
    // {N, &migrateToN}, with migrateToN a small function of its own.
    return { { 4, &migrateTo4 } };
}
