// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreSchema.h"
#include "platform/Value.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// One connection to the SQLite file of the object store. It opens the file only after checking
// that it is an SQLite database that passes the quick check (a damaged file is reported and never
// written), unless the file is just as a writing connection of this program left it when it closed
// (the seal beside it, closedSealPath()), keeps the write-ahead log with full synchronous commits and
// enforced foreign keys, and runs statements whose outside values are always bound parameters. Prepared
// statements are kept by their text, so a repeated look-up costs one bind and one step.
//
// A commit that leaves the log over a thousand pages (4 MB: a sync of thousands of recipes) has the
// log folded into the file by a connection of its own on a worker thread, as SQLite would otherwise
// do inside the commit, on the thread that saves, for as long as copying those megabytes takes.
// The commit itself is durable before it returns either way; close() waits for such a fold.
class StoreDatabase
{
public:
    enum class Mode { ReadWrite, ReadOnly };
    // Whether open() reads the whole file through first. A connection opened beside one that
    // checked the file (in this program, while it stays open) need not read it all again; a read
    // that meets damage later fails as any failed read does. Made is for a file this program has
    // just written whole and closed (a new store made aside): not read through either, and sealed
    // at its close as a checked file is.
    enum class Check { Quick, None, Made };
    // When what is written reaches the disk. EachCommit: every commit is on the disk before it
    // returns. AtEnd: nothing is synced as it is written, for a file of no use until it is whole
    // (a new store made under a name of its own): its maker syncs it once, closed, with syncFile()
    // before giving it the store's name. Such a file is not sealed at its close either.
    enum class Durability { EachCommit, AtEnd };

    // A prepared statement handed out by statement(); reset and cleared on each hand-out.
    class Statement
    {
    public:
        explicit Statement(sqlite3_stmt *statement)
            : m_statement(statement)
        {
        }
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;
        void bind(int index, const Value &value, StoreAttributeType type);
        void bind(int index, qint64 number);
        void bind(int index, const QString &text);
        void bindNull(int index);
        // True while a row is available; false when done or failed (see failed()).
        bool next();
        bool failed() const { return m_failed; }
        // Runs a statement that returns no rows; false on failure.
        bool run();
        qint64 integer(int column) const;
        QString text(int column) const;
        // A column's bytes as stored, valid until the statement moves on.
        QByteArrayView bytes(int column) const;
        bool isNull(int column) const;
        Value value(int column, StoreAttributeType type) const;
        void reset();

    private:
        sqlite3_stmt *m_statement;
        bool m_failed = false;
    };

    StoreDatabase() = default;
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase &) = delete;
    StoreDatabase &operator=(const StoreDatabase &) = delete;

    // Opens (and, in read-write mode, creates when missing) the file at path, writing nothing. A
    // file that exists must be an SQLite database that passes PRAGMA quick_check (unless told
    // Check::None), or nothing is opened and the error tells what is wrong; the file is left as
    // it was.
    bool open(const QString &path, Mode mode, QString *error, Check check = Check::Quick,
        Durability durability = Durability::EachCommit);
    // Switches a read-write connection to the write-ahead log, with full synchronous commits
    // unless it was opened to be synced at the end (a write to the file header: only once the file
    // is known to be ours).
    bool useWriteAheadLog(QString *error);
    // Puts what was written to the closed file at path on the disk; false, with the system's
    // reason, when it cannot.
    static bool syncFile(const QString &path, QString *error);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // The program ends once its stores close: from now on SQLite hands nothing it frees back,
    // which the system then takes back whole. The last close after a large import otherwise freed
    // its cache a page at a time, a quarter of a second on a busy machine, each page first written
    // again since the web engine's helpers started. Not for a program that goes on.
    static void programEnds();
    QString path() const { return m_path; }
    Mode mode() const { return m_mode; }

    // Where a writing connection that closed a sound file with its log folded in notes the file's
    // identity, size and times, so the next open need not read the whole file through to trust it:
    // any write since, by anyone, changes the times, and a log left beside it means it was not
    // closed so.
    static QString closedSealPath(const QString &path) { return path + QStringLiteral(".closed"); }

    bool exec(const QString &sql, QString *error = nullptr);
    // A prepared statement for the text, kept for reuse; null when it cannot be prepared (the
    // message is in lastError()).
    Statement *statement(const QString &sql);
    QString lastError() const;

    // Pages this connection has read from the file and its log since it opened (those found in
    // its cache are not counted).
    // Only the tests call this: they prove a listing reads the pages it needs and no more.
    qint64 pagesRead() const;

    int userVersion();
    bool setUserVersion(int version, QString *error);
    // "ok" or the problems found.
    QString quickCheck();
    // Only the tests call this: the full check after a killed write (the program runs quickCheck()).
    QString integrityCheck();
    QStringList tableNames();
    QStringList columnNames(const QString &table);

    bool begin(QString *error);
    bool commit(QString *error);
    void rollback();
    bool inTransaction() const;

    // Waits until no fold of the log started by this connection runs (tests, and close()).
    void waitForCheckpoint();

    // Long work on the connection (an upgrade's pass over every stored recipe) tells how far it
    // has come, a fraction from 0 to 1, and goes on only while progressed() is true: the receiver
    // answers false once the work is to be given up. Without a receiver the work simply goes on.
    void setProgressReceiver(std::function<bool(double fraction)> receiver)
    {
        m_progress = std::move(receiver);
    }
    bool progressed(double fraction) const { return !m_progress || m_progress(fraction); }
    // Ends the statement running on the connection, from any thread, with an error; only while
    // the connection is open.
    void interrupt();

private:
    // The open file's first bytes name an SQLite database; an empty file counts as one.
    bool hasSQLiteHeader(QString *error);
    struct Checkpoint;
    static int walCommitted(void *database, sqlite3 *db, const char *name, int pages);
    QString pragmaCheck(const char *pragma);
    static bool matchesClosedSeal(const QString &path);
    static void sealClosedFile(const QString &path);

    sqlite3 *m_db = nullptr;
    QString m_path;
    Mode m_mode = Mode::ReadWrite;
    bool m_sound = false; // checked, found sealed or made new: its close may seal it
    Durability m_durability = Durability::EachCommit;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
    std::shared_ptr<Checkpoint> m_checkpoint; // the fold of the log running aside, shared with its worker
    std::function<bool(double)> m_progress;
};
