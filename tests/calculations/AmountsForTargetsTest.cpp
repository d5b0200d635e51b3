// SPDX-License-Identifier: GPL-3.0-or-later
// The amounts for a target: the recalculation worked backwards, checked against figures worked by
// hand and against the recalculation it saves.
#include "calculations/AmountsForTargets.h"

#include "CalculationTestSupport.h"
#include "calculations/RecipeRecalculation.h"

using namespace CalculationTest;

namespace
{

class AmountsForTargetsTest : public WithApplicationDefaults
{
};

// 5,000 g of grain at 80 % extract and 75 % efficiency in 23.19 l before the boil: 1.050 for the
// bitterness. There 28 g at 5 % for 60 minutes in 20 l give 16.1465 IBU (Tinseth, U = 0.230664),
// so 10 g give 5.76661.
Value bitternessRecipe(double finalWort = 20000)
{
    Value r = recipe(23190, finalWort, 20000, 20000, 20000);
    r["FermentableIngredients"].append(fermentable(5000, 80, 3, true, "In Mash/Steeped"));
    return r;
}

TEST_F(AmountsForTargetsTest, HopGramsForABitterness)
{
    const struct {
        const char *what;
        double grams, alpha, finalWort, ibu, expected;
    } cases[] = {
        { "twice the bitterness, twice the grams", 28, 5, 20000, 2 * 16.1465, 56 },
        { "half the bitterness, half the grams", 28, 5, 20000, 16.1465 / 2, 14 },
        { "no bitterness, no grams", 28, 5, 20000, 0, 0 },
        // 16.1465 / 5.76661 x 10 g.
        { "none yet: scaled from a 10 g trial", 0, 5, 20000, 16.1465, 28 },
        { "no alpha acid: the 10 g trial stays", 0, 0, 20000, 16.1465, 10 },
        { "volumes it cannot divide by: the 10 g trial stays", 0, 5, 0, 16.1465, 10 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Value r = bitternessRecipe(c.finalWort);
        r["HopIngredients"].append(hop(c.grams, c.alpha, 60));
        RecipeRecalculation::recalculateBeerRecipe(r);
        const Value before = r.duplicate();
        EXPECT_NEAR(AmountsForTargets::hopAmountForIBU(r, r["HopIngredients"][0], c.ibu), c.expected, 2e-3);
        EXPECT_EQ(r, before); // it only looks
    }
}

TEST_F(AmountsForTargetsTest, FermentableGramsForSharesAndAGravity)
{
    // Trial amounts of 100 g a percent. 75 % and 25 % of grain at 80 % extract and 75 % efficiency:
    // 4,500 g + 1,500 g of extract, 1 + 6000 x 386.5 / 20000 / 1000 = 1.11595 in 20 l, so for 1.050
    // each is scaled by 0.05 / 0.11595. Sugar gives all its extract: 90 % grain (5,400 g) and 10 %
    // sugar (1,000 g) give 1.12368, scaled by 0.05 / 0.12368.
    const struct {
        const char *what;
        double finalWort, gravity;
        bool sugar;
        double first, second;
    } cases[] = {
        { "two grains", 20000, 1.050, false, 7500 * 0.05 / 0.11595, 2500 * 0.05 / 0.11595 },
        { "grain and sugar", 20000, 1.050, true, 9000 * 0.05 / 0.12368, 1000 * 0.05 / 0.12368 },
        { "a higher gravity", 20000, 1.080, false, 7500 * 0.08 / 0.11595, 2500 * 0.08 / 0.11595 },
        { "volumes it cannot divide by: the trial stays", 0, 1.050, false, 7500, 2500 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Value r = recipe(23190, c.finalWort, 20000, 20000, 20000);
        r.set("ExpectedOriginalGravity", text(c.gravity));
        Value grist = r["FermentableIngredients"];
        grist.append(fermentable(1, 80, 3, true, "In Mash/Steeped"));
        grist.append(c.sugar ? fermentable(1, 100, 0, false, "Start of Boil", "Cane Sugar")
                             : fermentable(1, 80, 3, true, "In Mash/Steeped"));
        grist[0].set("Percentage", text(c.sugar ? 90 : 75));
        grist[1].set("Percentage", text(c.sugar ? 10 : 25));
        const Value before = r.duplicate();
        const QList<double> amounts = AmountsForTargets::fermentableAmountsForShares(r);
        EXPECT_EQ(r, before); // it only looks
        ASSERT_EQ(amounts.size(), 2);
        EXPECT_NEAR(amounts[0], c.first, 0.01);
        EXPECT_NEAR(amounts[1], c.second, 0.01);
    }
}

TEST_F(AmountsForTargetsTest, TheRecalculationThenGivesTheTargets)
{
    Value r = bitternessRecipe();
    r["HopIngredients"].append(hop(28, 5, 60));
    RecipeRecalculation::recalculateBeerRecipe(r);
    Value hopAddition = r["HopIngredients"][0];
    hopAddition.set(
        "Amount", QString::asprintf("%f", AmountsForTargets::hopAmountForIBU(r, hopAddition, 25.0)));
    RecipeRecalculation::recalculateBeerRecipe(r);
    EXPECT_NEAR(number(hopAddition, "IBUForAddition"), 25.0, 1e-4);

    Value grist = r["FermentableIngredients"];
    grist.append(fermentable(2000, 80, 3, true, "In Mash/Steeped"));
    grist[0].set("Percentage", text(60));
    grist[1].set("Percentage", text(40));
    r.set("ExpectedOriginalGravity", text(1.060));
    const QList<double> amounts = AmountsForTargets::fermentableAmountsForShares(r);
    for (int i = 0; i < amounts.size(); ++i)
        grist[i].set("Amount", QString::asprintf("%f", amounts[i]));
    RecipeRecalculation::recalculateBeerRecipe(r);
    EXPECT_NEAR(number(r, "ExpectedOriginalGravity"), 1.060, 1e-6);
    EXPECT_NEAR(number(grist[0], "Percentage"), 60, 1e-4);
    EXPECT_NEAR(number(grist[1], "Percentage"), 40, 1e-4);
}

} // namespace
