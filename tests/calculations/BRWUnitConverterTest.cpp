// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWUnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Conversion = double (*)(double);

// One row of the fixed-value table. The converter is held as a plain function pointer, so an entry
// must be a static function taking and returning one double; name serves only to identify a
// failing row.
struct KnownAnswer {
    const char *name;
    Conversion convert;
    double input;
    double expected;
};

// A converter and its inverse, checked by applying there to sample and then back to the result.
struct Pair {
    const char *name;
    Conversion there;
    Conversion back;
    double sample;
};

} // namespace

TEST(BRWUnitConverter, KnownAnswers)
{
    using C = BRWUnitConverter;
    // Expected values follow from the converter's own constants. Plato is 260 - 260 / SG, so 1.040
    // gives 260 - 250 = 10, and 260 / (260 - 10) gives 1.04 again.
    const KnownAnswer cases[] = {
        { "SG 1.0 to Plato", C::convertSGToPlato, 1.0, 0.0 },
        { "SG 1.040 to Plato", C::convertSGToPlato, 1.040, 10.0 },
        { "Plato 10 to SG", C::convertPlatoToSG, 10.0, 1.04 },
        { "212 F", C::convertFahrenheitToCelcius, 212.0, 100.0 },
        { "32 F", C::convertFahrenheitToCelcius, 32.0, 0.0 },
        { "100 C", C::convertCelciusToFahrenheit, 100.0, 212.0 },
        { "one US gallon", C::convertMillilitresToUSGallons, 3785.41, 1.0 },
        { "one pound", C::convertGrammesToPounds, 453.59, 1.0 },
        { "one ounce", C::convertOuncesToGrammes, 1.0, 28.35 },
        { "one kilogram", C::convertKilogrammesToGrammes, 1.0, 1000.0 },
        { "one litre", C::convertMillilitresToLitres, 1000.0, 1.0 },
        { "one imperial pint", C::convertImperialPintsToMillilitres, 1.0, 568.26 },
        { "one imperial gallon", C::convertImperialGallonsToMillilitres, 1.0, 4546.09 },
        { "one US pint", C::convertUSPintsToMillilitres, 1.0, 473.18 },
        { "one US quart", C::convertUSQuartsToMillilitres, 1.0, 946.35 },
        { "one US barrel", C::convertUSBarrelsToMillilitres, 1.0, 117347.77 },
        { "one UK barrel", C::convertUKBarrelsToMillilitres, 1.0, 163659.24 },
    };
    // The tolerance is absolute and tight, so it pins the exact factor: a pound of 453.592 g
    // instead of 453.59 g would give about 0.9999956 and fail.
    for (const KnownAnswer &c : cases)
        EXPECT_NEAR(c.convert(c.input), c.expected, 1e-9) << c.name;
}

TEST(BRWUnitConverter, EachPairRoundTrips)
{
    using C = BRWUnitConverter;
    // A round trip cannot notice a wrong factor used in both directions. The table above fixes one
    // direction of each pair, and this one then ties the other direction to it.
    const Pair pairs[] = {
        { "Plato", C::convertSGToPlato, C::convertPlatoToSG, 1.0537 },
        { "Fahrenheit", C::convertCelciusToFahrenheit, C::convertFahrenheitToCelcius, 66.6 },
        { "kilograms", C::convertGrammesToKilogrammes, C::convertKilogrammesToGrammes, 5123.0 },
        { "ounces", C::convertGrammesToOunces, C::convertOuncesToGrammes, 28.0 },
        { "pounds", C::convertGrammesToPounds, C::convertPoundsToGrammes, 4500.0 },
        { "litres", C::convertMillilitresToLitres, C::convertLitresToMillilitres, 23000.0 },
        { "imperial pints", C::convertMillilitresToImperialPints, C::convertImperialPintsToMillilitres,
            500.0 },
        { "imperial gallons", C::convertMillilitresToImperialGallons, C::convertImperialGallonsToMillilitres,
            23000.0 },
        { "US pints", C::convertMillilitresToUSPints, C::convertUSPintsToMillilitres, 500.0 },
        { "US quarts", C::convertMillilitresToUSQuarts, C::convertUSQuartsToMillilitres, 900.0 },
        { "US gallons", C::convertMillilitresToUSGallons, C::convertUSGallonsToMillilitres, 19000.0 },
        { "US barrels", C::convertMillilitresToUSBarrels, C::convertUSBarrelsToMillilitres, 1.2e6 },
        { "UK barrels", C::convertMillilitresToUKBarrels, C::convertUKBarrelsToMillilitres, 1.6e6 },
    };
    // The tolerance scales with the sample because rounding error does: about 1e-9 for the
    // gravity, but 0.0016 for 1.6e6 ml.
    for (const Pair &p : pairs)
        EXPECT_NEAR(p.back(p.there(p.sample)), p.sample, 1e-9 * std::abs(p.sample)) << p.name;
}

TEST(BRWUnitConverter, PlatoOf260DividesByZero)
{
    // The divisor 260 - Plato becomes zero here. Floating-point division then yields infinity
    // rather than trapping, and callers have to expect that result.
    EXPECT_TRUE(std::isinf(BRWUnitConverter::convertPlatoToSG(260.0)));
}

TEST(BRWUnitConverter, TrimUnitFromNumber)
{
    // Only a leading sign, digits and decimal point survive, so the exponent in "+1.5e3" is cut
    // off with the rest. Text without a number gives an empty string, while empty input gives
    // "0.0".
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        { "12.5 kg", "12.5" },
        { "-3", "-3" },
        { "kg", "" },
        { "", "0.0" },
        { "+1.5e3", "+1.5" },
        { "7", "7" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            BRWUnitConverter::trimUnitFromNumber(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
}
