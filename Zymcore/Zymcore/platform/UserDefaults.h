// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DefaultsFiles.h"
#include "platform/Value.h"

#include <QHash>
#include <QReadWriteLock>
#include <QString>

class QSettings;

// The user's preferences: a persistent domain (QSettings in the XDG config folder, organisation
// "marrowdale.com", application "Zymora") over the registered defaults, which the application
// registers at every launch. A change applies at once: what a key reads is kept until a value is
// set, removed or registered, or the domain is synchronized. Safe to use from any thread; reads
// on several threads at once (report work formatting amounts in the user's units) do not wait
// on each other.
class UserDefaults
{
public:
    static UserDefaults &standard();

    // Registered defaults are not stored; a later registration of a key replaces the earlier one.
    void registerDefaults(const Value &dictionary);
    // Only the tests call this: they check the launch registers its defaults before the store opens.
    Value registeredDefaults() const;

    // The stored value, else the registered one, else null.
    Value object(const QString &key) const;
    QString string(const QString &key) const;
    long long integer(const QString &key) const;
    double doubleValue(const QString &key) const;
    float floatValue(const QString &key) const;
    bool boolValue(const QString &key) const;
    // True only when the persistent domain holds the key (registered defaults do not count).
    bool hasStoredValue(const QString &key) const;

    void set(const QString &key, const Value &value);
    void remove(const QString &key);
    void synchronize();

    // A value too large for the settings file (a record of thousands of entries), kept whole in a
    // file of its own in the folder beside it (DefaultsFiles): read at once after it was set, on
    // any thread, and written on a thread of its own. Shared, not copied: neither the value set nor
    // the one read is changed afterwards. A null value removes it.
    Value fileValue(const QString &name);
    // The same, but a file larger than maxFileBytes is not read and gives null.
    Value fileValue(const QString &name, qint64 maxFileBytes) { return m_files.value(name, maxFileBytes); }
    void setFileValue(const QString &name, const Value &value);
    // Returns once every file value set so far is on the disk; the program's end waits for it.
    void flushFileValues();

    // Forgets the persistent domain, the file values and the registered defaults; for tests.
    void resetForTesting();
    // Reads each file value from its file again, as after a restart; for tests.
    void forgetFileValuesForTesting() { m_files.forgetForTesting(); }

private:
    UserDefaults();
    ~UserDefaults();

    // Reads a key through to the settings; under the write lock (QSettings is one object).
    Value readLocked(const QString &key) const;

    mutable QReadWriteLock m_lock;
    QSettings *m_settings = nullptr;
    Value m_registered = Value::dictionary();
    // What each key read since the last change; never handed out, only copies of it.
    mutable QHash<QString, Value> m_read;
    DefaultsFiles m_files;
};
