// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics sliders' recipe changes, on hand-made recipes: gravity, alcohol and bitterness
// scaling, and the colour solver's stopping rules against a simple stand-in recalculation.
#include "editor/StatsScaling.h"
#include "calculations/DecimalPlaces.h"
#include "editor/BRWStatsCellController.h"

#include <gtest/gtest.h>

namespace
{

Value addition(const char *amount, const char *color = "0")
{
    return Value::dictionary({ { "Amount", Value(amount) }, { "Color", Value(color) } });
}

QList<double> amounts(const Value &recipe, const char *key)
{
    QList<double> result;
    for (const Value &entry : recipe[key].items())
        result.append(entry["Amount"].doubleValue());
    return result;
}

Value grainRecipe(const char *statKey, const char *current)
{
    return Value::dictionary({ { statKey, Value(current) },
        { "FermentableIngredients", Value::array({ addition("4000.000000"), addition("500.000000") }) } });
}

TEST(StatsScaling, GravityAndAlcoholSlidersScaleTheFermentables)
{
    struct Case {
        const char *key;
        const char *current;
        double target;
        bool percentage;
        bool reported;
        QList<double> expected;
    };
    const Case cases[] {
        // 1.050 to 1.060: 10 / 50 points more, × 1.2.
        { "ExpectedOriginalGravity", "1.050000", 1.060, false, true, { 4800, 600 } },
        { "ExpectedPreBoilGravity", "1.040000", 1.020, false, true, { 2000, 250 } },
        // Below 1.001 is out of reach: nothing changes, nothing is reported.
        { "ExpectedOriginalGravity", "1.050000", 1.0005, false, false, { 4000, 500 } },
        // A current gravity of 1.000 gives no scale; the amounts stay.
        { "ExpectedOriginalGravity", "1.000000", 1.050, false, true, { 4000, 500 } },
        // Alcohol is a percentage: 0.5 % to 1.5 % is × 3, never the negative (1.5 − 1) / (0.5 − 1).
        { "ExpectedABV", "0.500000", 1.5, true, true, { 12000, 1500 } },
        { "ExpectedABW", "4.000000", 5.0, true, true, { 5000, 625 } },
        { "ExpectedABV", "0.000000", 5.0, true, true, { 4000, 500 } },
        { "ExpectedABV", "5.000000", 0.0, true, false, { 4000, 500 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 -> %3").arg(c.key, c.current).arg(c.target).toStdString());
        Value recipe = grainRecipe(c.key, c.current);
        EXPECT_EQ(StatsScaling::scaleFermentables(recipe, c.key, c.target, c.percentage), c.reported);
        const QList<double> got = amounts(recipe, "FermentableIngredients");
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 0.001);
            EXPECT_GE(got[i], 0);
        }
    }
}

TEST(StatsScaling, TheIBUSliderScalesTheHops)
{
    struct Case {
        const char *current;
        double target;
        int hops;
        bool reported;
        double first;
    };
    const Case cases[] {
        { "20.000000", 30, 2, true, 42 }, // × 1.5
        { "20.000000", 0.5, 2, false, 28 }, // below 1: back to 1, nothing else
        { "0.000000", 30, 2, true, 28 }, // no bitterness yet: no scale
        { "20.000000", 30, 0, true, 0 }, // no hops: reported all the same
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 -> %2, %3 hops").arg(c.current).arg(c.target).arg(c.hops).toStdString());
        Value hops = Value::array();
        for (int i = 0; i < c.hops; ++i)
            hops.append(addition(i == 0 ? "28.000000" : "14.000000"));
        Value recipe = Value::dictionary({ { "ExpectedIBU", Value(c.current) }, { "HopIngredients", hops } });
        EXPECT_EQ(StatsScaling::scaleHops(recipe, c.target), c.reported);
        if (c.hops > 0) {
            EXPECT_NEAR(amounts(recipe, "HopIngredients").first(), c.first, 0.001);
        }
    }
}

// A stand-in recalculation with figures easy to follow: colour = Σ amount × Color / 1000, and
// OG = 1 + Σ amount / 50000.
void standInRecalculation(Value recipe)
{
    double colour = 0;
    double grams = 0;
    for (const Value &entry : recipe["FermentableIngredients"].items()) {
        colour += entry["Amount"].doubleValue() * entry["Color"].doubleValue() / 1000;
        grams += entry["Amount"].doubleValue();
    }
    recipe.set("ExpectedColor", Value(QString::number(colour, 'f', 6)));
    recipe.set("ExpectedOriginalGravity", Value(QString::number(1 + grams / 50000, 'f', 6)));
}

TEST(StatsScaling, TheColourSolverScalesOnlyTheDarkFermentablesAndStopsWhereItMust)
{
    struct Case {
        const char *name;
        QList<std::pair<const char *, const char *>> grist; // amount, colour
        double target;
        bool reported;
        QList<double> expected;
    };
    const Case cases[] {
        // Colour 12 + 12 + 50 = 74; darkest 500, so only the roast (above 100) is dark; base 24.
        // Target 49: factor (49 − 24) / (74 − 24) = 0.5.
        { "half the roast", { { "4000", "3" }, { "200", "60" }, { "100", "500" } }, 49, true,
            { 4000, 200, 50 } },
        // Below the base colour of the pale malts: unreachable.
        { "below base", { { "4000", "3" }, { "200", "60" }, { "100", "500" } }, 20, false,
            { 4000, 200, 100 } },
        // Target 2000 needs 3952 g of roast: OG 1 + 8152 / 50000 = 1.163 > 1.15, so it is undone.
        { "OG too high", { { "4000", "3" }, { "200", "60" }, { "100", "500" } }, 2000, true,
            { 4000, 200, 100 } },
        // All of one colour: all are dark, base 0; 20 to 10 halves both.
        { "one colour", { { "1000", "10" }, { "1000", "10" } }, 10, true, { 500, 500 } },
        // No roast in the glass: colour equals base, no factor exists.
        { "no dark amount", { { "4000", "3" }, { "0", "500" } }, 30, false, { 4000, 0 } },
        { "no fermentables", {}, 30, false, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Value grist = Value::array();
        for (const auto &[amount, colour] : c.grist)
            grist.append(addition(amount, colour));
        Value recipe = Value::dictionary({ { "FermentableIngredients", grist } });
        standInRecalculation(recipe);
        EXPECT_EQ(StatsScaling::solveColor(recipe, c.target, [recipe] { standInRecalculation(recipe); }),
            c.reported);
        const QList<double> got = amounts(recipe, "FermentableIngredients");
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 0.001);
    }
}

TEST(StatsScaling, FormulaIndexesOutsideTheirListsNameTheFirst)
{
    EXPECT_EQ(BRWStatsCellController::colorFormulaName(2), QStringLiteral("Mosher"));
    EXPECT_EQ(BRWStatsCellController::hopFormulaName(0), QStringLiteral("Tinseth"));
    for (long long index : { -1LL, 4LL, 99LL }) {
        EXPECT_EQ(BRWStatsCellController::colorFormulaName(index), QStringLiteral("Morey"));
        EXPECT_EQ(BRWStatsCellController::hopFormulaName(index), QStringLiteral("Tinseth"));
    }
}

TEST(StatsScaling, BUGURatio)
{
    const auto recipe = [](const char *ibu, const char *og) {
        return Value::dictionary({ { "ExpectedIBU", Value(ibu) }, { "ExpectedOriginalGravity", Value(og) } });
    };
    QLocale::setDefault(QLocale::c());
    DecimalPlaces::createFormatter();
    EXPECT_EQ(BRWStatsCellController::buguText(recipe("25.0", "1.050")), QStringLiteral("0.50"));
    EXPECT_EQ(BRWStatsCellController::buguText(recipe("0", "1.050")), QStringLiteral("-"));
    EXPECT_EQ(BRWStatsCellController::buguText(recipe("25.0", "1.001")), QStringLiteral("-"));
}

} // namespace
