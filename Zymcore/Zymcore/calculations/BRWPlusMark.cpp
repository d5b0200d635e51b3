// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWPlusMark.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/NSStringExtensions.h"

std::optional<BRWPlusMark> BRWPlusMark::read(const Value &value)
{
    BRWPlusMark result;
    if (value.isString() && NSStringExtensions::isLastCharacterPlusSign(value.toString())) {
        result.value
            = Value(NSStringExtensions::stringWithLastCharacterRemoved(value.toString())).doubleValue();
        result.mark = QStringLiteral("+");
        return result;
    }
    const std::optional<double> number = BRWQuantityText::numberForDisplay(value);
    if (!number)
        return std::nullopt;
    result.value = *number;
    result.mark = QString(QLatin1String(""));
    return result;
}
