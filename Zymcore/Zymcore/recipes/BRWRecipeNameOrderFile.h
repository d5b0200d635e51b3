// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// The order of the recipe listing, kept in a file beside the store, so that a start collates only
// the names that changed since it was written: collating every name of tens of thousands of
// recipes was most of the first listing's time. The file is derived and may go at any time. Each
// recipe in it is known by its row identity and a hash of its name, so a recipe renamed, added or
// synced since is not found and is placed afresh; and the order is used only under the collation
// that wrote it (the file holds a stamp of it: the locale, the Qt that collates and the order it
// gives a probe's characters), so another locale or another Qt reads it as missing.
//
// Layout (native byte order):
//   "ZYMNAMES", u32 version, u32 stamp length, u32 recipes, the stamp's bytes,
//   then Placed [recipes] in the listing's order.
class BRWRecipeNameOrderFile
{
public:
    struct Placed {
        qint64 id;
        quint64 nameHash;
    };

    // The file kept beside the store at this path; empty for a store without a file.
    static QString pathBeside(const QString &storePath);
    // The same in every run and on every machine.
    static quint64 nameHash(const QString &name);

    // The kept order, or none when the file is missing, too large, of another version or
    // collation, or not whole.
    static std::vector<Placed> read(const QString &path);
    // Replaces the file (or removes it when the order cannot be kept); false when it could not.
    static bool write(const QString &path, const std::vector<Placed> &order);
    // write() on the writer thread (WorkerThreads::writeInOrder), after the writes asked before.
    static void writeLater(const QString &path, std::vector<Placed> order);
    // Returns once every write asked for has been made.
    static void waitForWrites();

private:
    static bool write(const QString &path, const QByteArray &stamp, const std::vector<Placed> &order);

public:
    // The most recipes the file keeps (16 bytes each): a larger library is sorted whole at each start.
    static constexpr quint32 MaxRecipes = 4'000'000;
};
