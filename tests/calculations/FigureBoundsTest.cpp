// SPDX-License-Identifier: GPL-3.0-or-later
// The range table for figures from outside, as a table of values under their keys.
#include "calculations/FigureBounds.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// What leaveOutOfRange() makes of one value under one key of a record: kept as it stands, stored
// as its bound, taken out and named, or stored as the number its text reads as.
enum Outcome { Kept, AtBound, TakenOut, ReadAs };

} // namespace

// A figure within what a format's precision leaves of a bound is the bound, and is not named; one
// plainly beyond is taken out. A typed key never keeps a text that holds no number; any other key
// keeps no number text beyond the general bound of 1e15, while names, identities and words stay. A
// typed figure's text that holds more than its number, or a decimal comma, is stored as the number,
// and named where more than a comma was read.
TEST(FigureBounds, EachValueIsKeptStoredAtItsBoundOrTakenOut)
{
    const struct {
        const char *key;
        Value value;
        Outcome outcome;
        double bound = 0; // or what the text reads as
        const char *stored = nullptr;
        const char *readFrom = nullptr;
    } cases[] = {
        // A REC potential of 1.046 in a float: (1.0460000038 - 1) / 0.00046 = 100.0000083 %.
        { "Extract", "100.000008", AtBound, 100 },
        { "Extract", 100.00000000000009, AtBound, 100 },
        { "Extract", "100.000000", Kept },
        { "Extract", "100.01", TakenOut },
        { "Extract", "-0.000001", AtBound, 0 },
        { "Extract", "-0.01", TakenOut },
        // A figure written a tail past its bound: 100.001 - 100 is 0.0010000000000047748 in doubles.
        { "Extract", "100.001", AtBound, 100 },
        { "Color", "10000.1", AtBound, 10000 },
        { "Extract", "100.0011", TakenOut },
        // 0.9 as a float is 0.89999998.
        { "OG", "0.899999976", AtBound, 0.9 },
        { "OG", "0.89", TakenOut },
        { "Amount", "1000000000.001", AtBound, 1e9 },
        { "Amount", "1000100000", TakenOut },
        { "Amount", "NaN", TakenOut },
        { "Amount", "", Kept },
        { "Moisture", "-", TakenOut },
        { "Moisture", "n/a", TakenOut },
        { "Moisture", "4.5 %", ReadAs, 4.5, "4.5", "Moisture \"4.5 %\" as 4.5" },
        { "Amount", "2,27", ReadAs, 2.27, "2.27" },
        { "Alpha", " 5,5 ", ReadAs, 5.5, "5.5" },
        { "Amount", "1,234.5", ReadAs, 1, "1", "Amount \"1,234.5\" as 1" },
        { "IsGrain", "1,5", Kept },
        { "Minutes", "1e-400", Kept },
        { "IsGrain", "1e308", TakenOut },
        { "IsGrain", "-9223372036854775808", TakenOut },
        { "IsGrain", QString(4001, u'9'), TakenOut },
        { "IsGrain", "1", Kept },
        { "IsGrain", "YES", Kept },
        { "StyleGuidelinesSource", 9223372036854775807LL, TakenOut },
        { "ExpectedABV", "1e16", TakenOut },
        { "ExpectedABV", "999999986991104", Kept },
        { "ExpectedABV", "inf", TakenOut },
        { "Acid", "Unadjusted", Kept },
        { "Ingredient", "1e308", Kept },
        { "Notes", "9223372036854775808", Kept },
        { "UUID", "9007199254740993", Kept },
        { "StyleUUID", "1234E567-89AB-4CDE-8F01-23456789ABCD", Kept },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.toString().left(30).toStdString());
        Value record = Value::dictionary({ { c.key, c.value } });
        QStringList readFrom;
        const QStringList named = FigureBounds::leaveOutOfRange(record, Value(), &readFrom);
        if (c.outcome != ReadAs)
            EXPECT_TRUE(readFrom.isEmpty());
        switch (c.outcome) {
        case ReadAs:
            EXPECT_TRUE(named.isEmpty());
            EXPECT_EQ(record[c.key].toString(), c.stored);
            EXPECT_EQ(record[c.key].doubleValue(), c.bound);
            EXPECT_EQ(readFrom, c.readFrom ? QStringList({ c.readFrom }) : QStringList());
            break;
        case Kept:
            EXPECT_TRUE(named.isEmpty());
            EXPECT_EQ(record[c.key], c.value);
            break;
        case AtBound:
            EXPECT_TRUE(named.isEmpty());
            EXPECT_EQ(record[c.key].doubleValue(), c.bound);
            EXPECT_TRUE(FigureBounds::admits(c.key, record[c.key]));
            break;
        case TakenOut:
            EXPECT_EQ(named, QStringList({ c.key }));
            EXPECT_FALSE(record.contains(c.key));
            break;
        }
    }
}

// Every whole number made of a figure from outside is held within the general bound, so that a
// figure past every range stays past it and no cast is undefined.
TEST(FigureBounds, WholeNumbersOfFiguresFromOutsideStayWithinTheGeneralBound)
{
    EXPECT_EQ(FigureBounds::whole(1e308), 1000000000000000LL);
    EXPECT_EQ(FigureBounds::whole(-1e308), -1000000000000000LL);
    EXPECT_EQ(FigureBounds::whole(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(FigureBounds::whole(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(FigureBounds::whole(90.9), 90);
    EXPECT_EQ(FigureBounds::whole(-2.5), -2);
}
