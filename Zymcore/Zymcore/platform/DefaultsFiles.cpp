// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DefaultsFiles.h"

#include "platform/BinaryPropertyListReader.h"
#include "platform/PropertyList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDefaultsFiles, "zymora.defaults")

namespace
{

// A file holds its name beside its value.
const QString kNameKey = QStringLiteral("Name"); // not a record key: the file's own
const QString kValueKey = QStringLiteral("Value");
const QString kSuffix = QStringLiteral(".plist");

// The files are this program's own, but anything may have replaced one. A value kept here is a
// record naming each item of a store once with its date, two values an item: 2,000,000 values are
// a million items, far beyond any store, and at some 125 bytes a value as a tree they keep a
// reading within 250 MB. A binary list of that many values is well within 64 MiB.
constexpr qint64 kMaxValues = 2'000'000;
constexpr qint64 kMaxFileBytes = qint64(64) << 20;

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Makes a change of the folder's entries (a rename, a removal, a new file) durable.
bool flushFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

} // namespace

DefaultsFiles::DefaultsFiles(QString folder)
    : m_folder(std::move(folder))
{
}

DefaultsFiles::~DefaultsFiles()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

QString DefaultsFiles::pathFor(const QString &name) const
{
    // Names may come from elsewhere (a partner's identity): the file is named by their digest.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return m_folder + QLatin1Char('/') + QString::fromLatin1(digest.toHex().left(32)) + kSuffix;
}

Value DefaultsFiles::value(const QString &name, qint64 maxFileBytes)
{
    std::lock_guard lock(m_mutex);
    if (const auto found = m_latest.constFind(name); found != m_latest.constEnd())
        return *found;
    const Value read = DefaultsFiles::read(pathFor(name), name, maxFileBytes);
    m_latest.insert(name, read);
    return read;
}

void DefaultsFiles::setValue(const QString &name, const Value &value)
{
    {
        std::lock_guard lock(m_mutex);
        m_latest.insert(name, value);
        m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                            [&name](const Job &job) { return job.name == name; }),
            m_waiting.end());
        m_waiting.push_back({ name, value });
        if (!m_writer.joinable())
            m_writer = std::thread([this] { work(); });
    }
    m_changed.notify_all();
}

void DefaultsFiles::flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting.empty() && !m_writing; });
}

void DefaultsFiles::resetForTesting()
{
    flush();
    std::lock_guard lock(m_mutex);
    m_latest.clear();
    const QDir folder(m_folder);
    for (const QString &file : folder.entryList(QDir::Files))
        QFile::remove(folder.filePath(file));
}

void DefaultsFiles::forgetForTesting()
{
    flush();
    std::lock_guard lock(m_mutex);
    m_latest.clear();
}

void DefaultsFiles::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || !m_waiting.empty(); });
        if (m_waiting.empty())
            return; // ending, with nothing left to write
        const Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_writing = true;
        lock.unlock();
        writeNow(job);
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

void DefaultsFiles::writeNow(const Job &job)
{
    const QString path = pathFor(job.name);
    if (job.value.isNull()) {
        if (QFile::exists(path) && (!QFile::remove(path) || !flushFolder(m_folder)))
            qCWarning(lcDefaultsFiles) << "could not remove" << path;
        return;
    }
    const QByteArray bytes = encode(job.name, job.value);
    if (bytes.isEmpty()) {
        qCWarning(lcDefaultsFiles) << "the value of" << job.name << "cannot be kept";
        return;
    }
    if (!QFileInfo::exists(m_folder)) {
        // A new folder is an entry of its parent: that change is made durable too.
        if (!QDir().mkpath(m_folder) || !flushFolder(QFileInfo(m_folder).absolutePath()))
            qCWarning(lcDefaultsFiles) << "could not make" << m_folder;
    }
    if (!writeWhole(path, bytes))
        qCWarning(lcDefaultsFiles) << "could not write" << path;
}

QByteArray DefaultsFiles::encode(const QString &name, const Value &value)
{
    return PropertyList::write(
        Value::dictionary({ { kNameKey, name }, { kValueKey, value } }), PropertyList::Format::Binary);
}

bool DefaultsFiles::writeWhole(const QString &path, const QByteArray &bytes, Step stopAfter)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A stop leaves everything as it is, as the end of the program would (which closes the file).
    const auto stop = [&](Step step) {
        if (step != stopAfter)
            return false;
        if (step < Step::Closed)
            ::close(fd);
        return true;
    };
    const auto fail = [&](bool open) {
        if (open)
            ::close(fd);
        ::unlink(temporary.constData());
        return false;
    };
    if (stop(Step::Opened))
        return false;
    const qsizetype half = bytes.size() / 2;
    if (!writeAll(fd, bytes.constData(), half))
        return fail(true);
    if (stop(Step::HalfWritten))
        return false;
    if (!writeAll(fd, bytes.constData() + half, bytes.size() - half))
        return fail(true);
    if (stop(Step::Written))
        return false;
    if (::fsync(fd) != 0)
        return fail(true);
    if (stop(Step::Flushed))
        return false;
    if (::close(fd) != 0)
        return fail(false);
    if (stop(Step::Closed))
        return false;
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(false);
    if (stop(Step::Renamed))
        return false;
    const bool flushed = flushFolder(QFileInfo(path).absolutePath());
    stop(Step::RenameFlushed);
    return flushed;
}

Value DefaultsFiles::read(const QString &path, const QString &name, qint64 maxFileBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Value();
    if (file.size() > std::min(maxFileBytes, kMaxFileBytes)) {
        qCWarning(lcDefaultsFiles) << path << "is larger than a kept value may be";
        return Value();
    }
    // What the file holds and a byte more, so that one grown since reads as damaged; asking for
    // the bound itself would set aside 64 MiB at every reading, whatever the file's size.
    const QByteArray bytes = file.read(std::min(file.size(), kMaxFileBytes) + 1);
    QString error;
    BinaryPropertyListReader reader;
    if (bytes.size() > kMaxFileBytes || !bytes.startsWith("bplist")
        || !reader.open(bytes, PropertyList::kMaxDepth, kMaxValues, &error)) {
        qCWarning(lcDefaultsFiles) << path << "cannot be read:" << error;
        return Value();
    }
    const Value root = reader.toValue(reader.top(), &error);
    if (!root.isDictionary() || !root[kNameKey].isText(name))
        return Value();
    return root[kValueKey];
}
