// SPDX-License-Identifier: GPL-3.0-or-later
#include "CalculatorTestSupport.h"

#include "tools/BRWPitchingRatesController.h"

#include <QLabel>

namespace
{
// Drives the pitching rates calculator through its page and checks the texts and viability its
// controller reports. Each row of the table is typed into the page's inputs, then the production
// date is set on the controller, and the result fields are read back. Two further tests call the
// controller's setters directly, covering relabelling by yeast kind and the limits on date and
// viability.
struct PitchCase {
    const char *name;
    const char *gravity;
    const char *volume;
    int rateClass;
    // Index into the yeast kinds: 0 gives vials, 1 packs, 2 dry yeast in grams, 3 slurry in
    // millilitres.
    int yeast;
    int aeration;
    int daysOld;
    double viability;
    const char *field1;
    const char *field2Title;
    // May be null, in which case the second result is not compared.
    const char *field2;
};
} // namespace

using PitchingRates = CalculatorWindowTest;

TEST_F(PitchingRates, YeastNeededByKindAgeAndWort)
{
    // Rows differ from the first mostly by one input, so a failure points at its cause. For
    // example, at 100 days viability drops from 95 to 24, about a quarter, and 2 vials become 7.
    const PitchCase cases[] = {
        { "fresh vials", "1.048", "20000 ml", 0, 0, 0, 0, 95, "2 vials", "Starter (1 vial):", "1.5 l" },
        { "fresh vials, less aeration", "1.048", "20000 ml", 0, 0, 2, 0, 95, "2 vials",
            "Starter (1 vial):", "0.6 l" },
        { "vials 100 days old", "1.048", "20000 ml", 0, 0, 0, 100, 24, "7 vials",
            "Starter (1 vial):", "8.5 l" },
        { "big lager from old vials", "1.080", "100000 ml", 1, 0, 0, 100, 24, "120 vials",
            "Starter (128 vials):", nullptr },
        { "packs", "1.048", "20000 ml", 0, 1, 0, 0, 95, "2 packs", "Starter (1 pack):", "1.5 l" },
        { "dry yeast", "1.048", "20000 ml", 0, 2, 0, 0, 95, "9 g", "11g Packs:", "1" },
        { "fresh slurry", "1.048", "20000 ml", 0, 3, 0, 0, 90, "265 ml", "Thick Slurry:", "176 ml" },
        { "no wort needs nothing", "1.048", "0 ml", 0, 0, 0, 0, 95, "1 vial",
            "Starter (1 vial):", "Not Needed" },
    };
    BRWPitchingRatesController *pane = window->pitchingRatesPaneController;
    for (const PitchCase &c : cases) {
        SCOPED_TRACE(c.name);
        window->showPitchingRatesCalculator();
        QWidget *page = window->centralWidget();
        // The same controller serves all rows, so every input is entered again and nothing carries
        // over from the row before.
        enter(page, QStringLiteral("beerGravity"), QString::fromLatin1(c.gravity));
        enter(page, QStringLiteral("beerVolume"), QString::fromLatin1(c.volume));
        enter(page, QStringLiteral("beerStyleIndex"), QString::number(c.rateClass));
        enter(page, QStringLiteral("yeastTypeIndex"), QString::number(c.yeast));
        enter(page, QStringLiteral("aerationMethodIndex"), QString::number(c.aeration));
        // The extra minute keeps a zero-day date in the past, clear of the rule that replaces
        // future dates.
        pane->setDateMade(QDateTime::currentDateTime().addDays(-c.daysOld).addSecs(-60));
        EXPECT_NEAR(pane->viability(), c.viability, 0.01);
        EXPECT_EQ(pane->field1TextField->text(), QString::fromLatin1(c.field1));
        EXPECT_EQ(pane->field2TitleTextField->text(), QString::fromLatin1(c.field2Title));
        if (c.field2) {
            EXPECT_EQ(pane->field2TextField->text(), QString::fromLatin1(c.field2));
        }
    }
}

TEST_F(PitchingRates, KindOfYeastRelabelsAndHidesTheAeration)
{
    // Qt reports a child as visible only when its window is shown; without this the visibility
    // check before the switch would fail and the later ones would prove nothing.
    window->show();
    window->showPitchingRatesCalculator();
    BRWPitchingRatesController *pane = window->pitchingRatesPaneController;
    EXPECT_EQ(pane->dateTitleTextField->text(), QStringLiteral("Prod. Date:"));
    EXPECT_TRUE(pane->aerationMethodPopUpButton->isVisible());
    pane->setYeastTypeIndex(3);
    EXPECT_EQ(pane->dateTitleTextField->text(), QStringLiteral("Harvested:"));
    EXPECT_EQ(pane->field1TitleTextField->text(), QStringLiteral("Loose Slurry:"));
    EXPECT_FALSE(pane->aerationMethodPopUpButton->isVisible());
    EXPECT_FALSE(pane->aerationMethodTitleTextField->isVisible());
}

TEST_F(PitchingRates, AFutureDateBecomesTodayAndViabilityNeverFallsBelowFive)
{
    BRWPitchingRatesController *pane = window->pitchingRatesPaneController;
    pane->setDateMade(QDateTime::currentDateTime().addDays(30));
    // The right side reads the clock after the setter ran, so a date replaced by the current
    // moment still passes.
    EXPECT_LE(pane->dateMade(), QDateTime::currentDateTime());
    EXPECT_NEAR(pane->viability(), 95, 0.01);
    pane->setYeastTypeIndex(3);
    pane->setDateMade(QDateTime::currentDateTime().addDays(-400));
    // At 400 days the lower limit itself is returned, hence the exact comparison.
    EXPECT_EQ(pane->viability(), 5);
}
