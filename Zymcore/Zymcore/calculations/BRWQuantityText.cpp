// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWQuantityText.h"

#include "platform/InternalInconsistencyException.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"

#include <cmath>

QString BRWQuantityText::kindName(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("Null");
    case Value::Type::Bool:
        return QStringLiteral("Bool");
    case Value::Type::Integer:
    case Value::Type::Real:
        return QStringLiteral("Number");
    case Value::Type::String:
        return QStringLiteral("String");
    case Value::Type::Date:
        return QStringLiteral("Date");
    case Value::Type::Data:
        return QStringLiteral("Data");
    case Value::Type::Array:
        return QStringLiteral("Array");
    case Value::Type::Dictionary:
        return QStringLiteral("Dictionary");
    }
    return QStringLiteral("Value");
}

std::optional<double> BRWQuantityText::numberForDisplay(const Value &value)
{
    if (value.isNull())
        return 0.0;
    if (value.isString() || value.isNumber())
        return value.doubleValue();
    return std::nullopt;
}

QString BRWQuantityText::textForStorage(const Value &value)
{
    if (value.isNull())
        return QStringLiteral("0.0");
    if (value.isString())
        return value.toString();
    throw InternalInconsistencyException(
        QStringLiteral("Value (%1) is not an NSString as Expected.").arg(kindName(value)));
}

QString BRWQuantityText::nothingTyped(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("0.0") : QString();
}

QString BRWQuantityText::storedNumber(double value)
{
    const float single = static_cast<float>(value);
    if (!std::isfinite(value) || !std::isfinite(single))
        return QString();
    // A figure that is not 0 but too small for the six decimals of the store would be kept as 0:
    // refused, so the brewer sees it was not taken.
    const QString stored = NumberText::fromFloat(single);
    return value != 0 && NumberText::toDouble(stored) == 0 ? QString() : stored;
}

Value BRWQuantityText::storedValue(const QString &stored)
{
    return stored.isNull() ? Value() : Value(stored);
}

int BRWQuantityText::unitDefault(const QString &key, int count)
{
    const long long v = UserDefaults::standard().integer(key);
    return v >= 0 && v < count ? static_cast<int>(v) : 0;
}

int BRWQuantityText::unitWord(const QString &word, std::initializer_list<const char *> words)
{
    if (word.isEmpty())
        return kNoWord;
    int index = 0;
    for (const char *w : words) {
        if (word == QString::fromUtf8(w))
            return index;
        ++index;
    }
    return kForeignWord;
}

std::optional<BRWQuantityText::Single> BRWQuantityText::single(
    const QString &text, std::initializer_list<const char *> words)
{
    const std::optional<QList<BRWTypedNumber::Part>> parts = BRWTypedNumber::parts(text);
    if (!parts || parts->size() > 1)
        return std::nullopt;
    if (parts->isEmpty())
        return Single {};
    const int word = unitWord(parts->first().word, words);
    if (word == kForeignWord)
        return std::nullopt;
    return Single { parts->first().number, word };
}

std::optional<BRWQuantityText::Single> BRWQuantityText::amount(
    const QString &text, std::initializer_list<const char *> words, QString &refusal)
{
    const std::optional<Single> typed = single(text, words);
    refusal = typed && !typed->number.found ? nothingTyped(text) : QString();
    if (!typed || !typed->number.plainAmount())
        return std::nullopt;
    return typed;
}

QString BRWQuantityText::withUnit(const QString &number, const char *suffix)
{
    return number + QString::fromUtf8(suffix);
}
