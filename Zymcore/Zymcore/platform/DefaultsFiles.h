// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

// Values of the defaults too large for the settings file, each kept whole in a file of its own in
// a folder beside it. The settings file is written whole at every synchronize, whoever changed
// what, and reading a key there parses its whole value: a record of thousands of entries made
// every small setting cost as much as the record, on the thread that wrote it.
//
// A value set is read back at once, on any thread; its file is written on a thread of its own,
// the changes in the order they were made (a value set again before its turn is written once, in
// the later place). Each file is written to a temporary file beside it, flushed to the disk,
// renamed over the old one and the rename flushed too, so a crash or kill at any moment leaves
// the old value or the new one whole, never a part.
//
// Values are shared, not copied: one handed in or out is not changed afterwards (make a changed
// record anew).
class DefaultsFiles
{
public:
    explicit DefaultsFiles(QString folder);
    // Writes what is still waiting first.
    ~DefaultsFiles();

    // The value last set under the name, else the one its file holds, else null; null too for a
    // file larger than maxFileBytes, which is not read (the caller's own bound, below the one
    // every file is held to).
    Value value(const QString &name, qint64 maxFileBytes = std::numeric_limits<qint64>::max());
    // A null value removes the file.
    void setValue(const QString &name, const Value &value);
    // Returns once every value set so far is on the disk.
    void flush();

    // Writes what waits, then forgets every value and removes the files; for tests.
    void resetForTesting();
    // Writes what waits and forgets every value, so that each is read from its file again, as
    // after a restart; for tests.
    void forgetForTesting();

    // The steps of writing one file, after each of which a test may stop it as a kill would.
    enum class Step { Opened, HalfWritten, Written, Flushed, Closed, Renamed, RenameFlushed, Count };
    static constexpr Step kNoStop = Step::Count;
    // The file of a name, and its whole bytes for a value (empty for a value that cannot be kept).
    QString pathFor(const QString &name) const;
    static QByteArray encode(const QString &name, const Value &value);
    // Writes bytes over the file at path as above (true when all of it was done); with stopAfter,
    // leaves off after that step, as if the program had ended there.
    static bool writeWhole(const QString &path, const QByteArray &bytes, Step stopAfter = kNoStop);
    // What the file at path holds under the name; null when it is absent, unreadable or not a
    // value of that name.
    static Value read(
        const QString &path, const QString &name, qint64 maxFileBytes = std::numeric_limits<qint64>::max());

private:
    struct Job {
        QString name;
        Value value;
    };

    void work();
    void writeNow(const Job &job);

    const QString m_folder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<QString, Value> m_latest; // name -> the value last set or read (null: none)
    std::deque<Job> m_waiting;
    bool m_writing = false;
    bool m_ending = false;
    std::thread m_writer;
};
