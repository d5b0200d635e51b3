// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWGravityValueTransformer.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWPlusMark.h"
#include "calculations/BRWQuantityText.h"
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
    if (!value.isString())
        return Value();
    const QString stored = convertForStorage(value);
    return stored.isNull() ? Value() : Value(stored);
}

QString BRWGravityValueTransformer::convertForDisplay(const Value &value)
{
    const BRWPlusMark number = BRWPlusMark::read(value);
    using LocalizedNumbers::localizedStringFromFloat;
    if (BRWQuantityText::unitDefault("GravityUnits", 2) == 1)
        return localizedStringFromFloat(float(BRWUnitConverter::convertSGToPlato(number.value)), 1)
            + number.mark + QStringLiteral(" P");
    return localizedStringFromFloat(float(number.value), 3) + number.mark + QStringLiteral(" SG");
}

QString BRWGravityValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    const double v = LocalizedNumbers::floatValueFromLocalizedString(text);
    std::optional<double> sg;
    switch (BRWQuantityText::lastUnitWord(text, { "p", "sg", "brix", "plato" })) {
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
    default:
        sg = BRWQuantityText::unitDefault("GravityUnits", 2) == 1 ? fromPlato(v) : fromSG(v);
        break;
    }
    if (!sg)
        return QString();
    return NumberText::fromFloat(float(*sg));
}
