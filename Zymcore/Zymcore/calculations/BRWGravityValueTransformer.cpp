// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWGravityValueTransformer.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWPlusMark.h"
#include "calculations/BRWQuantityText.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

#include <cmath>
#include <optional>

namespace
{

// The 260 rule has its pole at 260 Plato; from 259 on the gravity it gives is meaningless.
constexpr double kLargestPlato = 259.0;

std::optional<double> fromPlato(double plato)
{
    if (plato >= kLargestPlato)
        return std::nullopt;
    return BRWUnitConverter::convertPlatoToSG(plato);
}

std::optional<double> fromBrix(double brix)
{
    // The refractometer formula divides by 258.6 - (b / 258.2) x 227.1 with b = Brix / 1.04; at and
    // past its zero the gravity is infinite or negative.
    const double b = brix / 1.04;
    if (258.6 - (b / 258.2) * 227.1 <= 0)
        return std::nullopt;
    const double sg = BRWBeerCalculations::convertBrixToSG(brix);
    if (!std::isfinite(sg) || sg <= 0)
        return std::nullopt;
    return sg;
}

double fromSG(double v)
{
    return v >= 1000 ? v / 1000.0 : v;
}

} // namespace

Value BRWGravityValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? BRWQuantityText::storedValue(convertForStorage(value)) : Value();
}

QString BRWGravityValueTransformer::convertForDisplay(const Value &value)
{
    const std::optional<BRWPlusMark> read = BRWPlusMark::read(value);
    if (!read)
        return BRWQuantityText::unreadable();
    const BRWPlusMark &number = *read;
    using LocalizedNumbers::localizedStringFromFloat;
    if (BRWQuantityText::unitDefault("GravityUnits", 2) == 1) {
        // A gravity of 0 or less (an empty or damaged record) has no Plato figure.
        const double plato = BRWUnitConverter::convertSGToPlato(number.value);
        if (!std::isfinite(plato))
            return QStringLiteral("\u2013") + QStringLiteral(" P");
        return localizedStringFromFloat(float(plato), 1) + number.mark + QStringLiteral(" P");
    }
    return localizedStringFromFloat(float(number.value), 3) + number.mark + QStringLiteral(" SG");
}

QString BRWGravityValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    const std::optional<BRWQuantityText::Single> typed
        = BRWQuantityText::single(text, { "p", "sg", "brix", "plato", "\u00B0p" });
    if (!typed)
        return QString();
    const BRWTypedNumber &number = typed->number;
    if (!number.found)
        return BRWQuantityText::nothingTyped(text);
    if (number.negative)
        return QString();
    const double v = number.magnitude;
    int word = typed->word == 4 ? 0 : typed->word;
    if (word < 0)
        word = BRWQuantityText::unitDefault("GravityUnits", 2) == 1 ? 0 : 1;
    // "1,048" is 1.048 whether the comma separates decimals or thousands; a Plato or Brix figure
    // that could mean either is not guessed at.
    if (number.ambiguous && word != 1)
        return QString();
    std::optional<double> sg;
    switch (word) {
    case 0:
    case 3:
        sg = fromPlato(v);
        break;
    case 1:
        sg = fromSG(v);
        break;
    case 2:
        sg = fromBrix(v);
        break;
    }
    if (!sg)
        return QString();
    return BRWQuantityText::storedNumber(*sg);
}
