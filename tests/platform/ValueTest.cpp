// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Value.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>

TEST(Value, ContainersAreSharedByReference)
{
    Value recipe = Value::dictionary();
    Value hops = Value::array();
    hops.append(Value::dictionary({ { "Amount", "10.000000" } }));
    recipe.set("HopIngredients", hops);

    Value cellView = recipe; // another holder of the same recipe
    cellView["HopIngredients"][0].set("Amount", "25.000000");

    EXPECT_EQ(recipe["HopIngredients"][0]["Amount"].toString(), "25.000000");
    EXPECT_TRUE(recipe["HopIngredients"].isSameContainer(hops));
}

TEST(Value, DuplicateIsDeepAndKeepsMutability)
{
    Value original
        = Value::dictionary({ { "Steps", Value::array({ Value::dictionary({ { "Temp", "65" } }) }) } });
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

TEST(Value, DictionaryKeysKeepTheTextOrder)
{
    // Files and peers see the keys in this order: by UTF-16 code unit, a prefix first, so "Z" before
    // "a", "a" before "ab", e-acute after every ASCII letter and a character beyond U+FFFF (two
    // surrogates, from U+D800) before U+FFFF itself.
    const QStringList expected = {
        QString(),
        QStringLiteral("Amount"),
        QStringLiteral("AmountUnit"),
        QStringLiteral("Batches"),
        QStringLiteral("Z"),
        QStringLiteral("a"),
        QStringLiteral("ab"),
        QString::fromUtf16(u"\u00e9"),
        QString::fromUtf16(u"\U00010000"),
        QString::fromUtf16(u"\uffff"),
    };
    Value d = Value::dictionary();
    for (qsizetype i = expected.size() - 1; i >= 0; --i)
        d.set(expected[i], Value(int(i)));
    EXPECT_EQ(d.keys(), expected);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(d[expected[i]].intValue(), int(i)) << i;
}

TEST(Value, SettingAMovedValueKeepsItsContainer)
{
    Value hops = Value::array({ Value("Hallertau") });
    Value shared = hops;
    Value recipe = Value::dictionary();
    recipe.set(QStringLiteral("HopIngredients"), std::move(shared));
    EXPECT_TRUE(recipe["HopIngredients"].isSameContainer(hops));
    recipe.set(QStringLiteral("Name"), Value("Pale Ale"));
    EXPECT_TRUE(recipe["Name"].isText(u"Pale Ale"));
    EXPECT_FALSE(recipe["HopIngredients"].isText(u""));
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
        { Value("1.050000"), 1.05, true },
        { Value("  -2.5 C"), -2.5, false },
        { Value("abc"), 0, false },
        { Value("0.2"), 0.2, false },
        { Value("0.21"), 0.21, true },
        { Value("YES"), 0, true },
        { Value(3), 3, true },
        { Value(), 0, false },
        { Value("1e3x"), 1000, true },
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

TEST(NumberText, SixDecimalsOfTheExactFloat)
{
    const struct {
        float value;
        const char *text;
    } cases[] = {
        { 0.0f, "0.000000" },
        { -0.0f, "-0.000000" },
        { 0.1f, "0.100000" }, // 0.100000001490116...
        { 1.05f, "1.050000" }, // 1.04999995231628...
        { 0.0078125f, "0.007812" }, // 1/128 lies halfway: rounds to the even millionth
        { 0.0234375f, "0.023438" }, // 3/128, halfway again: up to the even one
        { -0.0078125f, "-0.007812" },
        { 0.0000005f, "0.000000" }, // just below half a millionth as a float
        { 0.0000006f, "0.000001" },
        { -0.0000001f, "-0.000000" },
        { 1e-40f, "0.000000" }, // subnormal
        { 23000.0f, "23000.000000" },
        { 12345.678f, "12345.677734" },
        { 4294967296.0f, "4294967296.000000" }, // 2^32
        { 1e20f, "100000002004087734272.000000" },
        { 3.4028235e38f, "340282346638528859811704183484516925440.000000" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::fromFloat(c.value), QLatin1String(c.text)) << c.text;
}

TEST(NumberText, ReadsTheNearestDouble)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        { "1.050000", 1.05 },
        { "0.1", 0.1 },
        { "-27000.000000", -27000.0 },
        { "+2.5", 2.5 },
        { "7.", 7.0 },
        { ".25", 0.25 },
        { "0.0000000000000000000001", 1e-22 },
        { "123456789012345678901234", 123456789012345678901234.0 },
        { "9007199254740993", 9007199254740992.0 }, // 2^53 + 1 is not a double: ties to even
        { "1.5e3", 1500.0 },
        { "  42.5 ml", 42.5 },
        { "1,5", 1.0 },
        { "-", 0.0 },
        { "", 0.0 },
        { "Yes", 0.0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::toDouble(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_TRUE(std::signbit(NumberText::toDouble("-0.000000")));
}

// Reading never gives an infinite or NaN value; writing one gives what "%f" writes, never a figure
// that could pass for a real 0.
TEST(NumberText, NeverInfiniteOrNan)
{
    EXPECT_EQ(NumberText::fromDouble(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(NumberText::fromDouble(std::nan("")), "nan");
    EXPECT_DOUBLE_EQ(NumberText::toDouble("nan"), 0);
    EXPECT_DOUBLE_EQ(NumberText::toDouble("inf"), 0);
    EXPECT_TRUE(std::isfinite(NumberText::toDouble("1e999")));
}

// A figure from outside written with a decimal comma is read with it where nothing else can be
// meant (one comma between digits, no point); a text that holds more than the number read is
// named. The stored text's reader keeps "." as its only decimal mark.
TEST(NumberText, AFigureFromOutsideReadsItsDecimalCommaAndNamesWhatFollowsIt)
{
    const struct {
        QString text;
        std::optional<double> value;
        QString number;
        bool named;
    } cases[] = {
        { "0,0638", 0.0638, "0.0638", false },
        { "2,27", 2.27, "2.27", false },
        { " 18,93\n", 18.93, "18.93", false },
        { "-1,5e2", -150.0, "-1.5e2", false },
        { "12.500000", 12.5, "12.500000", false },
        { "1,5 kg", 1.5, "1.5", true },
        { "4.5 %", 4.5, "4.5", true },
        { "1,234.5", 1.0, "1", true },
        { "2,5, 3", 2.0, "2", true },
        { "5,", 5.0, "5", true },
        { ",5", std::nullopt, "", false },
        { "abc", std::nullopt, "", false },
        { "NaN", std::nullopt, "", false },
        { "1e400", std::nullopt, "", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const NumberText::FigureReading reading = NumberText::readFigure(c.text);
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.number, c.number);
        EXPECT_EQ(reading.named, c.named);
        EXPECT_EQ(reading.named, !reading.rest.isEmpty());
        EXPECT_EQ(NumberText::figure(c.text), c.value);
    }
    EXPECT_EQ(NumberText::readFigure(" 27.0 IBUs ").rest, "IBUs");
    EXPECT_EQ(NumberText::toDouble("2,27"), 2.0);
}

// Every number from outside is read by one reader: what a number text holds, or none where it
// holds no number or one that is not finite. A magnitude too small for a double is 0, never the
// largest double; one too large is none as a figure and the largest double as stored text reads.
TEST(NumberText, FiguresFromOutsideReadAsTheyStand)
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    const QString manyZeros = QStringLiteral("0.") + QString(4000, u'0') + QStringLiteral("1");
    const QString manyDigits = QStringLiteral("1") + QString(4000, u'0');
    const struct {
        QString text;
        std::optional<double> figure;
        double stored; // what toDouble() reads
    } cases[] = {
        { "1e-400", 0.0, 0.0 },
        { "-1e-400", 0.0, 0.0 },
        { "0.0000001e-330", 0.0, 0.0 },
        { manyZeros, 0.0, 0.0 },
        { "1000e-310", 1e-307, 1e-307 },
        { "1e400", std::nullopt, kLargest },
        { "-1e400", std::nullopt, -kLargest },
        { "0.001e312", std::nullopt, kLargest },
        { manyDigits, std::nullopt, kLargest },
        { "NaN", std::nullopt, 0.0 },
        { "nan", std::nullopt, 0.0 },
        { "inf", std::nullopt, 0.0 },
        { "-inf", std::nullopt, 0.0 },
        { "+Infinity", std::nullopt, 0.0 },
        { "0", 0.0, 0.0 },
        { "-0", 0.0, 0.0 },
        { "+0", 0.0, 0.0 },
        { "0x1A", 0.0, 0.0 },
        { "9223372036854775808", 9223372036854775808.0, 9223372036854775808.0 },
        { "-9223372036854775808", -9223372036854775808.0, -9223372036854775808.0 },
        { "1e308", 1e308, 1e308 },
        { "100.00000000000009", 100.00000000000009, 100.00000000000009 },
        { "  42.5 ml", 42.5, 42.5 },
        { "", std::nullopt, 0.0 },
        { "-", std::nullopt, 0.0 },
        { "abc", std::nullopt, 0.0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(NumberText::figure(c.text), c.figure);
        EXPECT_EQ(NumberText::toDouble(c.text), c.stored);
    }
}
