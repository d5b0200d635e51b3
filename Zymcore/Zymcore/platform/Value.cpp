// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Value.h"

#include "platform/Clock.h"
#include "platform/NumberText.h"

#include <QTimeZone>

#include <cmath>
#include <functional>

namespace
{

const Value::Array &emptyArray()
{
    static const Value::Array empty;
    return empty;
}

const Value::Map &emptyMap()
{
    static const Value::Map empty;
    return empty;
}

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double kReferenceDateOffset = 978307200.0;

} // namespace

Value::Value(bool b)
    : m_type(Type::Bool)
    , m_bool(b)
{
}
Value::Value(int i)
    : m_type(Type::Integer)
    , m_int(i)
{
}
Value::Value(unsigned int i)
    : m_type(Type::Integer)
    , m_int(i)
{
}
Value::Value(long i)
    : m_type(Type::Integer)
    , m_int(i)
{
}
Value::Value(long long i)
    : m_type(Type::Integer)
    , m_int(i)
{
}
Value::Value(unsigned long i)
    : m_type(Type::Integer)
    , m_int(static_cast<long long>(i))
{
}
Value::Value(unsigned long long i)
    : m_type(Type::Integer)
    , m_int(static_cast<long long>(i))
{
}
Value::Value(double d)
    : m_type(Type::Real)
    , m_real(d)
{
}
Value::Value(float f)
    : m_type(Type::Real)
    , m_real(f)
{
}
Value::Value(const QString &s)
    : m_type(Type::String)
    , m_string(s)
{
}
Value::Value(const char *s)
    : m_type(Type::String)
    , m_string(QString::fromUtf8(s))
{
}
Value::Value(const QByteArray &data)
    : m_type(Type::Data)
    , m_data(data)
{
}

Value Value::date(double secondsSinceReferenceDate)
{
    Value v;
    v.m_type = Type::Date;
    v.m_real = secondsSinceReferenceDate;
    return v;
}

Value Value::fromDateTime(const QDateTime &dt)
{
    return date(double(dt.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset);
}

// By the program's one clock, which the tests may set.
Value Value::now()
{
    return fromDateTime(Clock::now());
}

Value Value::array(bool isMutable)
{
    Value v;
    v.m_type = Type::Array;
    v.m_array = std::make_shared<ArrayStorage>();
    v.m_array->isMutable = isMutable;
    return v;
}

Value Value::array(std::initializer_list<Value> items)
{
    Value v = array();
    v.m_array->items.assign(items.begin(), items.end());
    return v;
}

Value Value::dictionary(bool isMutable)
{
    Value v;
    v.m_type = Type::Dictionary;
    v.m_dict = std::make_shared<DictStorage>();
    v.m_dict->isMutable = isMutable;
    return v;
}

Value Value::dictionary(std::initializer_list<std::pair<QString, Value>> items)
{
    Value v = dictionary();
    for (const auto &[key, value] : items)
        v.m_dict->entries[key] = value;
    return v;
}

Value Value::arrayFrom(const QStringList &strings)
{
    Value v = array();
    v.m_array->items.reserve(size_t(strings.size()));
    for (const QString &s : strings)
        v.m_array->items.emplace_back(s);
    return v;
}

bool Value::isMutable() const
{
    if (m_array)
        return m_array->isMutable;
    if (m_dict)
        return m_dict->isMutable;
    return false;
}

void Value::setMutable(bool isMutable)
{
    if (m_array)
        m_array->isMutable = isMutable;
    if (m_dict)
        m_dict->isMutable = isMutable;
}

double Value::doubleValue() const
{
    switch (m_type) {
    case Type::Bool:
        return m_bool ? 1 : 0;
    case Type::Integer:
        return double(m_int);
    case Type::Real:
        return m_real;
    case Type::String:
        return NumberText::toDouble(m_string);
    case Type::Date:
        return m_real;
    default:
        return 0;
    }
}

float Value::floatValue() const
{
    return static_cast<float>(doubleValue());
}

int Value::intValue() const
{
    const long long v = longLongValue();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

long long Value::longLongValue() const
{
    if (m_type == Type::Integer)
        return m_int;
    const double d = doubleValue();
    if (!std::isfinite(d))
        return 0;
    if (d >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
}

bool Value::boolValue() const
{
    switch (m_type) {
    case Type::Bool:
        return m_bool;
    case Type::Integer:
        return m_int != 0;
    case Type::Real:
        return m_real != 0;
    case Type::String: {
        const QString t = m_string.trimmed();
        if (!t.isEmpty() && QStringLiteral("YyTt").contains(t.at(0)))
            return true;
        return NumberText::toDouble(t) > 0.2;
    }
    default:
        return false;
    }
}

QString Value::toString() const
{
    switch (m_type) {
    case Type::String:
        return m_string;
    case Type::Bool:
        return m_bool ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Integer:
        return QString::number(m_int);
    case Type::Real:
        return NumberText::shortest(m_real);
    default:
        return QString();
    }
}

QByteArray Value::toData() const
{
    if (m_type == Type::Data)
        return m_data;
    if (m_type == Type::String)
        return m_string.toUtf8();
    return QByteArray();
}

double Value::dateValue() const
{
    return m_type == Type::Date ? m_real : 0;
}

QDateTime Value::toDateTime() const
{
    if (m_type != Type::Date)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(
        qint64(std::llround((m_real + kReferenceDateOffset) * 1000.0)), Qt::UTC);
}

Value Value::operator[](const QString &key) const
{
    if (!m_dict)
        return Value();
    auto it = m_dict->entries.find(key);
    return it == m_dict->entries.end() ? Value() : it->second;
}

Value Value::value(const QString &key, const Value &fallback) const
{
    if (!m_dict)
        return fallback;
    auto it = m_dict->entries.find(key);
    return it == m_dict->entries.end() ? fallback : it->second;
}

bool Value::contains(const QString &key) const
{
    return m_dict && m_dict->entries.count(key) != 0;
}

void Value::set(const QString &key, const Value &v)
{
    if (!m_dict)
        return;
    m_dict->entries[key] = v;
}

void Value::set(const QString &key, Value &&v)
{
    if (!m_dict)
        return;
    m_dict->entries[key] = std::move(v);
}

void Value::remove(const QString &key)
{
    if (m_dict)
        m_dict->entries.erase(key);
}

QStringList Value::keys() const
{
    QStringList result;
    if (m_dict) {
        result.reserve(qsizetype(m_dict->entries.size()));
        for (const auto &entry : m_dict->entries)
            result.append(entry.first);
    }
    return result;
}

const Value::Map &Value::map() const
{
    return m_dict ? m_dict->entries : emptyMap();
}

Value::Map &Value::map()
{
    thread_local Map scratch;
    if (!m_dict) {
        scratch.clear();
        return scratch;
    }
    return m_dict->entries;
}

Value Value::operator[](int index) const
{
    if (!m_array || index < 0 || size_t(index) >= m_array->items.size())
        return Value();
    return m_array->items[size_t(index)];
}

void Value::set(int index, const Value &v)
{
    if (!m_array || index < 0)
        return;
    if (size_t(index) < m_array->items.size())
        m_array->items[size_t(index)] = v;
    else if (size_t(index) == m_array->items.size())
        m_array->items.push_back(v);
}

void Value::append(const Value &v)
{
    if (m_array)
        m_array->items.push_back(v);
}

void Value::insert(int index, const Value &v)
{
    if (!m_array)
        return;
    if (index < 0)
        index = 0;
    if (size_t(index) > m_array->items.size())
        index = int(m_array->items.size());
    m_array->items.insert(m_array->items.begin() + index, v);
}

void Value::removeAt(int index)
{
    if (m_array && index >= 0 && size_t(index) < m_array->items.size())
        m_array->items.erase(m_array->items.begin() + index);
}

void Value::clear()
{
    if (m_array)
        m_array->items.clear();
    if (m_dict)
        m_dict->entries.clear();
}

const Value::Array &Value::items() const
{
    return m_array ? m_array->items : emptyArray();
}

Value::Array &Value::items()
{
    thread_local Array scratch;
    if (!m_array) {
        scratch.clear();
        return scratch;
    }
    return m_array->items;
}

int Value::size() const
{
    if (m_array)
        return int(m_array->items.size());
    if (m_dict)
        return int(m_dict->entries.size());
    return 0;
}

Value Value::duplicate() const
{
    if (m_type == Type::Array) {
        Value copy = array(m_array->isMutable);
        copy.m_array->items.reserve(m_array->items.size());
        for (const Value &item : m_array->items)
            copy.m_array->items.push_back(item.duplicate());
        return copy;
    }
    if (m_type == Type::Dictionary) {
        Value copy = dictionary(m_dict->isMutable);
        for (const auto &[key, item] : m_dict->entries)
            copy.m_dict->entries.emplace_hint(copy.m_dict->entries.end(), key, item.duplicate());
        return copy;
    }
    return *this;
}

Value Value::mutableCopy() const
{
    Value copy = duplicate();
    std::function<void(Value &)> makeMutable = [&](Value &v) {
        v.setMutable(true);
        for (Value &item : v.items())
            makeMutable(item);
        for (auto &entry : v.map())
            makeMutable(entry.second);
    };
    makeMutable(copy);
    return copy;
}

bool Value::isSameContainer(const Value &other) const
{
    return (m_array && m_array == other.m_array) || (m_dict && m_dict == other.m_dict);
}

bool Value::operator==(const Value &other) const
{
    if (isNumber() && other.isNumber()) {
        if (m_type == Type::Integer && other.m_type == Type::Integer)
            return m_int == other.m_int;
        return doubleValue() == other.doubleValue();
    }
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Null:
        return true;
    case Type::String:
        return m_string == other.m_string;
    case Type::Date:
        return m_real == other.m_real;
    case Type::Data:
        return m_data == other.m_data;
    case Type::Array:
        return m_array == other.m_array || m_array->items == other.m_array->items;
    case Type::Dictionary:
        return m_dict == other.m_dict || m_dict->entries == other.m_dict->entries;
    default:
        return false;
    }
}
