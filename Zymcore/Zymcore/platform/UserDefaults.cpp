// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QReadLocker>
#include <QSettings>
#include <QVariant>
#include <QWriteLocker>

namespace
{

// QSettings keeps QVariants; dates travel as a tagged map so their sub-second part survives.
const QString kDateTag = QStringLiteral("$date");

// Works recursively, so arrays and dictionaries may nest to any depth. A null inside one becomes
// an invalid QVariant, which fromVariant turns back into null; a null passed to set() itself
// removes the key and never gets here.
QVariant toVariant(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return QVariant();
    case Value::Type::Bool:
        return QVariant(v.boolValue());
    case Value::Type::Integer:
        return QVariant(v.longLongValue());
    case Value::Type::Real:
        return QVariant(v.doubleValue());
    case Value::Type::String:
        return QVariant(v.toString());
    case Value::Type::Data:
        return QVariant(v.toData());
    case Value::Type::Date: {
        QVariantMap tagged;
        tagged.insert(kDateTag, v.dateValue());
        return tagged;
    }
    case Value::Type::Array: {
        QVariantList list;
        for (const Value &item : v.items())
            list.append(toVariant(item));
        return list;
    }
    case Value::Type::Dictionary: {
        QVariantMap map;
        for (const auto &[key, item] : v.map())
            map.insert(key, toVariant(item));
        return map;
    }
    }
    return QVariant();
}

// The inverse of toVariant, except that types can change on the way through the file: INI text
// does not mark plain numbers and booleans, so a 5 loaded from disk arrives as the QString "5" and
// becomes a string Value.
Value fromVariant(const QVariant &variant)
{
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Value(variant.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(variant.toDouble());
    case QMetaType::QString:
        return Value(variant.toString());
    case QMetaType::QByteArray:
        return Value(variant.toByteArray());
    // QSettings may hand back a list of plain strings as a QStringList, although toVariant stored
    // a QVariantList.
    case QMetaType::QStringList:
        return Value::arrayFrom(variant.toStringList());
    case QMetaType::QVariantList: {
        Value array = Value::array();
        for (const QVariant &item : variant.toList())
            array.append(fromVariant(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = variant.toMap();
        // Only a map whose single key is the tag is a date; with a second key beside it, it stays
        // a dictionary.
        if (map.size() == 1 && map.contains(kDateTag))
            return Value::date(map.value(kDateTag).toDouble());
        Value dict = Value::dictionary();
        for (auto it = map.begin(); it != map.end(); ++it)
            dict.set(it.key(), fromVariant(it.value()));
        return dict;
    }
    default:
        return variant.isValid() ? Value(variant.toString()) : Value();
    }
}

} // namespace

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

// The settings are "<config>/marrowdale.com/Zymora.conf"; the file values lie in
// "<config>/marrowdale.com/Zymora/".
UserDefaults::UserDefaults()
    : m_settings(new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("marrowdale.com"),
        QStringLiteral("Zymora")))
    , m_files(QFileInfo(m_settings->fileName()).absolutePath() + QStringLiteral("/Zymora"))
{
}

UserDefaults::~UserDefaults()
{
    // Destroying a QSettings writes out changes still pending.
    delete m_settings;
}

void UserDefaults::registerDefaults(const Value &dictionary)
{
    QWriteLocker lock(&m_lock);
    // Cached reads may hold an older default, or the null found before a key had one.
    m_read.clear();
    for (const auto &[key, value] : dictionary.map())
        m_registered.set(key, value.duplicate());
}

Value UserDefaults::registeredDefaults() const
{
    QReadLocker lock(&m_lock);
    return m_registered.duplicate();
}

// A stored value wins over a registered one. The caller must hold m_lock for writing, since a
// single QSettings object may not be used from several threads at once, even for reading.
Value UserDefaults::readLocked(const QString &key) const
{
    if (m_settings->contains(key))
        return fromVariant(m_settings->value(key));
    return m_registered[key].duplicate();
}

Value UserDefaults::object(const QString &key) const
{
    {
        QReadLocker lock(&m_lock);
        if (const auto found = m_read.constFind(key); found != m_read.constEnd())
            return found->duplicate();
    }
    // The lock cannot be upgraded, so another thread may have changed the settings in between; the
    // value is therefore read afresh under the write lock. Two threads missing the same key merely
    // read it twice.
    QWriteLocker lock(&m_lock);
    const Value value = readLocked(key);
    m_read.insert(key, value.duplicate());
    return value;
}

QString UserDefaults::string(const QString &key) const
{
    return object(key).toString();
}

long long UserDefaults::integer(const QString &key) const
{
    return object(key).longLongValue();
}

double UserDefaults::doubleValue(const QString &key) const
{
    return object(key).doubleValue();
}

float UserDefaults::floatValue(const QString &key) const
{
    return object(key).floatValue();
}

bool UserDefaults::boolValue(const QString &key) const
{
    return object(key).boolValue();
}

// Registered defaults do not count: object() may give a value for a key this reports as false.
bool UserDefaults::hasStoredValue(const QString &key) const
{
    QWriteLocker lock(&m_lock);
    return m_settings->contains(key);
}

void UserDefaults::set(const QString &key, const Value &value)
{
    QWriteLocker lock(&m_lock);
    m_read.clear();
    // Null uncovers the registered default: with 10 registered, setting 3 reads as 3, and setting
    // null then reads as 10 again.
    if (value.isNull())
        m_settings->remove(key);
    else
        m_settings->setValue(key, toVariant(value));
}

void UserDefaults::remove(const QString &key)
{
    QWriteLocker lock(&m_lock);
    // The whole cache goes, because QSettings also removes the keys below this one, such as "a/b"
    // with "a".
    m_read.clear();
    m_settings->remove(key);
}

void UserDefaults::synchronize()
{
    QWriteLocker lock(&m_lock);
    // sync() also loads changes other processes made to the file, so any cached value may be out
    // of date.
    m_read.clear();
    m_settings->sync();
}

// File values bypass the registered defaults and the read cache.
Value UserDefaults::fileValue(const QString &name)
{
    return m_files.value(name);
}

void UserDefaults::setFileValue(const QString &name, const Value &value)
{
    m_files.setValue(name, value);
}

// synchronize() does not cover the file values; this is their counterpart.
void UserDefaults::flushFileValues()
{
    m_files.flush();
}

void UserDefaults::resetForTesting()
{
    m_files.resetForTesting();
    QWriteLocker lock(&m_lock);
    m_read.clear();
    m_settings->clear();
    m_settings->sync();
    // Defaults must be registered again after a reset.
    m_registered = Value::dictionary();
}
