// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWUnitConverter.h"

#include "CalculationTestSupport.h"

#include <cmath>
#include <cstdint>

using BC = BRWBeerCalculations;
using CalculationTest::WithApplicationDefaults;

namespace
{

// The formula and hop form columns are unsigned 64-bit, so -1 becomes 18446744073709551615, a
// value that no formula or form has.
constexpr std::uint64_t kMinusOne = static_cast<std::uint64_t>(-1);

} // namespace

// Several figures below depend on stored defaults, such as the boiling point and the pellet
// adjustment, so the tests need the application's defaults in place before they calculate.
class BeerFormulas : public WithApplicationDefaults
{
};

TEST_F(BeerFormulas, BoilingPointAtAltitude)
{
    // P = 29.921 x (1 - 6.8753e-6 x 3.2808399 x h)^5.2559 inches of mercury; the boil in degrees
    // Fahrenheit is 49.161 x ln P + 44.932. At 2000 m: 1 - 0.0451134 = 0.9548866, P = 23.4748,
    // ln P = 3.155925, 200.0805 F = 93.378 C. At -400 m (below sea level): P = 31.3822, 214.53 F.
    const struct {
        double metres, celsius;
    } cases[] = { { 0, 100.005 }, { 1000, 96.730 }, { 2000, 93.378 }, { -400, 101.294 } };
    // At 0 m the bracket is 1 and P stays 29.921, which gives 212.009 F, or 100.005 C. Sea level
    // is therefore not exactly 100.
    for (const auto &c : cases)
        EXPECT_NEAR(BC::boilingPointAtAltitude(c.metres), c.celsius, 0.01) << c.metres;
}

// The figures follow EBC = 1.97 x SRM and SRM = 1.3546 x Lovibond - 0.76. EBC 0 therefore gives
// 0.561 Lovibond and not 0, while EBC -5 gives SRM -2.538, still negative after adding 0.76, and
// ends at 0. Lovibond 0.5 gives SRM -0.0827, which also ends at 0.
TEST_F(BeerFormulas, ColourConversions)
{
    const struct {
        const char *name;
        double (*convert)(double);
        double input, expected;
    } cases[] = {
        { "SRM -1 to EBC", BC::convertSRMtoEBC, -1, 0 },
        { "SRM 10 to EBC", BC::convertSRMtoEBC, 10, 19.7 },
        { "EBC 0 to Lovibond", BC::convertEBCtoLovibond, 0, 0.76 / 1.3546 },
        { "EBC -5 to Lovibond", BC::convertEBCtoLovibond, -5, 0 },
        { "EBC 19.7 to Lovibond", BC::convertEBCtoLovibond, 19.7, 10.76 / 1.3546 },
        { "EBC 19.7 to SRM", BC::convertEBCtoSRM, 19.7, 10 },
        { "EBC -1 to SRM", BC::convertEBCtoSRM, -1, 0 },
        { "Lovibond 10 to EBC", BC::convertLovibondtoEBC, 10, 1.97 * (13.546 - 0.76) },
        { "Lovibond 0.5 to EBC (negative SRM)", BC::convertLovibondtoEBC, 0.5, 0 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(c.convert(c.input), c.expected, 1e-9) << c.name;
}

// Daniels is 0.2 x MCU + 8.4 and Mosher 0.3 x MCU + 4.7, so both give a colour even for no malt at
// all; Morey is a pure power and starts from 0. A formula number that is not handled gives 0.
TEST_F(BeerFormulas, BeerColourByFormula)
{
    const struct {
        double mcu;
        int formula;
        double expected;
    } cases[] = {
        { 0, BC::MoreyColor, 0 },
        { 10, BC::MoreyColor, 1.4922 * std::pow(10.0, 0.6859) },
        { -3, BC::MoreyColor, 0 }, // no real power of a negative sum
        { 0, BC::DanielsColor, 8.4 },
        { 10, BC::DanielsColor, 10.4 },
        { 0, BC::MosherColor, 4.7 },
        { 10, BC::MosherColor, 7.7 },
        { 10, BC::ViggianoColor, 0 }, // worked out by the recalculations only
        { 10, -1, 0 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(BC::beerColorForMCU(c.mcu, c.formula), c.expected, 1e-9) << c.mcu << " by " << c.formula;
}

// The upper end of each band belongs to it: 0.1, 12 and 22 still take the lower band's colour, and
// a hair more moves to the next. Within a band the channels run linearly: 7 is halfway from 2 to
// 12, so red is (250 + 190) / 2 = 220. In the last band red falls 5.6 per SRM from 70, which would
// be below zero at 40, so the channels stop at 0.
TEST_F(BeerFormulas, DisplayedColourBands)
{
    const struct {
        double srm;
        double red, green, blue;
    } cases[] = {
        { 0, 197, 232, 248 },
        { 0.1, 197, 232, 248 },
        { 0.1001, 250, 250, 60 },
        { 2, 250, 250, 60 },
        { 7, 220, 182.5, 58.5 },
        { 12, 190, 115, 57 },
        { 12.0001, 192, 114, 57 },
        { 22, 72, 39, 39 },
        { 22.0001, 70, 40, 40 },
        { 25, 53.2, 30.7, 30.4 },
        { 40, 0, 0, 0 },
    };
    for (const auto &c : cases) {
        const QColor colour = BC::colourForBeerWithSRM(c.srm);
        // Read as a fraction and scaled, since the integer accessors would lose the half in 182.5.
        // QColor keeps 16 bits a channel, a step of about 0.004 on this scale, so 0.01 is as tight
        // as is useful.
        EXPECT_NEAR(colour.redF() * 255, c.red, 0.01) << c.srm;
        EXPECT_NEAR(colour.greenF() * 255, c.green, 0.01) << c.srm;
        EXPECT_NEAR(colour.blueF() * 255, c.blue, 0.01) << c.srm;
        EXPECT_EQ(colour.alphaF(), 1.0f) << c.srm;
    }
}

// The time halves for each 10 degrees below the boiling point: 85 against 95 turns 20 minutes into
// 10. A temperature above the boil earns nothing extra, so 105 still counts as 20 minutes.
TEST_F(BeerFormulas, HopStandTime)
{
    const struct {
        double boilingPoint, minutes, temperature, expected;
    } cases[] = {
        { 100, 20, 80, 5 }, // 20 degrees below the boil: a quarter
        { 100, 20, 100, 20 }, { 100, 20, 105, 20 }, { 95, 20, 85, 10 },
        { 15, 20, 80, 5 }, // an implausible boiling point counts as 100
    };
    for (const auto &c : cases) {
        // The function takes no boiling point; it reads this default, so it must be set before
        // each call.
        setDefault("Boiling Point", c.boilingPoint);
        EXPECT_NEAR(BC::effectiveTimeForAdditionTime(c.minutes, c.temperature), c.expected, 1e-6)
            << c.minutes << " min at " << c.temperature << " boiling at " << c.boilingPoint;
    }
}

TEST_F(BeerFormulas, BitternessOfTheWorkedExample)
{
    // Tinseth: U = 1.65 x 0.000125^0.05 x (1 - e^-2.4) / 4.15 = 1.65 x 0.638036 x 0.909282 / 4.15
    // = 0.230664; IBU = 28 g x 5 % x 10 x U / 20 l = 70 x U = 16.1465.
    EXPECT_NEAR(BC::calculateIBUForGrammesOfHops(28, BC::LooseWholeHops, 5, 60, 1.050, 20000, BC::Tinseth),
        16.1465, 1e-3);

    // Boiling at 95 degrees, 60 minutes count as 60 / 2^0.5 = 42.4264: 1 - e^-1.697056 = 0.816778,
    // U = 1.65 x 0.638036 x 0.816778 / 4.15 = 0.207198, IBU = 70 x U = 14.5039.
    setDefault("Boiling Point", 95.0);
    // The loss here is counted from 100 degrees, unlike the hop stand time, which is counted from
    // the configured boiling point.
    EXPECT_NEAR(BC::calculateIBUForGrammesOfHops(28, BC::LooseWholeHops, 5, 60, 1.050, 20000, BC::Tinseth),
        14.5039, 1e-3);
    // The overload with an extra 95 between gravity and volume must agree with the call that
    // relies on the default.
    EXPECT_NEAR(
        BC::calculateIBUForGrammesOfHops(28, BC::LooseWholeHops, 5, 60, 1.050, 95, 20000, BC::Tinseth),
        14.5039, 1e-3);
}

// Each row zeroes one input of an otherwise valid addition. The last two need more than the
// arithmetic: a gravity of 0 would make Tinseth's factor 1.65 x 0.000125^-1 = 13200, and a volume
// of 0 would divide by zero.
TEST_F(BeerFormulas, NoBitternessWithoutHopsTimeOrWort)
{
    const struct {
        double grams, alpha, minutes, gravity, volume;
    } cases[] = {
        { 0, 5, 60, 1.05, 20000 },
        { 28, 0, 60, 1.05, 20000 },
        { 28, 5, 0, 1.05, 20000 },
        { 28, 5, 60, 0, 20000 },
        { 28, 5, 60, 1.05, 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BC::calculateIBUForGrammesOfHops(
                      c.grams, 0, c.alpha, c.minutes, c.gravity, c.volume, BC::Tinseth),
            0)
            << c.grams << " " << c.alpha << " " << c.minutes << " " << c.gravity << " " << c.volume;
    }
}

// In the step formulas a step begins exactly at its lower limit, and fractions of a minute stay in
// the step below: Garetz gives 0.20 at 60.99 and 0.21 at 61. The gravity factor is 1 + (SG -
// 1.050) / 0.2, hence 0.95 at 1.040, 1.2 at 1.090 and 0 at 0.85. An unknown formula gives 0.
TEST_F(BeerFormulas, UtilisationStepsAndGravity)
{
    const struct {
        const char *name;
        double gravity;
        double minutes;
        std::uint64_t formula;
        double expected;
    } cases[] = {
        { "Daniels 9.99", 1.05, 9.99, BC::Daniels, 0.05 },
        { "Daniels 10", 1.05, 10, BC::Daniels, 0.12 },
        { "Daniels 20", 1.05, 20, BC::Daniels, 0.15 },
        { "Daniels 30", 1.05, 30, BC::Daniels, 0.19 },
        { "Daniels 45", 1.05, 45, BC::Daniels, 0.22 },
        { "Daniels 60", 1.05, 60, BC::Daniels, 0.24 },
        { "Daniels 74.9", 1.05, 74.9, BC::Daniels, 0.24 },
        { "Daniels 75", 1.05, 75, BC::Daniels, 0.27 },
        { "Garetz 10.99", 1.05, 10.99, BC::Garetz, 0 },
        { "Garetz 11", 1.05, 11, BC::Garetz, 0.02 },
        { "Garetz 16", 1.05, 16, BC::Garetz, 0.05 },
        { "Garetz 21", 1.05, 21, BC::Garetz, 0.08 },
        { "Garetz 26", 1.05, 26, BC::Garetz, 0.11 },
        { "Garetz 31", 1.05, 31, BC::Garetz, 0.14 },
        { "Garetz 36", 1.05, 36, BC::Garetz, 0.16 },
        { "Garetz 41", 1.05, 41, BC::Garetz, 0.18 },
        { "Garetz 46", 1.05, 46, BC::Garetz, 0.19 },
        { "Garetz 51", 1.05, 51, BC::Garetz, 0.20 },
        { "Garetz 60.99", 1.05, 60.99, BC::Garetz, 0.20 },
        { "Garetz 61", 1.05, 61, BC::Garetz, 0.21 },
        { "Garetz 71", 1.05, 71, BC::Garetz, 0.22 },
        { "Garetz 81", 1.05, 81, BC::Garetz, 0.23 },
        // Below 1.050 the step formulas still divide by the gravity factor (0.95), so they rise.
        { "Daniels at 1.040", 1.04, 60, BC::Daniels, 0.24 / 0.95 },
        { "Garetz at 1.040", 1.04, 60, BC::Garetz, 0.20 / 0.95 },
        { "Daniels at 1.090", 1.09, 60, BC::Daniels, 0.24 / 1.2 },
        // Rager divides only above 1.050: tanh(28.68 / 18.27) = tanh(1.569787) = 0.916992, so
        // U = (18.11 + 13.86 x 0.916992) / 100 = 0.308195, and at 1.090 U / 1.2 = 0.256829.
        { "Rager at 1.040", 1.04, 60, BC::Rager, 0.308195 },
        { "Rager at 1.090", 1.09, 60, BC::Rager, 0.256829 },
        // 1.65 x 0.000125^0.06 x (1 - e^-1.8) / 4.15 = 1.65 x 0.583196 x 0.834701 / 4.15.
        { "Tinseth", 1.06, 45, BC::Tinseth, 0.193545 },
        { "formula 4", 1.05, 60, 4, 0 },
        { "formula -1", 1.05, 60, kMinusOne, 0 },
        // A gravity factor of zero (SG 0.85) would divide by zero.
        { "Daniels at 0.85", 0.85, 60, BC::Daniels, 0 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(
            BC::utilisationForGravity(c.gravity, BC::LooseWholeHops, c.minutes, c.formula), c.expected, 2e-6)
            << c.name;
}

// Factors are measured against loose whole hops, so the test does not depend on the Tinseth figure
// itself. Bagged pellets are exactly 1.0, not the product 0.9 x 1.1 = 0.99, and an unknown form
// leaves the utilisation unadjusted.
TEST_F(BeerFormulas, HopFormAdjustments)
{
    const double loose = BC::utilisationForGravity(1.05, BC::LooseWholeHops, 60, BC::Tinseth);
    const struct {
        std::uint64_t form;
        double factor;
    } cases[] = {
        { BC::BaggedWholeHops, 0.9 },
        { BC::LoosePelletHops, 1.1 },
        { BC::BaggedPelletHops, 1.0 },
        { 7, 1.0 },
        { kMinusOne, 1.0 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(BC::utilisationForGravity(1.05, c.form, 60, BC::Tinseth), loose * c.factor, 1e-12)
            << c.form;

    // The default replaces the 1.1 and is not multiplied with it, which would give 1.375.
    setDefault("PelletHopAdjustment", 1.25);
    EXPECT_NEAR(BC::utilisationForGravity(1.05, BC::LoosePelletHops, 60, BC::Tinseth), loose * 1.25, 1e-12);
}

TEST_F(BeerFormulas, AttenuationAndAlcohol)
{
    // A start of 1.000 holds no extract to divide by, so both attenuations are 0, even when the
    // end is lower still.
    EXPECT_EQ(BC::apparentAttenuationWithStartingSG(1.000, 1.000), 0);
    EXPECT_EQ(BC::realAttenuationWithStartingSG(1.000, 0.990), 0);
    // The plain ratio of gravity points, 40 / 50, would be 80 %; the lower figure shows that the
    // calculation is not that ratio.
    EXPECT_NEAR(BC::apparentAttenuationWithStartingSG(1.050, 1.010), 79.2, 0.05);
    EXPECT_NEAR(BC::realAttenuationWithStartingSG(1.050, 1.010), 64.9, 0.05);
    EXPECT_NEAR(BC::percentageAlcoholByWeightWithStartingSG(1.050, 1.010), 4.15, 0.01);
    EXPECT_NEAR(BC::percentageAlcoholByVolumeWithStartingSG(1.050, 1.010), 5.28, 0.01);
    // A final gravity above the original one comes out negative; it is not cut to 0.
    EXPECT_LT(BC::percentageAlcoholByVolumeWithStartingSG(1.010, 1.050), 0);
}

TEST_F(BeerFormulas, Refractometer)
{
    // The two conversions need only undo each other to within half a gravity point.
    for (double sg : { 1.010, 1.040, 1.050, 1.080 })
        EXPECT_NEAR(BC::convertBrixToSG(BC::convertSGtoBrix(sg)), sg, 0.0005) << sg;
    EXPECT_NEAR(BC::convertSGtoBrix(1.0), 0, 1e-12);

    // Worked by hand: a beer reading 1.010 on the hydrometer and 6.5 Brix started near 1.0515
    // (refractive index 1.34254, real extract 4.491, alcohol 4.265 % by weight, 12.726 Plato).
    EXPECT_NEAR(BC::originalGravityGivenSG(1.010, 6.5), 1.0514654, 1e-6);
    // A wort of 1.050 reading 6.5 Brix after fermenting is at about 1.0106.
    EXPECT_NEAR(BC::specificGravityGivenOG(1.050, 6.5), 1.0106282, 1e-6);
    // The Brix variants must match a calculation from the original gravity found above, 1.0514654.
    // Mind the order: these take Brix first, originalGravityGivenSG takes the gravity first, and
    // since both are doubles a swap would compile.
    EXPECT_NEAR(BC::percentageAlcoholByVolumeWithBrix(6.5, 1.010),
        BC::percentageAlcoholByVolumeWithStartingSG(1.0514654, 1.010), 1e-4);
    EXPECT_NEAR(BC::percentageAlcoholByWeightWithBrix(6.5, 1.010),
        BC::percentageAlcoholByWeightWithStartingSG(1.0514654, 1.010), 1e-4);
}

TEST_F(BeerFormulas, FinalBrixSearch)
{
    const double og = 1.050;
    // The search starts at 5 for 1.050 and works on uncorrected readings; the result is multiplied
    // by 1.04, so the tests divide by 1.04 before feeding it back.
    const double start = (og - 1) / 0.01;
    // The reading at which the expected gravity first reaches the final gravity.
    const double brix = BC::finalBrixGivenFG(1.012, og);
    EXPECT_GE(BC::specificGravityGivenOG(og, brix / 1.04), 1.012 - 1e-12);
    // One step of 0.1 earlier the gravity must still be short of the target, which proves that the
    // search stopped at the first reading to reach it.
    EXPECT_LT(BC::specificGravityGivenOG(og, brix / 1.04 - 0.1), 1.012);
    // A final gravity already reached at the start returns the start.
    EXPECT_NEAR(BC::finalBrixGivenFG(0.990, og), start * 1.04, 1e-12);
    // A gravity that is never reached stops after 2,000 steps of 0.1.
    EXPECT_NEAR(BC::finalBrixGivenFG(1e9, og), (start + 200) * 1.04, 1e-6);
    // Input that is not finite gives 0, not the end of the 2,000 steps as an unreachable but
    // finite gravity does.
    EXPECT_EQ(BC::finalBrixGivenFG(INFINITY, og), 0);
    EXPECT_EQ(BC::finalBrixGivenFG(NAN, og), 0);
    EXPECT_EQ(BC::finalBrixGivenFG(1.010, NAN), 0);
}

// The correction has three pieces: a line below 4 degrees, a cubic from 4 to 50 with both ends
// included, and a quadratic above 50. They do not quite meet: at 3.99 the line gives -0.000871 and
// the cubic would give -0.000879, a gap some 80 times the tolerance, so a limit moved by accident
// fails here.
TEST_F(BeerFormulas, HydrometerTemperatureCorrection)
{
    const auto cubic = [](double t) {
        return -3.078278e-8 * t * t * t + 7.231263e-6 * t * t - 4.73773e-5 * t - 0.0008031922;
    };
    // The rows for 20 and 30 are plain figures, which also check the coefficients typed into the
    // cubic above.
    const struct {
        double t, expected;
    } cases[] = {
        { 4, cubic(4) },
        { 3.99, -3.2692e-5 * 3.99 - 0.000740644 },
        { 50, cubic(50) },
        { 50.01, 2.661056e-6 * 50.01 * 50.01 + 0.0001963596 * 50.01 - 0.005431719 },
        { 20, 0.0008955 },
        { 30, 0.0034525 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(BC::SGCorrectionValueForTemp(c.t), c.expected, 1e-7) << c.t;
}
