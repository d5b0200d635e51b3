// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWBeerColorValueTransformer.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWPlusMark.h"
#include "calculations/BRWQuantityText.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

Value BRWBeerColorValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? Value(convertForStorage(value)) : Value();
}

QString BRWBeerColorValueTransformer::convertForDisplay(const Value &value)
{
    const BRWPlusMark number = BRWPlusMark::read(value);
    using LocalizedNumbers::localizedStringFromFloat;
    if (BRWQuantityText::unitDefault("ColorUnit", 2) == 1)
        return localizedStringFromFloat(float(BRWBeerCalculations::convertSRMtoEBC(number.value)), 1)
            + number.mark + QStringLiteral(" EBC");
    return localizedStringFromFloat(float(number.value), 1) + number.mark + QStringLiteral(" SRM");
}

QString BRWBeerColorValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    const double v = LocalizedNumbers::floatValueFromLocalizedString(text);
    int word = BRWQuantityText::lastUnitWord(text, { "l", "srm", "ebc" });
    if (word < 0)
        word = BRWQuantityText::unitDefault("ColorUnit", 2) == 1 ? 2 : 1;
    const double srm = word == 2 ? BRWBeerCalculations::convertEBCtoSRM(v) : v;
    return NumberText::fromFloat(float(srm));
}
