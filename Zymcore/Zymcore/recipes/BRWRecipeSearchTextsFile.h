// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSaveFile>
#include <QString>

#include <utility>
#include <vector>

// The searched texts of the stored recipes, kept in a file beside the store between runs, so that
// the first search of a run decodes only the archives of the recipes added or changed since the
// file was written: decoding the archives of tens of thousands of recipes took seconds of every
// core. The file is derived and may go at any time. A recipe's texts are found by the digest the
// store keeps of its archive (StoreDigest, read from the recipes' listing index), and the file
// holds what the search reads of the archive, not the recipe's name: the name is read beside the
// digest, so a recipe is never found by a name it no longer has. The style names the texts hold
// come from the shipped style lists: the file holds a stamp of them and is read as missing under
// others.
//
// Layout (little-endian):
//   "ZYMSRCH1", the stamp (StoreDigest::Size bytes), u32 entries,
//   then for each entry its archive's digest (StoreDigest::Size bytes), u8 form, u32 length and
//   the texts' bytes.
class BRWRecipeSearchTextsFile
{
public:
    // What a recipe's archive gives the search beside its name.
    enum Form : quint8 {
        NoRecipe = 0, // the archive holds no recipe: nothing of it is searched, not even its name
        NameAlone = 1, // the archive holds no searched text
        NameAndRest = 2, // the archive's texts follow the name
    };
    struct Kept {
        Form form = NoRecipe;
        QByteArray rest; // BRWSearchTexts::encodedTexts() of the texts after the name
    };
    using Entry = std::pair<QByteArray, Kept>; // an archive's digest and what it gives

    // The file kept beside the store at this path; empty for a store without a file.
    static QString pathBeside(const QString &storePath);
    // The stamp of the names of the shipped style lists.
    static QByteArray styleStamp();
    // What the search holds of the recipe named `name` whose archive gives `form` and `rest`: the
    // same bytes as BRWSearchTexts::encodedTexts() of its name and then the archive's texts.
    static QByteArray textsOf(const QString &name, Form form, QByteArrayView rest);

    // Reads the file; false, with nothing kept, when it is missing, too large, not whole or of
    // other style lists.
    bool read(const QString &path, const QByteArray &stamp);
    struct Found {
        Form form = NoRecipe;
        QByteArrayView rest; // valid while this holds the file
    };
    // What an archive with this digest gives; null when none is kept.
    const Found *find(QByteArrayView digest) const;
    qsizetype size() const { return m_entries.size(); }
    // The entries the file at this path says it holds, read from its head alone: 0 when it is
    // missing, too large or of other style lists. A quick look at how many recipes it may lack.
    static qint64 claimedEntries(const QString &path, const QByteArray &stamp);

    // Replaces the file (or removes it when the entries cannot be kept); false when it could not.
    static bool write(const QString &path, const QByteArray &stamp, const std::vector<Entry> &entries);

    // Writes a file an entry at a time, so that whoever writes it need not hold every entry at
    // once. The file at the path is replaced only by commit(), whole; until then, and when anything
    // fails or the writer goes uncommitted, it stands as it was. Each digest is the caller's to
    // append once.
    class Writer
    {
    public:
        Writer(const QString &path, const QByteArray &stamp);
        // False once the file cannot be written: a write failed, a digest is not one, or the
        // entries pass MaxFileBytes (the file at the path is then removed, since they cannot be
        // kept, and nothing more is written).
        bool append(QByteArrayView digest, Form form, QByteArrayView rest);
        // Writes the count of entries into the head and replaces the file; false when it could not.
        bool commit();

    private:
        QString m_path;
        QSaveFile m_file;
        qint64 m_bytes = 0;
        quint32 m_entries = 0;
        bool m_failed = false;
    };

    // The largest file read (a library of a million recipes holds some 400 MB of texts); a larger
    // one is read as missing and written no more.
    static constexpr qint64 MaxFileBytes = 512LL * 1024 * 1024;

private:
    QByteArray m_bytes;
    QHash<QByteArrayView, Found> m_entries;
};
