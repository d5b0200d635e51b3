// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/NSArrayExtensions.h"

#include "calculations/BRWRecordKeys.h"

namespace NSArrayExtensions
{

Value duplicate(const Value &array)
{
    return array.duplicate();
}

long long indexOfObjectWithUUID(const Value &array, const QString &uuid)
{
    if (!array.isArray())
        return kNotFound;
    const Value::Array &items = array.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const Value &item = items[i];
        if (item.isDictionary() && item.contains(BRWRecordKeys::UUID)
            && item[BRWRecordKeys::UUID].toString() == uuid)
            return static_cast<long long>(i);
    }
    return kNotFound;
}

} // namespace NSArrayExtensions
