// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/RecordIdentity.h"

#include <cmath>

namespace RecordIdentity
{

Value of(const Value &value)
{
    if (value.isString())
        return value;
    if (value.isInteger())
        return Value(QString::number(value.longLongValue()));
    if (value.isReal()) {
        // Beyond 2^53 a double no longer holds every whole number: two identities could meet.
        constexpr double Exact = 9007199254740992.0;
        const double number = value.doubleValue();
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) <= Exact)
            return Value(QString::number(static_cast<long long>(number)));
    }
    return Value();
}

bool isIdentityKey(const QString &key)
{
    return key.endsWith(QLatin1String("UUID"));
}

} // namespace RecordIdentity
