// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreDatabase.h"

#include "platform/WorkerThreads.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

// SQLite's own threshold for folding the log into the file after a commit.
constexpr int kCheckpointPages = 1000;

struct StoreDatabase::Checkpoint {
    std::mutex mutex;
    std::condition_variable finished;
    bool running = false;
};

StoreDatabase::Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void StoreDatabase::Statement::bind(int index, const Value &value, StoreAttributeType type)
{
    if (value.isNull()) {
        sqlite3_bind_null(m_statement, index);
        return;
    }
    switch (type) {
    case StoreAttributeType::String: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case StoreAttributeType::Integer:
        sqlite3_bind_int64(m_statement, index, value.longLongValue());
        break;
    case StoreAttributeType::Boolean:
        sqlite3_bind_int64(m_statement, index, value.boolValue() ? 1 : 0);
        break;
    case StoreAttributeType::Double:
        sqlite3_bind_double(m_statement, index, value.doubleValue());
        break;
    case StoreAttributeType::Date:
        sqlite3_bind_double(m_statement, index, value.isDate() ? value.dateValue() : value.doubleValue());
        break;
    case StoreAttributeType::Data: {
        const QByteArray data = value.toData();
        sqlite3_bind_blob(m_statement, index, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void StoreDatabase::Statement::bind(int index, qint64 number)
{
    sqlite3_bind_int64(m_statement, index, number);
}

void StoreDatabase::Statement::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void StoreDatabase::Statement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

bool StoreDatabase::Statement::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    m_failed = rc != SQLITE_DONE;
    return false;
}

bool StoreDatabase::Statement::run()
{
    while (next()) { }
    return !m_failed;
}

qint64 StoreDatabase::Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString StoreDatabase::Statement::text(int column) const
{
    const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return chars ? QString::fromUtf8(chars, sqlite3_column_bytes(m_statement, column)) : QString();
}

QByteArrayView StoreDatabase::Statement::bytes(int column) const
{
    const void *blob = sqlite3_column_blob(m_statement, column);
    return blob ? QByteArrayView(static_cast<const char *>(blob), sqlite3_column_bytes(m_statement, column))
                : QByteArrayView();
}

bool StoreDatabase::Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

Value StoreDatabase::Statement::value(int column, StoreAttributeType type) const
{
    if (isNull(column))
        return Value();
    switch (type) {
    case StoreAttributeType::String:
        return Value(text(column));
    case StoreAttributeType::Integer:
        return Value(integer(column));
    case StoreAttributeType::Boolean:
        return Value(integer(column) != 0);
    case StoreAttributeType::Double:
        return Value(sqlite3_column_double(m_statement, column));
    case StoreAttributeType::Date:
        return Value::date(sqlite3_column_double(m_statement, column));
    case StoreAttributeType::Data: {
        const void *blob = sqlite3_column_blob(m_statement, column);
        const int size = sqlite3_column_bytes(m_statement, column);
        return Value(blob ? QByteArray(static_cast<const char *>(blob), size) : QByteArray(""));
    }
    }
    return Value();
}

void StoreDatabase::Statement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_failed = false;
}

StoreDatabase::~StoreDatabase()
{
    close();
}

bool StoreDatabase::hasSQLiteHeader(QString *error)
{
    // Read through SQLite's own descriptor of the file. A descriptor of our own, once closed, would
    // let go of every lock this process holds on the file (POSIX locks belong to the process, not to
    // the descriptor): another program's connection would then take the store for unused as it
    // closed, fold the log into the file and remove it, and every later commit of ours would go
    // into a log no longer there.
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods) {
        if (error)
            *error = QStringLiteral("The file cannot be read (%1).").arg(lastError());
        return false;
    }
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("The file cannot be read (%1).").arg(lastError());
        return false;
    }
    if (size == 0)
        return true;
    static const QByteArray header("SQLite format 3\0", 16);
    char first[16] = {};
    if (file->pMethods->xRead(file, first, sizeof first, 0) != SQLITE_OK
        || QByteArrayView(first, sizeof first) != header) {
        if (error)
            *error = QStringLiteral("The file is not an SQLite database.");
        return false;
    }
    return true;
}

namespace
{

sqlite3_mem_methods g_systemMemory {};
std::atomic<bool> g_programEnds { false };

void freeUnlessEnding(void *memory)
{
    if (!g_programEnds.load(std::memory_order_relaxed))
        g_systemMemory.xFree(memory);
}

// SQLite counts the memory it holds under one lock of the whole process, taken at every
// allocation of every connection; readers on several threads (a scan of the store) then wait on
// each other at each row. Nothing here reads the count, so it is turned off, once, before SQLite
// starts; and its frees go through freeUnlessEnding (programEnds()). If something else in the
// process started SQLite first, the calls are refused and SQLite stays as it was: slower, never
// wrong.
void configureMemory()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_mem_methods methods {};
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &methods) != SQLITE_OK || !methods.xFree)
            return false;
        g_systemMemory = methods;
        methods.xFree = freeUnlessEnding;
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    Q_UNUSED(configured);
}

} // namespace

bool StoreDatabase::open(const QString &path, Mode mode, QString *error, Check check, Durability durability)
{
    close();
    configureMemory();
    const bool exists = QFileInfo::exists(path);
    if (!exists && mode == Mode::ReadOnly) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return false;
    }
    const int flags
        = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (error) {
            QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
            if (const int code = db ? sqlite3_system_errno(db) : 0)
                reason += QStringLiteral(": %1").arg(QString::fromLocal8Bit(std::strerror(code)));
            *error = QStringLiteral("SQLite cannot open the file (%1).").arg(reason);
        }
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    m_path = path;
    m_mode = mode;
    // Nothing is read or written before the file has shown itself to be an SQLite database.
    if (exists && !hasSQLiteHeader(error)) {
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    sqlite3_extended_result_codes(m_db, 1);
    if (exists && check == Check::Quick && !matchesClosedSeal(path)) {
        // Nothing is written before the file has proved sound.
        const QString check = quickCheck();
        if (check != QLatin1String("ok")) {
            if (error)
                *error = QStringLiteral("The file is damaged: %1").arg(check);
            close();
            return false;
        }
    }
    m_sound = !exists || check != Check::None;
    m_durability = durability;
    QString pragmaError;
    // A modest page cache and no memory map: a writing context reads each table once and then
    // answers from its own objects, while a mapped file stays resident page by page (the kernel
    // maps the pages around each one read), which with thousands of recipes is tens of megabytes
    // for nothing. A file synced at the end is written unsynced from its first page on, the
    // switch to the log included.
    QString pragmas
        = QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA cache_size = -8192; PRAGMA mmap_size = 0");
    if (durability == Durability::AtEnd)
        pragmas += QStringLiteral("; PRAGMA synchronous = OFF");
    if (!exec(pragmas, &pragmaError)) {
        if (error)
            *error = QStringLiteral("SQLite cannot prepare the file: %1").arg(pragmaError);
        close();
        return false;
    }
    return true;
}

bool StoreDatabase::useWriteAheadLog(QString *error)
{
    Statement *journal = statement(QStringLiteral("PRAGMA journal_mode = WAL"));
    bool ok = journal && journal->next() && journal->text(0) == QLatin1String("wal");
    if (journal)
        journal->reset();
    if (!ok) {
        if (error)
            *error = QStringLiteral("the write-ahead log cannot be used (%1)").arg(lastError());
        return false;
    }
    if (m_durability == Durability::EachCommit && !exec(QStringLiteral("PRAGMA synchronous = FULL"), error))
        return false;
    // Takes the place of SQLite's fold of the log inside the commit.
    sqlite3_wal_hook(m_db, &StoreDatabase::walCommitted, this);
    return true;
}

int StoreDatabase::walCommitted(void *database, sqlite3 *, const char *, int pages)
{
    auto *self = static_cast<StoreDatabase *>(database);
    if (pages < kCheckpointPages)
        return SQLITE_OK;
    if (!self->m_checkpoint)
        self->m_checkpoint = std::make_shared<Checkpoint>();
    const std::shared_ptr<Checkpoint> checkpoint = self->m_checkpoint;
    {
        const std::lock_guard<std::mutex> lock(checkpoint->mutex);
        if (checkpoint->running)
            return SQLITE_OK; // the running fold takes what it finds; the next commit starts another
        checkpoint->running = true;
    }
    const QByteArray path = self->m_path.toUtf8();
    WorkerThreads::start(
        [checkpoint, path] {
            // A passive fold waits for nobody: what a reader still needs stays in the log for the
            // next one.
            sqlite3 *db = nullptr;
            // A new connection knows of the log once it has read the file.
            if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
                    == SQLITE_OK)
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_close(db);
            const std::lock_guard<std::mutex> lock(checkpoint->mutex);
            checkpoint->running = false;
            checkpoint->finished.notify_all();
        },
        QThread::LowPriority);
    return SQLITE_OK;
}

void StoreDatabase::waitForCheckpoint()
{
    if (!m_checkpoint)
        return;
    std::unique_lock<std::mutex> lock(m_checkpoint->mutex);
    m_checkpoint->finished.wait(lock, [this] { return !m_checkpoint->running; });
}

void StoreDatabase::interrupt()
{
    if (m_db)
        sqlite3_interrupt(m_db);
}

void StoreDatabase::programEnds()
{
    g_programEnds = true;
}

void StoreDatabase::close()
{
    // The last connection to close folds what is left of the log and removes it, which the seal
    // needs: a fold running aside is let finish first.
    waitForCheckpoint();
    m_cache.clear();
    const bool sealed = m_db && sqlite3_close(m_db) == SQLITE_OK && m_sound && m_mode == Mode::ReadWrite
        && m_durability == Durability::EachCommit && !QFileInfo::exists(m_path + QStringLiteral("-wal"));
    m_db = nullptr;
    m_sound = false;
    m_durability = Durability::EachCommit;
    if (sealed)
        sealClosedFile(m_path);
}

bool StoreDatabase::syncFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int failure = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced && error)
        *error = QString::fromLocal8Bit(std::strerror(failure));
    return synced;
}

namespace
{

// What the seal holds of a store file: which file it is, its size and its times to the
// nanosecond. The change time cannot be set back by any program; it moves at every write.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;

    static FileStamp of(const QString &path)
    {
        FileStamp stamp;
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            stamp = { quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec };
        return stamp;
    }
    QByteArray text() const
    {
        return QByteArray::number(device) + ' ' + QByteArray::number(inode) + ' ' + QByteArray::number(size)
            + ' ' + QByteArray::number(modified) + ' ' + QByteArray::number(changed) + '\n';
    }
    bool operator==(const FileStamp &) const = default;
};

// A seal is a line of five numbers; anything longer is not one.
constexpr qint64 MaximumSealBytes = 128;

} // namespace

bool StoreDatabase::matchesClosedSeal(const QString &path)
{
    QFile seal(closedSealPath(path));
    if (!seal.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = seal.read(MaximumSealBytes).trimmed().split(' ');
    if (fields.size() != 5)
        return false;
    FileStamp sealed;
    bool ok[5] = {};
    sealed.device = fields[0].toULongLong(&ok[0]);
    sealed.inode = fields[1].toULongLong(&ok[1]);
    sealed.size = fields[2].toLongLong(&ok[2]);
    sealed.modified = fields[3].toLongLong(&ok[3]);
    sealed.changed = fields[4].toLongLong(&ok[4]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return false;
    // A write in the same tick of the clock as the seal would leave the times as sealed: the seal
    // counts only when it was written after the file's last change, to the tick.
    const FileStamp ofSeal = FileStamp::of(seal.fileName());
    const QFileInfo log(path + QStringLiteral("-wal"));
    return sealed == FileStamp::of(path) && ofSeal.modified > sealed.changed
        && (!log.exists() || log.size() == 0);
}

void StoreDatabase::sealClosedFile(const QString &path)
{
    const FileStamp stamp = FileStamp::of(path);
    const QString sealPath = closedSealPath(path);
    // The seal must come a tick of the file system's clock after the file's last change (a few
    // milliseconds at most), or it will not be believed.
    for (int attempt = 0; attempt < 10 && stamp.size >= 0; ++attempt) {
        QSaveFile seal(sealPath);
        if (!seal.open(QIODevice::WriteOnly) || seal.write(stamp.text()) < 0 || !seal.commit())
            return;
        if (FileStamp::of(sealPath).modified > stamp.changed)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QFile::remove(sealPath);
}

bool StoreDatabase::exec(const QString &sql, QString *error)
{
    char *message = nullptr;
    if (!m_db || sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = m_db ? lastError() : QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        return false;
    }
    return true;
}

StoreDatabase::Statement *StoreDatabase::statement(const QString &sql)
{
    if (!m_db)
        return nullptr;
    auto found = m_cache.find(sql);
    if (found != m_cache.end()) {
        found->second->reset();
        return found->second.get();
    }
    sqlite3_stmt *prepared = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(
            m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &prepared, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    auto inserted = m_cache.emplace(sql, std::make_unique<Statement>(prepared));
    return inserted.first->second.get();
}

QString StoreDatabase::lastError() const
{
    if (!m_db)
        return QStringLiteral("the store is not open");
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // For a failure of the disk or the folder, the system's own reason ("No space left on device")
    // is what tells the user what to mend.
    switch (sqlite3_errcode(m_db) & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        if (const int code = sqlite3_system_errno(m_db))
            message += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(code)));
        break;
    default:
        break;
    }
    return message;
}

qint64 StoreDatabase::pagesRead() const
{
    int pages = 0;
    int highest = 0;
    if (m_db)
        sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_MISS, &pages, &highest, 0);
    return pages;
}

int StoreDatabase::userVersion()
{
    Statement *s = statement(QStringLiteral("PRAGMA user_version"));
    const int version = s && s->next() ? int(s->integer(0)) : 0;
    if (s)
        s->reset();
    return version;
}

bool StoreDatabase::setUserVersion(int version, QString *error)
{
    // PRAGMA takes no parameters; the version is a number of ours, never outside text.
    return exec(QStringLiteral("PRAGMA user_version = %1").arg(version), error);
}

QString StoreDatabase::pragmaCheck(const char *pragma)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db, pragma, -1, &s, nullptr) != SQLITE_OK) {
        const QString message = lastError();
        sqlite3_finalize(s);
        return message;
    }
    QStringList lines;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW && lines.size() < 10)
        lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        lines << lastError();
    sqlite3_finalize(s);
    return lines.isEmpty() ? QStringLiteral("no answer") : lines.join(QStringLiteral("; "));
}

QString StoreDatabase::quickCheck()
{
    return pragmaCheck("PRAGMA quick_check");
}

QString StoreDatabase::integrityCheck()
{
    return pragmaCheck("PRAGMA integrity_check");
}

QStringList StoreDatabase::tableNames()
{
    QStringList names;
    Statement *s = statement(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (s && s->next())
        names << s->text(0);
    if (s)
        s->reset();
    return names;
}

QStringList StoreDatabase::columnNames(const QString &table)
{
    QStringList names;
    Statement *s = statement(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    if (!s)
        return names;
    s->bind(1, table);
    while (s->next())
        names << s->text(0);
    s->reset();
    return names;
}

bool StoreDatabase::begin(QString *error)
{
    return exec(QStringLiteral("BEGIN IMMEDIATE"), error);
}

bool StoreDatabase::commit(QString *error)
{
    return exec(QStringLiteral("COMMIT"), error);
}

void StoreDatabase::rollback()
{
    if (inTransaction())
        exec(QStringLiteral("ROLLBACK"));
}

bool StoreDatabase::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}
