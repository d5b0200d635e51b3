// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWAdditionWhens.h"

#include <gtest/gtest.h>

// The counts and positions pin the list's shape as well as its ends: "60 Min From End" at 6 and "1
// Min From End" at 18 leave four of the 23 entries, 19 to 22, for additions after the boil.
TEST(BRWAdditionWhens, ListsInBrewDayOrder)
{
    EXPECT_EQ(BRWFermentableWhens(), QStringList({ "In Mash/Steeped", "Start Of Boil", "End Of Boil" }));
    EXPECT_EQ(BRWOtherWhens(), QStringList({ "In Mash", "In Boil", "In Fermenter", "In Dispense Vessel" }));
    const QStringList hops = BRWHopWhens();
    ASSERT_EQ(hops.size(), 23);
    EXPECT_EQ(hops.first(), "In Mash");
    EXPECT_EQ(hops.indexOf("60 Min From End"), 6);
    EXPECT_EQ(hops.indexOf("1 Min From End"), 18);
    EXPECT_EQ(hops.last(), "Dry-Hopped");
}

TEST(BRWAdditionWhens, HopMinutesMatchTheirTimes)
{
    const QStringList whens = BRWHopWhens();
    const QStringList minutes = BRWHopWhenMinutes("75");
    // An assertion that stops the test, because the loop indexes both lists with the same i.
    ASSERT_EQ(minutes.size(), whens.size());
    for (int i = 0; i < whens.size(); ++i) {
        QString expected;
        // This case comes first, so the leading entries take the argument text unchanged, whatever
        // their names say.
        if (i < BRWHopWhensTakingBoilDuration)
            expected = "75"; // the whole boil, however long the recipe boils
        else if (whens[i].endsWith(" Min From End"))
            expected = whens[i].section(' ', 0, 0);
        else
            expected = "0"; // after the boil
        EXPECT_EQ(minutes[i], expected) << whens[i].toStdString();
    }
}
