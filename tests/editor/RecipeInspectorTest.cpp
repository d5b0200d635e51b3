// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe inspector's in-range tick and its window's remembered frame.
#include "editor/BRWRecipeInspectorController.h"
#include "editor/BRWTickMark.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QSlider>
#include <QWidget>

namespace
{

// Checks the recipe inspector in two ways. The tick image name and the placing of a saved frame on
// a screen are static functions, fed from tables of cases without a window. The rest runs on real
// controllers: one gets a recipe whose style cannot be found, others are closed and built again to
// see which frame comes back. UserDefaults carries the frame from one controller to the next, so
// those tests reset it first.
TEST(RecipeInspector, TickRules)
{
    struct Case {
        float value;
        const char *minimum;
        const char *maximum;
        const char *image;
    };
    const Case cases[] {
        { 1.050f, "1.044", "1.056", "Ticked12" },
        { 1.044f, "1.044", "1.056", "Unticked12" }, // the lower limit is exclusive
        { 1.0562f, "1.044", "1.056", "Ticked12" }, // 0.0002 above the upper limit
        { 1.0564f, "1.044", "1.056", "Unticked12" }, // 0.0004 above
        { 120.0f, "40", "100+", "Ticked12" }, // "+" is no upper limit
        { 30.0f, "40", "100+", "Unticked12" },
        { 1.050f, "0", "1.056", "" }, // a style without that range
        { 1.050f, "1.044", "0", "" },
        { 1.030f, "1.044", "1.056", "Unticked12" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(BRWRecipeInspectorController::tickImageName(
                      c.value, QString::fromLatin1(c.minimum), QString::fromLatin1(c.maximum)),
            QString::fromLatin1(c.image))
            << c.value << " " << c.minimum << " " << c.maximum;
}

TEST(RecipeInspector, NoStyleShowsDashesAndNoTicks)
{
    BRWRecipeInspectorController inspector;
    inspector.window();
    Value recipe = Value::dictionary();
    recipe.set("StyleUUID", Value(QStringLiteral("no such style")));
    // A valid gravity is given so that the missing tick comes from the missing style, not from a
    // missing figure.
    recipe.set("ExpectedOriginalGravity", Value(QStringLiteral("1.050000")));
    inspector.setRecipe(recipe);
    for (int statistic = 0; statistic < 4; ++statistic) {
        EXPECT_EQ(inspector.lowLabel(statistic)->text(), QStringLiteral("----"));
        EXPECT_EQ(inspector.highLabel(statistic)->text(), QStringLiteral("----"));
        EXPECT_EQ(inspector.slider(statistic)->maximum(), 0);
        EXPECT_EQ(inspector.tickbox(statistic)->imageName(), QString());
    }
}

TEST(RecipeInspector, TheFrameIsRememberedAndAnUnusableOneIgnored)
{
    UserDefaults::standard().resetForTesting();
    {
        // The block destroys this controller before the next one is built, so size and position
        // can reach the second only through the saved frame.
        BRWRecipeInspectorController inspector;
        inspector.window()->setGeometry(40, 50, 300, 320);
        inspector.close();
    }
    {
        BRWRecipeInspectorController inspector;
        EXPECT_EQ(inspector.window()->size(), QSize(300, 320));
        if (BRWRecipeInspectorController::canPlaceWindows()) {
            EXPECT_EQ(inspector.window()->pos(), QPoint(40, 50));
        }
    }
    // The width is not a number, so the window opens at 280 by 260 without taking even the height
    // from the string.
    UserDefaults::standard().set(
        QStringLiteral("RecipeInspectorFrame"), Value(QStringLiteral("1 2 nan 99999")));
    BRWRecipeInspectorController inspector;
    EXPECT_EQ(inspector.window()->size(), QSize(280, 260));
}

TEST(RecipeInspector, ThreeLaunchesRestoreExactlyTheSavedAreaOnScreen)
{
    UserDefaults::standard().resetForTesting();
    const QRect placed(40, 50, 300, 320);
    {
        BRWRecipeInspectorController inspector;
        inspector.window()->setGeometry(placed);
        inspector.showWindow(nullptr);
        inspector.close();
    }
    // Each launch saves again on closing, so a small error would add up: 20 px a time would put
    // the top at 70, 90 and 110 instead of 50.
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        BRWRecipeInspectorController inspector;
        inspector.showWindow(nullptr);
        EXPECT_EQ(inspector.window()->size(), placed.size());
        if (BRWRecipeInspectorController::canPlaceWindows()) {
            // geometry() leaves out the title bar and borders, as setGeometry() does, so mixing
            // them into the saved frame would show here as a shift.
            EXPECT_EQ(inspector.window()->geometry(), placed);
        }
        inspector.close();
    }
}

TEST(RecipeInspector, ASavedFrameOffTheScreenComesBackInside)
{
    // The area spans x 0 to 1280 and y 24 to 800, so a 300 by 320 window can start no further than
    // x 980 and y 480.
    const QRect available(0, 24, 1280, 776);
    struct Case {
        QRect saved;
        QRect placed;
    };
    const Case cases[] {
        { { 40, 50, 300, 320 }, { 40, 50, 300, 320 } }, // inside: kept as it is
        { { 40, 2000, 300, 320 }, { 40, 480, 300, 320 } }, // 20 px drift per launch took it below the screen
        { { -500, 10, 300, 320 }, { 0, 24, 300, 320 } }, // left and above the available area
        { { 1200, 700, 300, 320 }, { 980, 480, 300, 320 } }, // hanging over the bottom right corner
        { { 10, 30, 1600, 1000 }, { 0, 24, 1280, 776 } }, // saved on a larger screen: shrunk to fit
    };
    for (const Case &c : cases)
        EXPECT_EQ(BRWRecipeInspectorController::placedOnScreen(c.saved, available), c.placed);
}

} // namespace
