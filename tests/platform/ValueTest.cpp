// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberText.h"
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(Value, ContainersAreSharedByReference)
{
    Value recipe = Value::dictionary();
    Value hops = Value::array();
    hops.append(Value::dictionary({{"Amount", "10.000000"}}));
    recipe.set("HopIngredients", hops);

    Value cellView = recipe; // another holder of the same recipe
    cellView["HopIngredients"][0].set("Amount", "25.000000");

    EXPECT_EQ(recipe["HopIngredients"][0]["Amount"].toString(), "25.000000");
    EXPECT_TRUE(recipe["HopIngredients"].isSameContainer(hops));
}

TEST(Value, DuplicateIsDeepAndKeepsMutability)
{
    Value original = Value::dictionary({{"Steps", Value::array({Value::dictionary({{"Temp", "65"}})})}});
    Value frozen = Value::array(false);
    original.set("Frozen", frozen);

    Value copy = original.duplicate();
    copy["Steps"][0].set("Temp", "70");

    EXPECT_EQ(original["Steps"][0]["Temp"].toString(), "65");
    EXPECT_EQ(copy, copy.duplicate());
    EXPECT_NE(copy, original);
    EXPECT_FALSE(copy["Frozen"].isMutable());
    EXPECT_TRUE(original.mutableCopy()["Frozen"].isMutable());
}

TEST(Value, ReadingNeverInserts)
{
    Value d = Value::dictionary();
    EXPECT_TRUE(d["Missing"].isNull());
    EXPECT_TRUE(d["Missing"]["Deeper"][3].isNull());
    EXPECT_EQ(d.size(), 0);
}

TEST(Value, NumbersCompareByValueAcrossKinds)
{
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(true), Value(1));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value::date(1.5), Value::date(1.5));
    EXPECT_NE(Value::date(1.5), Value(1.5));
}

TEST(Value, ScalarAccessorsReadTextLikeStoredNumbers)
{
    struct Case {
        Value value;
        double number;
        bool flag;
    };
    const Case cases[] = {
        {Value("1.050000"), 1.05, true},   {Value("  -2.5 C"), -2.5, false}, {Value("abc"), 0, false},
        {Value("0.2"), 0.2, false},         {Value("0.21"), 0.21, true},     {Value("YES"), 0, true},
        {Value(3), 3, true},                {Value(), 0, false},            {Value("1e3x"), 1000, true},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.number) << c.value.toString().toStdString();
        EXPECT_EQ(c.value.boolValue(), c.flag) << c.value.toString().toStdString();
    }
}

TEST(Value, DatesKeepMicroseconds)
{
    const QDateTime dt = QDateTime::fromString(QStringLiteral("2026-03-01T10:20:30.123Z"), Qt::ISODateWithMs);
    const Value v = Value::fromDateTime(dt);
    EXPECT_EQ(v.toDateTime(), dt);
    EXPECT_DOUBLE_EQ(Value::date(12.000001).dateValue(), 12.000001);
}

TEST(NumberText, WritesAndReadsInTheCLocaleWhateverTheUserLocale)
{
    const char *german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    EXPECT_EQ(NumberText::fromFloat(1.05f), "1.050000");
    EXPECT_EQ(NumberText::fromFloat(23000.f), "23000.000000");
    EXPECT_DOUBLE_EQ(NumberText::toDouble("1,5"), 1.0);
    EXPECT_DOUBLE_EQ(NumberText::toDouble("1.5"), 1.5);
    std::setlocale(LC_ALL, "C");
}

TEST(NumberText, NeverInfiniteOrNan)
{
    EXPECT_EQ(NumberText::fromDouble(std::numeric_limits<double>::infinity()), "0.000000");
    EXPECT_EQ(NumberText::fromDouble(std::nan("")), "0.000000");
    EXPECT_DOUBLE_EQ(NumberText::toDouble("nan"), 0);
    EXPECT_DOUBLE_EQ(NumberText::toDouble("inf"), 0);
    EXPECT_TRUE(std::isfinite(NumberText::toDouble("1e999")));
}
