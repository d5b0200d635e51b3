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
    const std::optional<BRWPlusMark> read = BRWPlusMark::read(value);
    if (!read)
        return BRWQuantityText::unreadable();
    const BRWPlusMark &number = *read;
    using LocalizedNumbers::localizedStringFromFloat;
    if (BRWQuantityText::unitDefault("ColorUnit", 2) == 1)
        return localizedStringFromFloat(float(BRWBeerCalculations::convertSRMtoEBC(number.value)), 1)
            + number.mark + QStringLiteral(" EBC");
    return localizedStringFromFloat(float(number.value), 1) + number.mark + QStringLiteral(" SRM");
}

QString BRWBeerColorValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    QString refusal;
    const std::optional<BRWQuantityText::Single> typed
        = BRWQuantityText::amount(text, { "l", "srm", "ebc", "\u02DAl", "\u00B0l", "lov" }, refusal);
    if (!typed)
        return refusal;
    const double v = typed->number.magnitude;
    const bool ebc = typed->word < 0 ? BRWQuantityText::unitDefault("ColorUnit", 2) == 1 : typed->word == 2;
    const double srm = ebc ? BRWBeerCalculations::convertEBCtoSRM(v) : v;
    return BRWQuantityText::storedNumber(srm);
}
