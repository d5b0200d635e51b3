// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWEntityFields.h"
#include "calculations/RecordIdentity.h"

#include "platform/NumberText.h"
#include "store/BRWStoreSeams.h"

namespace BRWEntityFields
{

// Turns the loosely typed values of an item dictionary into what the entity classes store: text,
// float text, dates, identities and flags. The number readers go through numberOf and then narrow
// or format its result, so text and numbers are read alike. Each reader tests the kind of the
// value first and keeps no state.
QString text(const Value &value, const QString &fallback)
{
    return value.isString() ? value.toString() : fallback;
}

static double numberOf(const Value &value)
{
    if (value.isString())
        return NumberText::toDouble(value.toString());
    if (value.isNumber())
        return value.doubleValue();
    return 0;
}

float floatOf(const Value &value)
{
    return static_cast<float>(numberOf(value));
}

QString numberText(const Value &value)
{
    // Passing through a 32-bit float limits the precision: 16777217 becomes 16777216 before it is
    // formatted.
    return NumberText::fromFloat(static_cast<float>(numberOf(value)));
}

QString integerText(const Value &value)
{
    // The cast below drops the fraction towards zero, so "12.9" gives "12". Not-a-number fails
    // both comparisons and also gives "0".
    const double number = numberOf(value);
    // Out-of-range numbers would make the conversion undefined.
    if (!(number > -9.2e18 && number < 9.2e18))
        return QStringLiteral("0");
    return QString::number(static_cast<long long>(number));
}

Value dateOrNow(const Value &value)
{
    return value.isDate() ? value : Value::now();
}

QString uuidOrNew(const Value &value)
{
    const QString identity = RecordIdentity::of(value).toString();
    return identity.isEmpty() ? BRWStoreSeams::newUUID() : identity;
}

Value objectToBoolString(const Value &value)
{
    if (value.isString())
        return value;
    if (value.isNumber())
        return Value(value.boolValue() ? QStringLiteral("1") : QStringLiteral("0"));
    // Null tells the caller that there is no flag to store, as opposed to a false one.
    return {};
}

} // namespace BRWEntityFields
