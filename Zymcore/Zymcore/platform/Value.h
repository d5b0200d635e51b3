// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The value tree every layer exchanges: recipes, batches, library items, property lists, JSON and
// sync payloads. Scalars are copied; arrays and dictionaries are shared by reference, as the brewing
// code expects (an editor, its cells and popovers change one recipe dictionary in place). Use
// duplicate() for an independent deep copy.
//
// Reading never inserts: value["Missing"] is a null Value. Writing is explicit: set(), append().
// Because containers are handles, recipe["HopIngredients"][2].set("Amount", ...) changes the
// recipe itself.
class Value
{
public:
    enum class Type { Null, Bool, Integer, Real, String, Date, Data, Array, Dictionary };

    // Dictionary keys in QString's own order (UTF-16 code units, then length), compared inline:
    // dictionary look-ups are most of the work of recalculating a recipe.
    struct KeyOrder {
        bool operator()(const QString &a, const QString &b) const noexcept
        {
            const char16_t *x = reinterpret_cast<const char16_t *>(a.constData());
            const char16_t *y = reinterpret_cast<const char16_t *>(b.constData());
            const qsizetype n = a.size() < b.size() ? a.size() : b.size();
            qsizetype i = 0;
            if constexpr (std::endian::native == std::endian::little) {
                // Many keys share a long start ("ColorForAdditionIn..."): skip it four units at a
                // time; the lowest differing bits belong to the first differing unit.
                for (; i + 4 <= n; i += 4) {
                    std::uint64_t p, q;
                    std::memcpy(&p, x + i, sizeof p);
                    std::memcpy(&q, y + i, sizeof q);
                    if (p != q) {
                        const qsizetype unit = std::countr_zero(p ^ q) / 16;
                        return x[i + unit] < y[i + unit];
                    }
                }
            }
            for (; i < n; ++i) {
                if (x[i] != y[i])
                    return x[i] < y[i];
            }
            return a.size() < b.size();
        }
    };

    using Array = std::vector<Value>;
    using Map = std::map<QString, Value, KeyOrder>;

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool b);
    Value(int i);
    Value(unsigned int i);
    Value(long i);
    Value(long long i);
    Value(unsigned long i);
    Value(unsigned long long i);
    Value(double d);
    Value(float f);
    Value(const QString &s);
    Value(const char *s);
    Value(const QByteArray &data);

    // Dates are seconds since 2001-01-01 00:00:00 UTC, kept as a double so microseconds survive.
    static Value date(double secondsSinceReferenceDate);
    static Value fromDateTime(const QDateTime &dt);
    static Value now();
    static Value array(bool isMutable = true);
    static Value array(std::initializer_list<Value> items);
    static Value dictionary(bool isMutable = true);
    static Value dictionary(std::initializer_list<std::pair<QString, Value>> items);
    static Value arrayFrom(const QStringList &strings);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isInteger() const { return m_type == Type::Integer; }
    bool isReal() const { return m_type == Type::Real; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Real || m_type == Type::Bool; }
    bool isString() const { return m_type == Type::String; }
    bool isDate() const { return m_type == Type::Date; }
    bool isData() const { return m_type == Type::Data; }
    bool isArray() const { return m_type == Type::Array; }
    bool isDictionary() const { return m_type == Type::Dictionary; }
    bool isContainer() const { return isArray() || isDictionary(); }
    // Mutable and immutable containers are told apart where a result depends on it.
    bool isMutable() const;
    void setMutable(bool isMutable);

    // Conversions behave like the platform's number and string value accessors: numbers give
    // their value, text gives its leading number read in the C locale (0 when none).
    double doubleValue() const;
    float floatValue() const;
    int intValue() const;
    long long longLongValue() const;
    // True for a number other than 0, or text whose numeric value exceeds 0.2 or that starts
    // with Y/y/T/t (the stored flag texts are "1" and "0").
    bool boolValue() const;
    // Text as it stands; numbers in their shortest form; anything else gives "".
    QString toString() const;
    // Whether this is text reading exactly so, without copying it.
    bool isText(QStringView text) const { return m_type == Type::String && QStringView(m_string) == text; }
    QByteArray toData() const;
    double dateValue() const;
    QDateTime toDateTime() const;

    // Dictionary access.
    Value operator[](const QString &key) const;
    Value operator[](const char *key) const { return (*this)[QString::fromUtf8(key)]; }
    Value value(const QString &key) const { return (*this)[key]; }
    Value value(const QString &key, const Value &fallback) const;
    bool contains(const QString &key) const;
    void set(const QString &key, const Value &v);
    void set(const QString &key, Value &&v);
    void remove(const QString &key);
    QStringList keys() const;
    const Map &map() const;
    Map &map();

    // Array access.
    Value operator[](int index) const;
    Value at(int index) const { return (*this)[index]; }
    void set(int index, const Value &v);
    void append(const Value &v);
    void insert(int index, const Value &v);
    void removeAt(int index);
    void clear();
    const Array &items() const;
    Array &items();

    // Elements of an array or entries of a dictionary; 0 for anything else.
    int size() const;
    bool isEmpty() const { return size() == 0; }

    // A deep copy: containers get fresh storage all the way down, each keeping its mutability.
    Value duplicate() const;
    // A deep copy in which every container is mutable.
    Value mutableCopy() const;
    // The same handle: for containers, the very same storage.
    bool isSameContainer(const Value &other) const;

    // Deep equality; integer, real and boolean numbers compare by value.
    bool operator==(const Value &other) const;
    bool operator!=(const Value &other) const { return !(*this == other); }

private:
    struct ArrayStorage;
    struct DictStorage;

    Type m_type = Type::Null;
    bool m_bool = false;
    long long m_int = 0;
    double m_real = 0;
    QString m_string;
    QByteArray m_data;
    std::shared_ptr<ArrayStorage> m_array;
    std::shared_ptr<DictStorage> m_dict;
};

struct Value::ArrayStorage {
    Array items;
    bool isMutable = true;
};

struct Value::DictStorage {
    Map entries;
    bool isMutable = true;
};
