// SPDX-License-Identifier: GPL-3.0-or-later
// Every value transformer in the three unit systems, both ways, with the worked figures of the
// unit factors (ounce 28.35 g, pound 453.59 g, US gallon 3785.41 ml, ...).
#include "calculations/BRWBeerColorValueTransformer.h"
#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWDistanceValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWQuantityText.h"
#include "calculations/BRWSaltWeightValueTransformer.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWaterGrainValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/DecimalPlaces.h"
#include "calculations/ValueTransformerUpdate.h"
#include "platform/InternalInconsistencyException.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace
{

constexpr int US = 0, UK = 1, Metric = 2;

class Transformers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults::standard().resetForTesting();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        DecimalPlaces::createFormatter();
    }
    void TearDown() override { UserDefaults::standard().resetForTesting(); }

    static void set(const char *key, int value)
    {
        UserDefaults::standard().set(QString::fromLatin1(key), value);
    }
};

struct Case {
    int unit;
    const char *input;
    const char *expected;
};

// Stored values are compared as numbers within a small tolerance of their "%f" text; a null
// expectation means the text is refused (a null result: the caller keeps the stored value).
void expectStored(const QString &stored, const char *expected, const char *input)
{
    if (!expected) {
        EXPECT_TRUE(stored.isNull()) << input << " stored " << stored.toStdString();
        return;
    }
    EXPECT_FALSE(stored.isNull()) << input << " refused";
    EXPECT_NEAR(NumberText::toDouble(stored), NumberText::toDouble(QString::fromLatin1(expected)), 0.005)
        << input << " stored " << stored.toStdString();
}

} // namespace

TEST_F(Transformers, WeightShownByUnitSystemAndSize)
{
    const Case cases[] = {
        { Metric, "2500000.000000", "2.50 m. ton" }, { Metric, "1500.000000", "1.500 kg" },
        { Metric, "999.4", "999 g" }, { Metric, "12.5", "13 g" }, { Metric, "2.5", "2.50 g" },
        { US, "28.35", "1.00 oz" }, { US, "453.59", "1lb 0oz" }, { US, "1000", "2lb 3oz" },
        { US, "440", "1lb 0oz" }, { US, "435", "15.34 oz" }, { UK, "1000", "2lb 3oz" },
        { UK, "28.35", "1.00 oz" }, { 7, "28.35", "1.00 oz" }, // an unknown unit system reads as US
    };
    for (const Case &c : cases) {
        set("Units", c.unit);
        EXPECT_EQ(BRWWeightValueTransformer::convertForDisplay(c.input), QString::fromUtf8(c.expected))
            << c.input;
    }
    set("Units", Metric);
    EXPECT_EQ(BRWWeightValueTransformer::convertForDisplay(Value()), QStringLiteral("0.00 g"));
    EXPECT_EQ(BRWWeightValueTransformer::convertForDisplay(Value(1500)), QStringLiteral("1.500 kg"));
}

TEST_F(Transformers, WeightReadInEveryUnitSystem)
{
    const Case cases[] = {
        { Metric, "5", "5000" },
        { Metric, "150", "150" },
        { Metric, "5 g", "5" },
        { Metric, "5G", "5" },
        { Metric, "5 kg", "5000" },
        { Metric, "2 m. ton", "2000000" },
        { Metric, "2 lbs", "907.18" },
        { US, "5", "2267.95" },
        { US, "25", "708.75" },
        { US, "2 lbs", "907.18" },
        { US, "2 lb", "907.18" },
        { UK, "5", "2267.95" },
        { UK, "3 oz", "85.05" },
        // Pounds and ounces: marked as pounds in any system, or two bare numbers in US/UK.
        { US, "3lb 8oz", "1587.6" },
        { UK, "3 8", "1587.6" },
        { Metric, "3lb 8oz", "1587.6" },
        { Metric, "3 # 8", "1587.6" },
        { Metric, "3 lbs, 8 oz", "1587.6" },
        // Parts that each carry their own unit add up.
        { Metric, "2 kg 500 g", "2500" },
        { US, "2 kg 500 g", "2500" },
        { Metric, "1 kg 200 g", "1200" },
        { US, "1 lb 2 oz", "510.3" },
        // A unit word at the end applies to a number written with the other decimal separator.
        { US, "12,5 g", "12.5" },
        { US, "1,5 kg", "1500" },
        { Metric, "0,5 kg", "500" },
        { Metric, "1,5 kg", "1500" },
        { UK, "0,75", "340.1925" }, // 0.75 lb is 0.75 x 453.59 g
        // However small, a weight with its unit is read in that unit; one too small for the
        // store's six decimals is refused rather than kept as 0.
        { Metric, "0.00005 g", "0.00005" },
        { US, "0.00005 kg", "0.05" },
        { Metric, "0.0000000001 kg", nullptr },
        // Refused, so the stored weight stays: no number, a negative weight, a figure that could
        // be 1.5 or 1500, parts without units, a bare pair in metric units.
        { Metric, "abc", nullptr },
        { Metric, "kg", nullptr },
        { US, "-5 kg", nullptr },
        { Metric, "\u22122 kg", nullptr },
        { US, "1,500 g", nullptr },
        { Metric, "2 kg 500", nullptr },
        { Metric, "3 8", nullptr },
        { Metric, "2 kg -500 g", nullptr },
        { US, "1,2,3 kg", nullptr },
    };
    for (const Case &c : cases) {
        set("Units", c.unit);
        expectStored(
            BRWWeightValueTransformer::convertForStorage(QString::fromUtf8(c.input)), c.expected, c.input);
    }
    set("Units", Metric);
    expectStored(BRWWeightValueTransformer::convertForStorage(Value("5"), true), "5", "5 small metric");
    set("Units", US);
    expectStored(BRWWeightValueTransformer::convertForStorage(Value("5"), true), "141.75", "5 small US");
    EXPECT_EQ(BRWWeightValueTransformer::convertForStorage(Value()), QStringLiteral("0.000000"));
    EXPECT_EQ(BRWWeightValueTransformer::convertForStorage(Value(" ")), QStringLiteral("0.0"));
    EXPECT_TRUE(BRWWeightValueTransformer().reverseTransformedValue(Value("-5 kg")).isNull());
}

// Nothing heavier than 1,000 metric tons (1e9 g) is taken, and a stored weight beyond it (a damaged
// record) shows as a dash: 5e21 g would be about 1.1e19 lb, past what a whole number of pounds holds.
TEST_F(Transformers, AbsurdWeightsAreRefusedAndShownAsADash)
{
    const Case typed[] = {
        { Metric, "1000 m. ton", "1000000000" },
        { Metric, "1001 m. ton", nullptr },
        { Metric, "2000000 kg", nullptr },
        { US, "1e22 lb", nullptr },
        { UK, "3000000 lb", nullptr },
    };
    for (const Case &c : typed) {
        set("Units", c.unit);
        expectStored(BRWWeightValueTransformer::convertForStorage(Value(QString::fromLatin1(c.input))),
            c.expected, c.input);
    }
    for (int unit : { US, UK, Metric }) {
        set("Units", unit);
        for (const char *stored : { "5000000000000000000000.000000", "-5000000000000000000000.000000" })
            EXPECT_EQ(BRWWeightValueTransformer::convertForDisplay(Value(QString::fromLatin1(stored))),
                QStringLiteral("\u2013"))
                << stored << " in units " << unit;
    }
}

TEST_F(Transformers, HopAndSaltWeightsUseTheirOwnUnitSystems)
{
    set("Units", US);
    set("HopUnits", Metric);
    expectStored(BRWHopWeightValueTransformer::convertForStorage(Value("5")), "5000", "hop 5");
    expectStored(BRWWeightValueTransformer::convertForStorage(Value("5")), "2267.95", "weight 5");
    set("HopUnits", US);
    set("Units", Metric);
    EXPECT_EQ(BRWHopWeightValueTransformer::convertForDisplay(Value("28.35")), QStringLiteral("1.00 oz"));
    for (const int units : { US, UK, Metric }) {
        set("Units", units);
        set("HopUnits", units);
        expectStored(BRWSaltWeightValueTransformer::convertForStorage(Value("5")), "5", "salt 5");
        EXPECT_EQ(BRWSaltWeightValueTransformer::convertForDisplay(Value("5")), QStringLiteral("5.00 g"));
    }
    // The instance operations follow the object's class.
    set("Units", US);
    set("HopUnits", Metric);
    const BRWHopWeightValueTransformer hop;
    const BRWWeightValueTransformer &asBase = hop;
    EXPECT_EQ(asBase.transformedValue(Value("1500")), Value("1.500 kg"));
    expectStored(asBase.reverseTransformedValue(Value("5")).toString(), "5000", "hop instance 5");
    const BRWSaltWeightValueTransformer salt;
    expectStored(
        static_cast<const BRWWeightValueTransformer &>(salt).reverseTransformedValue(Value("5")).toString(),
        "5", "salt instance 5");
    EXPECT_TRUE(hop.reverseTransformedValue(Value(5)).isNull());
}

TEST_F(Transformers, VolumeBothWays)
{
    const Case shown[] = {
        { US, "18927.05", "5.00 US gals" },
        { US, "946.35", "1.0 qts" },
        { US, "2000000", "17.04 US brl" },
        { UK, "22730.45", "5.00 UK gals" },
        { UK, "568.26", "1.0 pints" },
        { UK, "2000000", "12.22 UK brl" },
        { Metric, "23000", "23.00 l" },
        { Metric, "250000", "2.50 hl" },
        { Metric, "500.4", "500 ml" },
    };
    for (const Case &c : shown) {
        set("Units", c.unit);
        EXPECT_EQ(BRWVolumeValueTransformer::convertForDisplay(c.input), QString::fromUtf8(c.expected))
            << c.input;
    }
    const Case read[] = {
        { US, "5", "18927.05" },
        { US, "30", "28390.5" },
        { US, "5 uk gals", "22730.45" },
        { US, "5 UK gal", "22730.45" },
        { US, "5 imp gal", "22730.45" }, // read as written, never as US gallons
        { US, "2 qt", "1892.7" },
        { UK, "5", "22730.45" },
        { UK, "30", "17047.8" },
        { UK, "2 pints", "1136.52" },
        { Metric, "23", "23000" },
        { Metric, "500", "500" },
        { Metric, "5 ml", "5" },
        // However small, a volume is stored as typed: 0.05 l is 50 ml, 0.05 hl 5 l, 0.09 US gal
        // 0.09 x 3785.41 ml; one too small for the store's six decimals of a millilitre is refused.
        { Metric, "0.05 l", "50" },
        { Metric, "0.05 hl", "5000" },
        { Metric, "0.05 ml", "0.05" },
        { Metric, "0.05", "50" },
        { US, "0.09 gal", "340.6869" },
        { US, "0.05 qts", "47.3175" },
        { US, "0.05", "189.2705" },
        { UK, "0.05 uk gals", "227.3045" },
        { UK, "0.05 pints", "28.413" },
        { UK, "0.09", "409.1481" },
        { Metric, "0.0000000001 l", nullptr },
        // Pints, quarts and gallons without "US" or "imp" are those of the brewer's unit system
        // (US pint 473.18 ml, imperial pint 568.26 ml, imperial quart two of them); metric reads
        // pints as imperial and quarts and gallons as US.
        { US, "2 pt", "946.36" },
        { US, "2 pints", "946.36" },
        { UK, "2 pt", "1136.52" },
        { Metric, "2 pt", "1136.52" },
        { US, "2 imp pt", "1136.52" },
        { UK, "2 US pt", "946.36" },
        { Metric, "2 us pints", "946.36" },
        { UK, "2 qt", "2273.04" },
        { US, "2 imp qts", "2273.04" },
        { UK, "2 us qt", "1892.7" },
        { Metric, "2 qt", "1892.7" },
        { UK, "5 gal", "22730.45" },
        { UK, "5 US gal", "18927.05" },
        { US, "5 gal", "18927.05" },
        { US, "1 gal 2 pt", "4731.77" },
        { Metric, "2 hl", "200000" },
        { Metric, "1 us brl", "117347.77" },
        { Metric, "23,5 l", "23500" },
        { Metric, "0,5", "500" },
        { Metric, "-5 l", nullptr },
        { Metric, "abc", nullptr },
        { Metric, "1,500 l", nullptr },
        { Metric, "", "0" },
    };
    for (const Case &c : read) {
        set("Units", c.unit);
        expectStored(BRWVolumeValueTransformer::convertForStorage(c.input), c.expected, c.input);
    }
    // The same in German, written with its decimal comma (a text with a comma already reads
    // otherwise there: "1,500 l" is one and a half litres).
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    DecimalPlaces::createFormatter();
    for (const Case &c : read) {
        QString typed = QString::fromUtf8(c.input);
        if (typed.contains(u','))
            continue;
        typed.replace(u'.', u',');
        set("Units", c.unit);
        expectStored(BRWVolumeValueTransformer::convertForStorage(typed), c.expected, c.input);
    }
}

TEST_F(Transformers, TemperatureBothWaysKeepingTheSign)
{
    set("TemperatureUnit", 0);
    EXPECT_EQ(BRWTemperatureValueTransformer::convertForDisplay("66.000000"), QStringLiteral("66 \u02DAC"));
    set("TemperatureUnit", 1);
    EXPECT_EQ(BRWTemperatureValueTransformer::convertForDisplay("66.000000"), QStringLiteral("151 \u02DAF"));
    EXPECT_EQ(BRWTemperatureValueTransformer::convertForDisplay("20"), QStringLiteral("68 \u02DAF"));
    const Case read[] = {
        { 0, "68 F", "20" },
        { 1, "68 F", "20" },
        { 0, "20c", "20" },
        { 1, "68", "20" },
        { 0, "68", "68" },
        { 0, "-5 C", "-5" },
        { 1, "-4", "-20" },
        { 0, "-2", "-2" },
        { 1, "\u22124 f", "-20" },
        { 0, "20,5 C", "20.5" },
        { 0, "abc", nullptr },
        { 0, "1,000 F", nullptr },
    };
    for (const Case &c : read) {
        set("TemperatureUnit", c.unit);
        expectStored(BRWTemperatureValueTransformer::convertForStorage(QString::fromUtf8(c.input)),
            c.expected, c.input);
    }
}

TEST_F(Transformers, GravityBothWaysAndOutOfRangeReadings)
{
    set("GravityUnits", 0);
    EXPECT_EQ(BRWGravityValueTransformer::convertForDisplay("1.048387"), QStringLiteral("1.048 SG"));
    EXPECT_EQ(BRWGravityValueTransformer::convertForDisplay("1.060+"), QStringLiteral("1.060+ SG"));
    EXPECT_EQ(BRWGravityValueTransformer::convertForDisplay(Value(1.06)), QStringLiteral("1.060 SG"));
    set("GravityUnits", 1);
    EXPECT_EQ(BRWGravityValueTransformer::convertForDisplay("1.048387"), QStringLiteral("12.0 P"));
    EXPECT_EQ(BRWGravityValueTransformer::convertForDisplay("1.060+"), QStringLiteral("14.7+ P"));

    const Case read[] = {
        { 0, "1.048", "1.048" },
        { 0, "1048", "1.048" },
        { 0, "1048 sg", "1.048" },
        { 0, "1000", "1.0" },
        { 0, "1000 sg", "1.0" },
        { 0, "12 P", "1.048387" },
        { 1, "12 plato", "1.048387" },
        { 1, "12", "1.048387" },
        { 1, "1.048 sg", "1.048" },
        { 0, "12 brix", "1.046442" },
        // "1,048" is 1.048 whether the comma separates decimals or thousands.
        { 0, "1,048", "1.048" },
        { 0, "1,048 SG", "1.048" },
        { 1, "12,5 P", "1.050505" }, // 260 / (260 - 12.5)
        { 0, "abc", nullptr },
        { 0, "-1.048", nullptr },
        { 1, "12,500", nullptr },
    };
    for (const Case &c : read) {
        set("GravityUnits", c.unit);
        const QString stored = BRWGravityValueTransformer::convertForStorage(QString::fromLatin1(c.input));
        if (!c.expected) {
            EXPECT_TRUE(stored.isNull()) << c.input;
            continue;
        }
        EXPECT_NEAR(
            NumberText::toDouble(stored), NumberText::toDouble(QString::fromLatin1(c.expected)), 0.00001)
            << c.input;
    }
    // Readings the conversions cannot take store nothing.
    for (const char *text : { "259 P", "300 plato", "400 brix", "306 brix" })
        EXPECT_TRUE(BRWGravityValueTransformer::convertForStorage(QString::fromLatin1(text)).isNull())
            << text;
    EXPECT_FALSE(BRWGravityValueTransformer::convertForStorage(QStringLiteral("258 P")).isNull());
    set("GravityUnits", 1);
    EXPECT_TRUE(BRWGravityValueTransformer::convertForStorage(QStringLiteral("260")).isNull());
    EXPECT_TRUE(BRWGravityValueTransformer().reverseTransformedValue(Value("260")).isNull());
}

TEST_F(Transformers, ColoursBothWays)
{
    set("ColorUnit", 0);
    EXPECT_EQ(BRWBeerColorValueTransformer::convertForDisplay("10"), QStringLiteral("10.0 SRM"));
    EXPECT_EQ(BRWBeerColorValueTransformer::convertForDisplay("10+"), QStringLiteral("10.0+ SRM"));
    EXPECT_EQ(BRWMaltColorValueTransformer::convertForDisplay("10"), QStringLiteral("10.0 \u02DAL"));
    set("ColorUnit", 1);
    EXPECT_EQ(BRWBeerColorValueTransformer::convertForDisplay("10"), QStringLiteral("19.7 EBC"));
    EXPECT_EQ(BRWMaltColorValueTransformer::convertForDisplay("10"), QStringLiteral("25.2 EBC"));

    const Case beer[] = { { 0, "25 ebc", "12.690355" }, { 1, "25 ebc", "12.690355" }, { 0, "10 L", "10" },
        { 0, "10 srm", "10" }, { 1, "25", "12.690355" }, { 0, "25", "25" } };
    for (const Case &c : beer) {
        set("ColorUnit", c.unit);
        expectStored(BRWBeerColorValueTransformer::convertForStorage(QString::fromLatin1(c.input)),
            c.expected, c.input);
    }
    // 25 EBC is (25 / 1.97 + 0.76) / 1.3546 = 9.929393 degrees Lovibond.
    const Case malt[] = { { 0, "25 EBC", "9.929393" }, { 1, "25", "9.929393" }, { 0, "3 lov", "3" },
        { 1, "3 L", "3" }, { 0, "3", "3" } };
    for (const Case &c : malt) {
        set("ColorUnit", c.unit);
        expectStored(BRWMaltColorValueTransformer::convertForStorage(QString::fromLatin1(c.input)),
            c.expected, c.input);
    }
}

TEST_F(Transformers, AltitudeAndMashThicknessInEveryUnitSystem)
{
    const Case shownAltitude[]
        = { { US, "304.8", "1000 ft" }, { UK, "304.8", "1000 ft" }, { Metric, "304.8", "304.8 m" } };
    for (const Case &c : shownAltitude) {
        set("Units", c.unit);
        EXPECT_EQ(BRWDistanceValueTransformer::convertForDisplay(c.input), QString::fromLatin1(c.expected));
    }
    set("Units", US);
    EXPECT_EQ(BRWDistanceValueTransformer::convertForDisplay(Value()), QStringLiteral("0 ft"));
    const Case readAltitude[] = {
        { US, "1000", "304.8" },
        { UK, "1000", "304.8" },
        { Metric, "1000", "1000" },
        { US, "1000 m", "1000" },
        { Metric, "300 yds", "274.32" },
        { US, "0.05", "0.01524" }, // 0.05 ft, stored as typed however small
        { Metric, "-50 m", "-50" },
        { Metric, "-400", "-400" },
        { US, "-1000", "-304.8" },
        { Metric, "-0.05 m", "-0.05" },
        { Metric, "1,000 m", nullptr },
        { Metric, "abc", nullptr },
        { Metric, "100 feet", "30.48" },
        { US, "200 metres", "200" },
    };
    for (const Case &c : readAltitude) {
        set("Units", c.unit);
        expectStored(BRWDistanceValueTransformer::convertForStorage(QString::fromLatin1(c.input)), c.expected,
            c.input);
    }

    const Case shownThickness[]
        = { { US, "3.129533", "1.50 qts/lb" }, { UK, "2.5", "2.00 pts/lb" }, { Metric, "3", "3.00 l/kg" } };
    for (const Case &c : shownThickness) {
        set("Units", c.unit);
        EXPECT_EQ(BRWWaterGrainValueTransformer::convertForDisplay(c.input), QString::fromLatin1(c.expected));
    }
    const Case readThickness[] = { { US, "1.5", "3.129533" }, { UK, "2", "2.505611" }, { Metric, "3", "3" },
        { US, "3 l/kg", "3" }, { Metric, "2.6 L/KG", "2.6" }, { Metric, "1 pts/lb", "1.252806" },
        { US, "1 pts/lb", "1.043189" }, { UK, "1 qts/lb", "2.505611" }, { Metric, "1 qts/lb", "2.086355" } };
    for (const Case &c : readThickness) {
        set("Units", c.unit);
        expectStored(BRWWaterGrainValueTransformer::convertForStorage(QString::fromLatin1(c.input)),
            c.expected, c.input);
    }
}

TEST_F(Transformers, PercentAndDate)
{
    EXPECT_EQ(BRWPercentValueTransformer::convertForDisplay("12.5"), QStringLiteral("12.5 %"));
    EXPECT_EQ(BRWPercentValueTransformer::convertForDisplay(Value(7.25)), QStringLiteral("7.3 %"));
    EXPECT_EQ(BRWPercentValueTransformer::convertForDisplay(Value()), QStringLiteral("0"));
    EXPECT_EQ(BRWPercentValueTransformer::convertForStorage(Value("abc")), QStringLiteral(""));
    EXPECT_EQ(BRWPercentValueTransformer::convertForStorage(Value("4.5 %")), QStringLiteral("4.500000"));
    EXPECT_EQ(BRWPercentValueTransformer().reverseTransformedValue(Value(3)), Value("0.0"));

    const QDateTime brewDay(QDate(2013, 12, 13), QTime(16, 30));
    const Value date = Value::fromDateTime(brewDay);
    const QString shown = BRWDateValueTransformer::convertForDisplay(date);
    EXPECT_TRUE(shown.contains(QStringLiteral("2013"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("16"))) << "no time";
    const Value back = BRWDateValueTransformer::convertForStorage(Value(shown));
    EXPECT_EQ(back.toDateTime().toLocalTime().date(), QDate(2013, 12, 13));
    EXPECT_EQ(BRWDateValueTransformer::convertForDisplay(Value("2013")), QStringLiteral(""));
    const double before = Value::now().dateValue();
    EXPECT_GE(BRWDateValueTransformer::convertForStorage(Value("not a date")).dateValue(), before);
    EXPECT_TRUE(BRWDateValueTransformer().reverseTransformedValue(Value(5)).isDate());
}

TEST_F(Transformers, GermanLocaleShowsAndReadsCommas)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    DecimalPlaces::createFormatter();
    set("Units", Metric);
    EXPECT_EQ(BRWWeightValueTransformer::convertForDisplay("1500"), QStringLiteral("1,500 kg"));
    EXPECT_EQ(BRWDistanceValueTransformer::convertForDisplay("304.8"), QStringLiteral("304,8 m"));
    expectStored(BRWVolumeValueTransformer::convertForStorage(Value("2,5 l")), "2500", "2,5 l");
    // The other decimal separator, as copied from an English recipe, reads as a decimal.
    const Case read[] = {
        { Metric, "1.5 kg", "1500" },
        { Metric, "0.5 kg", "500" },
        { Metric, "1,5 kg", "1500" },
        { US, "12.5 g", "12.5" },
        { Metric, "2 kg 500 g", "2500" },
        { Metric, "1.500 kg", nullptr },
    };
    for (const Case &c : read) {
        set("Units", c.unit);
        expectStored(
            BRWWeightValueTransformer::convertForStorage(QString::fromLatin1(c.input)), c.expected, c.input);
    }
    set("Units", Metric);
    expectStored(BRWVolumeValueTransformer::convertForStorage(Value("23.5 l")), "23500", "23.5 l");
    expectStored(BRWDistanceValueTransformer::convertForStorage(Value("-50,5 m")), "-50.5", "-50,5 m");
    for (const char *gravity : { "1.048", "1,048", "1048" })
        EXPECT_NEAR(
            NumberText::toDouble(BRWGravityValueTransformer::convertForStorage(QString::fromLatin1(gravity))),
            1.048, 0.00001)
            << gravity;
    EXPECT_EQ(BRWPercentValueTransformer::convertForStorage(Value("4,5")), QStringLiteral("4.500000"));
    const Value day = Value::fromDateTime(QDateTime(QDate(2013, 12, 13), QTime(9, 0)));
    EXPECT_EQ(BRWDateValueTransformer::convertForDisplay(day), QStringLiteral("13.12.2013"));
    EXPECT_EQ(
        BRWDateValueTransformer::convertForStorage(Value("13.12.2013")).toDateTime().toLocalTime().date(),
        QDate(2013, 12, 13));
}

TEST_F(Transformers, StoredFiguresOfAnotherKindShowADash)
{
    // A damaged file or a peer may leave any value where a figure belongs; showing it must not
    // stop the program. The volume's second value only chooses the unit.
    const Value kinds[] = { Value::date(7.0e8), Value(QByteArray("\x01", 1)), Value::array({ Value("5.0") }),
        Value::dictionary({ { "Amount", "5.0" } }) };
    using Show = QString (*)(const Value &);
    const Show shows[] = { &BRWWeightValueTransformer::convertForDisplay,
        &BRWHopWeightValueTransformer::convertForDisplay, &BRWSaltWeightValueTransformer::convertForDisplay,
        [](const Value &v) { return BRWVolumeValueTransformer::convertForDisplay(v); },
        [](const Value &v) { return BRWVolumeValueTransformer::convertForDisplay(v, Value("20000.0")); },
        [](const Value &v) { return BRWTemperatureValueTransformer::convertForDisplay(v); },
        &BRWGravityValueTransformer::convertForDisplay, &BRWBeerColorValueTransformer::convertForDisplay,
        &BRWMaltColorValueTransformer::convertForDisplay, &BRWDistanceValueTransformer::convertForDisplay,
        &BRWWaterGrainValueTransformer::convertForDisplay };
    for (const Value &kind : kinds) {
        for (size_t i = 0; i < std::size(shows); ++i)
            EXPECT_EQ(shows[i](kind), QStringLiteral("–"))
                << "display " << i << " of a " << BRWQuantityText::kindName(kind).toStdString();
    }
    // A reference that cannot be read leaves the volume its own unit (5 US gallons).
    EXPECT_EQ(BRWVolumeValueTransformer::convertForDisplay(Value("18927.05"), Value::now()),
        QStringLiteral("5.00 US gals"));
}

TEST_F(Transformers, TypedTextOfAnotherKindIsAProgrammingError)
{
    try {
        BRWVolumeValueTransformer::convertForStorage(Value(5));
        ADD_FAILURE() << "expected an exception";
    } catch (const InternalInconsistencyException &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("Value (Number) is not an NSString as Expected."));
    }
    EXPECT_THROW(
        BRWTemperatureValueTransformer::convertForStorage(Value(1.5)), InternalInconsistencyException);
    EXPECT_THROW(BRWPercentValueTransformer::convertForStorage(Value(1.5)), InternalInconsistencyException);
    EXPECT_TRUE(BRWDistanceValueTransformer().reverseTransformedValue(Value(5)).isNull());
}

TEST_F(Transformers, TextFieldHelperShowsThroughTheTransformer)
{
    struct Field {
        QString text;
        void setText(const QString &t) { text = t; }
    } field;
    set("TemperatureUnit", 0);
    ValueTransformerUpdate::updateWithValue<BRWTemperatureValueTransformer>(field, Value("20"));
    EXPECT_EQ(field.text, QStringLiteral("20 \u02DAC"));
}

// A stored gravity of 0 (an empty or damaged record) has no Plato figure: 260 - 260 / 0 is not a
// number to show.
TEST_F(Transformers, GravityOfNothingShowsADashInPlato)
{
    set("GravityUnits", 1);
    EXPECT_EQ(BRWGravityValueTransformer::convertForDisplay(Value(QStringLiteral("0"))),
        QStringLiteral("\u2013 P"));
    EXPECT_EQ(BRWGravityValueTransformer::convertForDisplay(Value(QStringLiteral("1.040"))),
        QStringLiteral("10.0 P"));
}

// A stored figure too large for a number ("1e2233" reads as infinity) shows as a dash.
TEST_F(Transformers, FiguresBeyondANumberShowADash)
{
    set("Units", UK);
    EXPECT_TRUE(BRWVolumeValueTransformer::convertForDisplay(Value(QStringLiteral("1e2233")))
                    .startsWith(QStringLiteral("\u2013")));
    set("Units", Metric);
    EXPECT_TRUE(BRWVolumeValueTransformer::convertForDisplay(Value(QStringLiteral("1e2233")))
                    .startsWith(QStringLiteral("\u2013")));
}
