// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWUnitConverter.h"

#include "CalculationTestSupport.h"
#include "calculations/RecipeRecalculation.h"

#include <cmath>

using BC = BRWBeerCalculations;
using namespace CalculationTest;

namespace
{

// Gravity points, in thousandths above 1, from one gram of extract in one millilitre. For example,
// 3000 g in 23000 ml gives 3000 x 386.5 / 23000 = 50.413 points, a gravity of 1.050413.
constexpr double kPoints = 386.5;

// IBU of a hop addition as the recalculation should compute it at that gravity and volume.
double expectedIBU(
    double grams, std::uint64_t form, double alpha, double minutes, double gravity, double volume)
{
    return BC::calculateIBUForGrammesOfHops(grams, form, alpha, minutes, gravity, volume, BC::Tinseth);
}

} // namespace

class RecalculatedRecipe : public WithApplicationDefaults
{
};

TEST_F(RecalculatedRecipe, UnusableVolumesWriteOnlyTheWaterAdded)
{
    // Water added is the volume at pitching minus the volume sent to the fermenter, not below
    // zero: 23000 - 20000 = 3000, while 0 - 23000 is stored as 0. The last row shows that a tiny
    // positive batch volume of 0.001 is treated like none at all.
    const struct {
        const char *name;
        double preBoil, finalWort, toFermenter, atPitching, finalBatch;
        const char *waterAdded;
    } cases[] = {
        { "nothing pitched", 27000, 23000, 23000, 0, 22000, "0.000000" },
        { "no pre-boil volume", 0, 23000, 20000, 23000, 22000, "3000.000000" },
        { "no final wort", 27000, 0, 23000, 23000, 22000, "0.000000" },
        { "negative final wort", 27000, -5, 23000, 23000, 22000, "0.000000" },
        { "no batch volume", 27000, 23000, 23000, 23000, 0.001, "0.000000" },
    };
    for (const auto &c : cases) {
        Value r = recipe(c.preBoil, c.finalWort, c.toFermenter, c.atPitching, c.finalBatch);
        // One ingredient of each kind is present so that a derived figure written to any of them
        // would show up in the comparison with the untouched copy.
        r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
        r["HopIngredients"].append(hop(28, 5, 60));
        r["YeastIngredients"].append(yeast(75));
        // The copy has to be a duplicate, because assigning a Value gives another handle on the
        // same recipe and the expectation would then change along with r.
        Value expected = r.duplicate();
        expected.set("VolumeWaterAdded", c.waterAdded);

        RecipeRecalculation::recalculateBeerRecipe(r);
        EXPECT_EQ(r, expected) << c.name;
    }
}

TEST_F(RecalculatedRecipe, AttenuationFromYeastsAndFermentability)
{
    // The highest yeast attenuation counts, not the average or the last. High adds 2.5 and Low
    // takes 2.5 away, other words change nothing, and the result stays within 0 to 100: 99 + 2.5 =
    // 101.5 becomes 100. Without a yeast the result is 0 even for High, so the 2.5 is not applied
    // to nothing.
    const struct {
        const char *name;
        std::vector<double> yeasts;
        const char *fermentability;
        double expected;
    } cases[] = {
        { "no yeast", {}, "High", 0 },
        { "75 medium", { 75 }, "Medium", 75 },
        { "75 high", { 75 }, "High", 77.5 },
        { "75 low", { 75 }, "Low", 72.5 },
        { "99 high", { 99 }, "High", 100 },
        { "the most attenuative yeast", { 70, 80, 75 }, "Medium", 80 },
        { "only a negative yeast", { -5 }, "Low", 0 },
        { "unknown fermentability", { 75 }, "Very High", 75 },
        { "no fermentability", { 75 }, "", 75 },
    };
    for (const auto &c : cases) {
        Value r = recipe();
        r.set("WortFermentability", c.fermentability);
        for (double a : c.yeasts)
            r["YeastIngredients"].append(yeast(a));
        r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
        RecipeRecalculation::recalculateBeerRecipe(r);
        EXPECT_NEAR(number(r, "Attenuation"), c.expected, 1e-6) << c.name;
        // This picks the rows that expect 0. Both gravities must then be the same stored text,
        // hence the exact comparison.
        if (c.expected < 1.0) {
            // Without attenuation the beer does not ferment.
            EXPECT_EQ(r["ExpectedFinalGravity"], r["ExpectedOriginalGravity"]) << c.name;
            EXPECT_EQ(number(r, "ExpectedABV"), 0) << c.name;
            EXPECT_EQ(number(r, "ExpectedABW"), 0) << c.name;
            EXPECT_EQ(number(r, "ApparentAttenuation"), 0) << c.name;
        }
    }
}

TEST_F(RecalculatedRecipe, GrainBillOfTheWorkedExample)
{
    // 5000 g of grain, 80 % extract at 75 % efficiency: 3000 g of extract into 23000 ml.
    Value r = recipe();
    r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
    r["YeastIngredients"].append(yeast(75));
    RecipeRecalculation::recalculateBeerRecipe(r);

    EXPECT_EQ(r["ExpectedOriginalGravity"].toString(), "1.050413");
    EXPECT_NEAR(number(r, "ExpectedOriginalGravity"), 1 + 3000 * kPoints / 23000 / 1000, 1e-6);
    // The same 3000 g is spread over the larger volume before the boil: 3000 x 386.5 / 27000 =
    // 42.944 points, or 1.042944.
    EXPECT_NEAR(number(r, "ExpectedPreBoilGravity"), 1 + 3000 * kPoints / 27000 / 1000, 1e-6);
    // Nothing is added at the start of the boil here, so the bitterness gravity has no extra
    // extract and equals the pre-boil gravity.
    EXPECT_EQ(r["GravityForIBUCalcs"], r["ExpectedPreBoilGravity"]);
    const double og = number(r, "ExpectedOriginalGravity");
    // At 75 % attenuation a quarter of the extract remains. The factor is applied in degrees Plato
    // and converted back, because specific gravity is not proportional to extract.
    const double fg = BRWUnitConverter::convertPlatoToSG(BRWUnitConverter::convertSGToPlato(og) * 0.25);
    EXPECT_NEAR(number(r, "ExpectedFinalGravity"), fg, 1e-6);
    // OE = 260 - 260 / 1.050413 = 12.478311 P, AE = OE / 4 = 3.119578 P, FG = 260 / 256.880422
    // = 1.012144; RE = 0.1808 OE + 0.8192 AE = 4.811637; ABW = 7.666674 / 1.933420 = 3.965346;
    // ABV = ABW x FG / 0.794 = 5.054788.
    EXPECT_NEAR(fg, 1.012144, 1e-6);
    EXPECT_NEAR(number(r, "ExpectedABV"), 5.054788, 1e-3);
    EXPECT_NEAR(number(r, "ApparentAttenuation"), 75, 1e-3);
    EXPECT_EQ(r["VolumeWaterAdded"].toString(), "0.000000");

    const Value grain = r["FermentableIngredients"][0];
    EXPECT_NEAR(number(grain, "GravityPointsForAddition"), 3000 * kPoints / 23000, 1e-4);
    EXPECT_EQ(grain["Percentage"].toString(), "100.000000");
    EXPECT_EQ(grain["MCUPercentage"].toString(), "100.000000");
    // Lovibond times pounds per US gallon: 5000 g is about 11.023 lb and 23000 ml about 6.076
    // gallons, so the result is 3 x 11.023 / 6.076, about 5.44.
    const double mcu = 3 * BRWUnitConverter::convertGrammesToPounds(5000)
        / BRWUnitConverter::convertMillilitresToUSGallons(23000);
    EXPECT_NEAR(number(grain, "MCUForAddition"), mcu, 1e-5);
    EXPECT_NEAR(number(r, "ExpectedColor"), BC::beerColorForMCU(mcu, BC::MoreyColor), 1e-5);
    // With a single fermentable, its own colour is the colour of the whole beer, so the two differ
    // only in unit.
    EXPECT_NEAR(
        number(grain, "ColorForAdditionInEBC"), BC::convertSRMtoEBC(number(r, "ExpectedColor")), 1e-4);
}

TEST_F(RecalculatedRecipe, LateAdditionsAndShares)
{
    // Extract added in the boil counts for the OG but not before the boil; at the start of the
    // boil it counts for the bitterness gravity.
    Value r = recipe();
    r["FermentableIngredients"].append(fermentable(4000, 80, 3, true, "In Mash/Steeped"));
    r["FermentableIngredients"].append(fermentable(500, 100, 0, false, "Start Of Boil", "Dry Malt Extract"));
    r["FermentableIngredients"].append(fermentable(500, 100, 0, false, "End Of Boil", "Dry Malt Extract"));
    RecipeRecalculation::recalculateBeerRecipe(r);

    // The mash yields 4000 x 0.8 x 0.75 = 2400 g of extract. The dry extracts are not grain, so
    // they count in full without the mash efficiency: 500 g more gives the 2900 g below, and
    // another 500 g the 3400 g.
    EXPECT_NEAR(number(r, "ExpectedPreBoilGravity"), 1 + 2400 * kPoints / 27000 / 1000, 1e-6);
    EXPECT_NEAR(number(r, "GravityForIBUCalcs"), 1 + 2900 * kPoints / 27000 / 1000, 1e-6);
    EXPECT_NEAR(number(r, "ExpectedOriginalGravity"), 1 + 3400 * kPoints / 23000 / 1000, 1e-6);
    // Percentage is the share of weight, 4000 of 5000 g being 80, whereas MCUPercentage is the
    // share of colour. The extracts have a colour of 0, so the grain holds all of it.
    const struct {
        int index;
        double percentage, mcuPercentage;
    } shares[] = { { 0, 80, 100 }, { 1, 10, 0 }, { 2, 10, 0 } };
    for (const auto &s : shares) {
        const Value f = r["FermentableIngredients"][s.index];
        EXPECT_NEAR(number(f, "Percentage"), s.percentage, 1e-4) << s.index;
        EXPECT_NEAR(number(f, "MCUPercentage"), s.mcuPercentage, 1e-4) << s.index;
    }
}

TEST_F(RecalculatedRecipe, NoFermentables)
{
    // Formulas 1 and 2 have a constant term that remains when there is no malt colour, which is
    // where 8.4 and 4.7 come from. The number 9 is no known formula and gives 0 instead of falling
    // back to another.
    const struct {
        int formula;
        double color;
    } cases[] = { { 0, 0 }, { 1, 8.4 }, { 2, 4.7 }, { 3, 0 }, { 9, 0 } };
    for (const auto &c : cases) {
        setDefault("BeerColorFormula", c.formula);
        Value r = recipe();
        r["HopIngredients"].append(hop(28, 5, 60));
        RecipeRecalculation::recalculateBeerRecipe(r);
        for (const char *key : { "ExpectedPreBoilGravity", "GravityForIBUCalcs", "ExpectedOriginalGravity" })
            EXPECT_EQ(r[key].toString(), "1.000000") << key;
        EXPECT_NEAR(number(r, "ExpectedColor"), c.color, 1e-6) << c.formula;
        // A recipe without fermentables still gets its bitterness, worked out at a gravity of 1.0,
        // since missing grain must not stop the hop calculation.
        EXPECT_NEAR(number(r, "ExpectedIBU"), expectedIBU(28, 0, 5, 60, 1.0, 23000), 1e-4);
    }
}

TEST_F(RecalculatedRecipe, TopUpWaterDilutesWhatIsInTheFermenter)
{
    Value r = recipe(27000, 23000, 20000, 23000, 22000);
    r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
    r["HopIngredients"].append(hop(28, 5, 60));
    // Only the volume sent to the fermenter differs from the recipe above. With 23000 there and
    // 23000 at pitching no water is added, which makes this one the reference.
    Value undiluted = recipe(27000, 23000, 23000, 23000, 22000);
    undiluted["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
    undiluted["HopIngredients"].append(hop(28, 5, 60));
    RecipeRecalculation::recalculateBeerRecipe(r);
    RecipeRecalculation::recalculateBeerRecipe(undiluted);

    // About 0.8696: the share of the pitched volume that is wort. The undiluted 50.413 points
    // become 43.837, so the original gravity drops from 1.050413 to 1.043837.
    const double d = 20000.0 / 23000.0;
    EXPECT_EQ(r["VolumeWaterAdded"].toString(), "3000.000000");
    EXPECT_NEAR(number(r, "ExpectedOriginalGravity") - 1,
        (number(undiluted, "ExpectedOriginalGravity") - 1) * d, 1e-6);
    EXPECT_NEAR(number(r, "ExpectedIBU"), number(undiluted, "ExpectedIBU") * d, 1e-4);
    EXPECT_NEAR(number(r["FermentableIngredients"][0], "GravityPointsForAddition"),
        number(undiluted["FermentableIngredients"][0], "GravityPointsForAddition") * d, 1e-4);
    EXPECT_NEAR(number(r["FermentableIngredients"][0], "MCUForAddition"),
        number(undiluted["FermentableIngredients"][0], "MCUForAddition") * d, 1e-5);
    // The dilution goes into the malt colour units before the formula is applied. Scaling the
    // finished colour by d would give another figure, because the formula is not proportional.
    EXPECT_NEAR(number(r, "ExpectedColor"),
        BC::beerColorForMCU(number(undiluted["FermentableIngredients"][0], "MCUForAddition") * d, 0), 1e-4);
    // Top-up water arrives after the boil, so the gravities used before and during it must be
    // identical in both recipes, down to the text.
    EXPECT_EQ(r["ExpectedPreBoilGravity"], undiluted["ExpectedPreBoilGravity"]);
    EXPECT_EQ(r["GravityForIBUCalcs"], undiluted["GravityForIBUCalcs"]);
}

TEST_F(RecalculatedRecipe, SugarAndLactoseMoveTheFinalGravity)
{
    // 500 g of a 100 % extract adjunct: P = 500 g of extract, in a recipe topped up by 3000 ml.
    const double d = 20000.0 / 23000.0;
    const double p = 500;
    // Names are matched by the words in them, whatever the case, and a name with both words gets
    // both changes. At 75 % attenuation sugar gives -(0.25 + 0.225) = -0.475, lactose 1.225, and
    // the two together 0.75. One unit is 500 x 386.5 / 23000 x d = 7.306 points, so table sugar
    // lowers the final gravity by about 0.00347.
    const struct {
        const char *name;
        bool isGrain;
        double yeastAttenuation;
        double change; // times P x 386.5 / 23000 / 1000 x D, against the same adjunct by another name
    } cases[] = {
        { "Table Sugar", false, 75, -((100 - 75) / 100.0 + 0.225) },
        { "cane SUGAR", false, 75, -((100 - 75) / 100.0 + 0.225) }, { "Lactose", false, 75, 1.225 },
        { "Lactose Sugar", false, 75, 1.225 - ((100 - 75) / 100.0 + 0.225) },
        { "Sugar", true, 75, 0 }, // only non-grain adjuncts
        { "Sugar", false, 0, 0 }, // without attenuation the beer does not ferment
    };
    for (const auto &c : cases) {
        // Both recipes come from here and differ in nothing but the adjunct's name, so their
        // difference in final gravity is the effect of the name alone.
        const auto make = [&](const char *name) {
            Value r = recipe(27000, 23000, 20000, 23000, 22000);
            r["FermentableIngredients"].append(fermentable(4000, 80, 3, true, "In Mash/Steeped"));
            r["FermentableIngredients"].append(fermentable(p, 100, 0, c.isGrain, "End Of Boil", name));
            if (c.yeastAttenuation > 0)
                r["YeastIngredients"].append(yeast(c.yeastAttenuation));
            RecipeRecalculation::recalculateBeerRecipe(r);
            return r;
        };
        const Value adjunct = make(c.name);
        // Dextrose contains neither of the special words, which makes it the neutral partner for
        // each row.
        const Value plain = make("Dextrose");
        EXPECT_EQ(adjunct["ExpectedOriginalGravity"], plain["ExpectedOriginalGravity"]) << c.name;
        // Both gravities are read back from text with six decimals, each up to 0.0000005 off, so
        // the tolerance has to be wider than the 1e-6 these can add up to.
        EXPECT_NEAR(number(adjunct, "ExpectedFinalGravity") - number(plain, "ExpectedFinalGravity"),
            c.change * p * kPoints / 23000 / 1000 * d, 2e-6)
            << c.name;
    }
}

TEST_F(RecalculatedRecipe, ColouringCountsDirectly)
{
    Value r = recipe();
    r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
    r["FermentableIngredients"].append(fermentable(10, 0, 1200, false, "In Mash/Steeped", "Sinamar"));
    RecipeRecalculation::recalculateBeerRecipe(r);

    const Value malt = r["FermentableIngredients"][0];
    const Value colouring = r["FermentableIngredients"][1];
    const double maltMCU = number(malt, "MCUForAddition");
    // The colouring adds Lovibond times grams per millilitre straight to the colour, 1200 x 10 /
    // 23000 = 0.522, and only the malt passes through the colour formula.
    EXPECT_NEAR(number(r, "ExpectedColor"), 1200.0 * 10 / 23000 + BC::beerColorForMCU(maltMCU, 0), 1e-5);
    // The colouring's own malt colour units are stored but not part of the sum.
    EXPECT_GT(number(colouring, "MCUForAddition"), 0);
    EXPECT_EQ(malt["MCUPercentage"].toString(), "100.000000");
    // The share is taken against the malt's units alone, so the shares here add up to more than
    // 100. Weight times colour is 10 x 1200 = 12000 against 5000 x 3 = 15000, which makes the
    // colouring 80 % beside the malt's 100 %.
    EXPECT_NEAR(
        number(colouring, "MCUPercentage"), number(colouring, "MCUForAddition") / maltMCU * 100, 1e-3);
}

TEST_F(RecalculatedRecipe, ViggianoColour)
{
    // One pound into one US gallon: the malt colour units equal the Lovibond figure; added at the
    // start of the boil it counts in full for the Viggiano sum.
    setDefault("BeerColorFormula", 3);
    // Above 0.1 the formula adds a flat 1.0, below it the sum is the colour itself. The last two
    // rows sit just either side of that step: 0.0999 stays, while 0.1001 becomes 1.1001.
    const struct {
        double lovibond, expected;
    } cases[] = { { 0.05, 0.05 }, { 0.2, 1.2 }, { 0.0999, 0.0999 }, { 0.1001, 1.1001 } };
    for (const auto &c : cases) {
        Value r = recipe(5000, 3785.41, 3785.41, 3785.41, 3500);
        r["FermentableIngredients"].append(fermentable(453.59, 80, c.lovibond, false, "Start Of Boil"));
        RecipeRecalculation::recalculateBeerRecipe(r);
        EXPECT_NEAR(number(r, "ExpectedColor"), c.expected, 1e-5) << c.lovibond;
    }

    // A mashed grain counts at the mash efficiency times its extract share.
    Value r = recipe(5000, 3785.41, 3785.41, 3785.41, 3500);
    r["FermentableIngredients"].append(fermentable(453.59, 80, 10, true, "In Mash/Steeped"));
    RecipeRecalculation::recalculateBeerRecipe(r);
    // 10 x 0.75 x 0.8 = 6 is the contribution of the grain, and the flat 1.0 for sums above 0.1
    // brings the colour to 7.
    EXPECT_NEAR(number(r, "ExpectedColor"), 10 * 0.75 * 0.8 + 1.0, 1e-4);
}

TEST_F(RecalculatedRecipe, HopAdditions)
{
    Value r = recipe();
    // Twenty minutes at 80 degrees are worth the 5 boil-equivalent minutes used in the table. They
    // are added to hops that are in the kettle or were in the mash, so a turn-off hop counts 0 +
    // 5, but hops in the fermenter or dry hops keep their own minutes.
    r.set("SteepDuration", "20.000000");
    r.set("SteepTemperature", "80.000000");
    r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
    // The stored form is the normalised name: "Pelletized Hops" turns into "Loose Pellet Hops". An
    // unknown name is kept as it is and calculated with a code outside the known ones, here 99,
    // rather than being rejected. The factor 0.7 belongs to mash hops only.
    const struct {
        Value hop;
        std::uint64_t form;
        double minutes; // boil minutes plus the hop stand's 5 boil-equivalent minutes, where it applies
        double factor;
        const char *storedForm;
    } cases[] = {
        { hop(28, 5, 60), BC::LooseWholeHops, 65, 1.0, "Loose Whole Hops" },
        { hop(28, 5, 60, "60 Min From End", "Pelletized Hops"), BC::LoosePelletHops, 65, 1.0,
            "Loose Pellet Hops" },
        { hop(28, 5, 60, "60 Min From End", "Bagged Whole Hops"), BC::BaggedWholeHops, 65, 1.0,
            "Bagged Whole Hops" },
        { hop(28, 5, 60, "60 Min From End", "Mystery Hops"), 99, 65, 1.0, "Mystery Hops" },
        { hop(20, 7, 60, "First Wort Hopped"), BC::LooseWholeHops, 65, 1.0, "Loose Whole Hops" },
        { hop(20, 7, 60, "In Mash"), BC::LooseWholeHops, 65, 0.7, "Loose Whole Hops" },
        { hop(30, 4, 0, "At turn off"), BC::LooseWholeHops, 5, 1.0, "Loose Whole Hops" },
        { hop(50, 4, 0, "Dry-Hopped"), BC::LooseWholeHops, 0, 1.0, "Loose Whole Hops" },
        { hop(50, 4, 3, "In Fermenter"), BC::LooseWholeHops, 3, 1.0, "Loose Whole Hops" },
    };
    for (const auto &c : cases)
        r["HopIngredients"].append(c.hop);
    RecipeRecalculation::recalculateBeerRecipe(r);

    // The gravity is taken from the recalculated recipe itself, so this test checks the hop
    // figures and leaves the gravity to the fermentable tests.
    const double gravity = number(r, "GravityForIBUCalcs");
    double total = 0;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        // Hops were appended in table order and recalculation keeps that order, so index i names
        // the same addition in both lists.
        const Value stored = r["HopIngredients"][i];
        const double expected
            = expectedIBU(number(c.hop, "Amount"), c.form, number(c.hop, "Alpha"), c.minutes, gravity, 23000)
            * c.factor;
        EXPECT_NEAR(number(stored, "IBUForAddition"), expected, 1e-4) << i;
        EXPECT_EQ(stored["Form"].toString(), c.storedForm) << i;
        total += number(stored, "IBUForAddition");
    }
    EXPECT_NEAR(number(r, "ExpectedIBU"), total, 1e-3);
    EXPECT_EQ(number(r["HopIngredients"][7], "IBUForAddition"), 0); // a dry hop without minutes

    // A pellet addition bitters 1.1 times as much as the same loose whole hops.
    EXPECT_NEAR(number(r["HopIngredients"][1], "IBUForAddition"),
        number(r["HopIngredients"][0], "IBUForAddition") * 1.1, 1e-4);
}

TEST_F(RecalculatedRecipe, BitternessPreferences)
{
    // An unknown formula number, below or above the range, gives no bitterness at all instead of
    // the default formula. The mash factor of 0.35 is half the 0.7 that applies by default, hence
    // the ratio of 0.5.
    const struct {
        const char *key;
        Value value;
        double ratio; // against the registered defaults
    } cases[] = {
        { "HopFormula", -1, 0 },
        { "HopFormula", 7, 0 },
        { "MashHopAdjustment", 0.35, 0.5 },
    };
    const auto make = [] {
        Value r = recipe();
        r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
        // The hop goes in the mash because MashHopAdjustment would have no effect on a boil
        // addition.
        r["HopIngredients"].append(hop(28, 5, 60, "In Mash"));
        RecipeRecalculation::recalculateBeerRecipe(r);
        return number(r, "ExpectedIBU");
    };
    const double registered = make();
    // Without this check a result of 0 would satisfy every row, since 0 times any ratio is 0.
    ASSERT_GT(registered, 0);
    for (const auto &c : cases) {
        // Preferences set by the previous row must be cleared first. Otherwise the unknown formula
        // 7 would still be in force in the last row and its result would be 0 instead of half.
        registerApplicationDefaults();
        setDefault(c.key, c.value);
        EXPECT_NEAR(make(), registered * c.ratio, 1e-4) << c.key;
    }
}

TEST_F(RecalculatedRecipe, BitternessFollowsTheBoilingPointAndHopFormPreferences)
{
    // 5,000 g of grain at 80 % extract and 75 % efficiency give 3,000 g of extract; in 23.19 l before
    // the boil that is 1 + 3000 x 386.5 / 23190 / 1000 = 1.050 for the bitterness.
    // 28 g at 5 % for 60 minutes in 20 l (Tinseth): at a boil of 100 degrees U = 0.230664 and the IBU
    // 70 x U = 16.1465; boiling at 95 degrees the 60 minutes count as 42.4264, U = 0.207198 and the
    // IBU 14.5039. Each form and the first-wort hop then take their preference's factor.
    const struct {
        const char *when, *form;
        double at100, at95;
    } hops[] = {
        { "60 Min From End", "Loose Whole Hops", 16.1465, 14.5039 },
        { "60 Min From End", "Loose Pellet Hops", 16.1465 * 1.25, 14.5039 * 1.25 },
        { "60 Min From End", "Bagged Whole Hops", 16.1465 * 0.85, 14.5039 * 0.85 },
        { "60 Min From End", "Bagged Pellet Hops", 16.1465 * 0.8, 14.5039 * 0.8 },
        { "First Wort Hopped", "Loose Whole Hops", 16.1465 * 1.1, 14.5039 * 1.1 },
        { "60 Min From End", "Loose Pellet Hops", 16.1465 * 1.25, 14.5039 * 1.25 },
    };
    // Each factor stands alone. Bagged pellets use their own 0.8, not the product 1.25 x 0.85 =
    // 1.0625, and loose whole hops in the boil have no factor.
    setDefault("PelletHopAdjustment", 1.25);
    setDefault("BaggedHopAdjustment", 0.85);
    setDefault("BaggedPelletHopAdjustment", 0.8);
    setDefault("FirstWortHopAdjustment", 1.1);
    for (const double boilingPoint : { 100.0, 95.0 }) {
        setDefault("Boiling Point", boilingPoint);
        // All volumes after the boil are equal, so no top-up water dilutes the bitterness and the
        // figures above can be compared directly.
        Value r = recipe(23190, 20000, 20000, 20000, 20000);
        r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
        for (const auto &h : hops)
            r["HopIngredients"].append(hop(28, 5, 60, h.when, h.form));
        RecipeRecalculation::recalculateBeerRecipe(r);

        // The gravity must come out the same at both boiling points, since only the effective boil
        // time depends on the temperature.
        EXPECT_EQ(r["GravityForIBUCalcs"].toString(), "1.050000");
        double total = 0;
        for (int i = 0; i < int(std::size(hops)); ++i) {
            // The exact comparison works because boilingPoint takes its values from the two
            // literals in the loop and is never calculated.
            const double expected = boilingPoint == 100.0 ? hops[i].at100 : hops[i].at95;
            EXPECT_NEAR(number(r["HopIngredients"][i], "IBUForAddition"), expected, 1e-3)
                << hops[i].form << " boiling at " << boilingPoint;
            total += expected;
        }
        EXPECT_NEAR(number(r, "ExpectedIBU"), total, 5e-3) << boilingPoint;
    }
}

TEST_F(RecalculatedRecipe, DerivedFiguresAreAlwaysStoredAsText)
{
    // A figure that came in as a number, or as other text, is replaced by its "%f" text; one that
    // already reads right stays, and a second recalculation changes nothing.
    Value r = recipe();
    r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
    r["HopIngredients"].append(hop(28, 5, 60));
    // These three cover a number, unreadable text and text that is already right; the default
    // recipe needs no top-up water, so 0.000000 is the correct figure.
    r.set("ExpectedIBU", 12.5);
    r.set("ExpectedColor", "dark");
    r.set("VolumeWaterAdded", "0.000000");
    RecipeRecalculation::recalculateBeerRecipe(r);
    for (const char *key : { "ExpectedIBU", "ExpectedColor", "VolumeWaterAdded" }) {
        EXPECT_TRUE(r[key].isString()) << key;
        // Takes what follows the decimal point and counts it. Text without a point, such as "dark"
        // left in place, would yield an empty section and fail.
        EXPECT_EQ(r[key].toString().section(QLatin1Char('.'), 1).size(), 6) << key;
    }
    EXPECT_EQ(r["VolumeWaterAdded"].toString(), "0.000000");
    // The second run starts from a recipe full of derived figures, so equality here shows that
    // none of them is read back as an input.
    const Value once = r.duplicate();
    RecipeRecalculation::recalculateBeerRecipe(r);
    EXPECT_EQ(r, once);
}

TEST_F(RecalculatedRecipe, ZeroTotalWeightGivesZeroPercentage)
{
    Value r = recipe();
    // Two weightless grains make both the total weight and the total colour 0, so each share would
    // be 0 / 0. The stored share must then be 0, not NaN.
    r["FermentableIngredients"].append(fermentable(0, 80, 3, true, "In Mash/Steeped"));
    r["FermentableIngredients"].append(fermentable(0, 80, 3, true, "In Mash/Steeped"));
    RecipeRecalculation::recalculateBeerRecipe(r);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r["FermentableIngredients"][i]["Percentage"].toString(), "0.000000");
        EXPECT_EQ(r["FermentableIngredients"][i]["MCUPercentage"].toString(), "0.000000");
    }
}

TEST_F(RecalculatedRecipe, ChangesTheRecipeInPlaceAndOnlyItsDerivedKeys)
{
    Value r = recipe(27000, 23000, 20000, 23000, 22000);
    r.set("Name", "Best Bitter");
    r.set("BoilDuration", "60");
    r["FermentableIngredients"].append(fermentable(4000, 80, 3, true, "In Mash/Steeped"));
    r["FermentableIngredients"].append(fermentable(300, 100, 0, false, "End Of Boil", "Cane Sugar"));
    r["HopIngredients"].append(hop(28, 5, 60, "60 Min From End", "Pelletized Hops"));
    r["HopIngredients"].append(hop(20, 4, 0, "Dry-Hopped"));
    r["YeastIngredients"].append(yeast(75));
    r["OtherIngredients"].append(
        Value::dictionary({ { "Ingredient", "Irish Moss" }, { "Amount", "5.000000" } }));
    // A deep copy keeps the old state for comparison, while the two handles taken next refer to
    // the live containers and have to show the new figures.
    const Value before = r.duplicate();
    const Value fermentables = r["FermentableIngredients"];
    const Value firstHop = r["HopIngredients"][0];

    Value holder = r; // another handle on the same recipe, as an editor's cells hold it
    RecipeRecalculation::recalculateBeerRecipe(holder);

    EXPECT_NE(r, before);
    // Ingredients are updated where they are and the array is not replaced. A new array would
    // leave handles taken earlier, like fermentables and firstHop, pointing at outdated data.
    EXPECT_TRUE(r["FermentableIngredients"].isSameContainer(fermentables));
    EXPECT_NE(number(fermentables[0], "Percentage"), 0);
    EXPECT_EQ(firstHop["Form"].toString(), "Loose Pellet Hops");

    const QSet<QString> recipeKeys = { "VolumeWaterAdded", "Attenuation", "ExpectedColor",
        "ExpectedPreBoilGravity", "GravityForIBUCalcs", "ExpectedOriginalGravity", "ExpectedFinalGravity",
        "ExpectedABV", "ExpectedABW", "ApparentAttenuation", "ExpectedIBU" };
    const QSet<QString> fermentableKeys = { "MCUForAddition", "GravityPointsForAddition", "MCUPercentage",
        "ColorForAdditionInSRM", "ColorForAdditionInEBC", "Percentage" };
    // Form is entered by the user and also rewritten, because recalculation stores its normalised
    // name. It is thus the one input that may change.
    const QSet<QString> hopKeys = { "IBUForAddition", "Form" };
    expectOnlyKeysWritten(before, r, recipeKeys, "recipe");
    // Yeasts and other ingredients have an empty set of allowed keys, which means recalculation
    // may not write to them at all.
    const struct {
        const char *array;
        QSet<QString> allowed;
    } arrays[] = { { "FermentableIngredients", fermentableKeys }, { "HopIngredients", hopKeys },
        { "YeastIngredients", {} }, { "OtherIngredients", {} } };
    for (const auto &a : arrays) {
        // The size is asserted because the loop indexes both arrays in step; recalculation may
        // neither add nor drop an ingredient.
        ASSERT_EQ(r[a.array].size(), before[a.array].size()) << a.array;
        for (int i = 0; i < r[a.array].size(); ++i)
            expectOnlyKeysWritten(before[a.array][i], r[a.array][i], a.allowed, a.array);
    }
    // This covers the opposite direction: the check above rejects keys outside the list, and this
    // one requires that each listed key was really written.
    for (const QString &key : recipeKeys)
        EXPECT_TRUE(r.contains(key)) << key.toStdString();
}

TEST_F(RecalculatedRecipe, NeverStoresNonFiniteText)
{
    // The second fermentable has the negated weight of the first, so the total weight is 0 in each
    // of these recipes and the percentages divide by zero on top of what the row itself provokes.
    const auto build = [](double grams, double extract, double lovibond, double toFermenter) {
        Value r = recipe(27000, 23000, toFermenter, 23000, 22000);
        r["FermentableIngredients"].append(fermentable(grams, extract, lovibond, true, "In Mash/Steeped"));
        r["FermentableIngredients"].append(
            fermentable(-grams, extract, lovibond, false, "Start Of Boil", "Sugar"));
        r["HopIngredients"].append(hop(28, 5, 60));
        r["YeastIngredients"].append(yeast(75));
        return r;
    };
    // Each row pushes a different figure out of range. In the last, -1e6 / 23000 gives a dilution
    // of about -43.5, which turns the sign of whatever is multiplied by it.
    const Value recipes[] = {
        build(5000, 80, -30, 23000), // negative colour: no real Morey power
        build(1e30, 80, 3, 23000), // amounts past single precision
        build(5e6, 100, 3, 23000), // a gravity where the alcohol formula divides by zero
        build(5000, -400, 3, 23000), // gravities below 0
        build(5000, 80, 3, -1e6), // negative dilution
    };
    for (const Value &r : recipes) {
        // The const reference protects only the handle; the recipe behind it is still changed,
        // which is why the texts can be inspected through r afterwards.
        RecipeRecalculation::recalculateBeerRecipe(r);
        EXPECT_EQ(nonFiniteTexts(r), QStringList());
    }
}
