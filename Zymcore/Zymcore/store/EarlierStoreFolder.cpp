// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/EarlierStoreFolder.h"

#include "platform/StoreDatabase.h"
#include "store/BRWCoreDataModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace
{

// Brings an earlier store folder into the current one in stages: copy, check, rename. Until the
// renames, writes go only to a staging folder that QTemporaryDir deletes on return, so an early
// failure needs no clean-up. copyTree() does the recursive copy and stops at the first entry that
// fails.
bool copyTree(const QString &from, const QString &to, QString *error)
{
    const QDir source(from);
    const QFileInfoList entries
        = source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            if (!QDir().mkpath(target) || !copyTree(entry.filePath(), target, error))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            *error
                = QStringLiteral("%1 could not be copied.").arg(QDir::toNativeSeparators(entry.filePath()));
            return false;
        }
    }
    return true;
}

} // namespace

bool EarlierStoreFolder::takeOver(const QString &from, const QString &to, QString *error)
{
    const QFileInfo target(to);
    // Staging sits beside the target so that the renames below normally stay on one file system.
    // For a target named Store the template is .Store-copy-XXXXXX.
    QTemporaryDir staging(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-copy-XXXXXX"));
    if (!staging.isValid()) {
        *error = QStringLiteral("No temporary folder could be made beside %1.")
                     .arg(QDir::toNativeSeparators(to));
        return false;
    }
    if (!copyTree(from, staging.path(), error))
        return false;

    // Whatever opening the store read-write changes on disk happens to the staged copy, not to the
    // earlier folder.
    StoreDatabase check;
    QString reason;
    if (!check.open(staging.path() + QLatin1Char('/') + kDataManagerSQLiteName,
            StoreDatabase::Mode::ReadWrite, &reason)) {
        *error = QStringLiteral("The earlier store cannot be used: %1").arg(reason);
        return false;
    }
    // Closed before the listing, so the database is no longer open while its files are renamed.
    check.close();

    const QDir staged(staging.path());
    QStringList names
        = staged.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // The lock belongs to the program that holds the folder now, never to the copy.
    names.removeAll(StoreContext::lockPath(kDataManagerSQLiteName));
    // Every name is checked before the first rename, so a clash is reported with nothing moved.
    for (const QString &name : names)
        if (QFileInfo::exists(to + QLatin1Char('/') + name)) {
            *error = QStringLiteral("%1 already exists.")
                         .arg(QDir::toNativeSeparators(to + QLatin1Char('/') + name));
            return false;
        }
    // The store file marks a finished take-over, so it moves last.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // False sorts before true, and the sort is stable: a, store file, b becomes a, b, store
        // file.
        return (a == kDataManagerSQLiteName) < (b == kDataManagerSQLiteName);
    });
    QStringList moved;
    for (const QString &name : names) {
        if (!QDir().rename(staging.path() + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) {
            *error = QStringLiteral("%1 could not be moved into place.").arg(name);
            // Entries already moved go back into staging and are deleted with it; the earlier
            // folder still holds the originals.
            for (const QString &back : moved)
                QDir().rename(to + QLatin1Char('/') + back, staging.path() + QLatin1Char('/') + back);
            return false;
        }
        moved << name;
    }
    return true;
}
