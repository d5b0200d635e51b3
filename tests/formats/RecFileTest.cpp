// SPDX-License-Identifier: GPL-3.0-or-later
// REC: the writer's record checked field by field at its offsets, the reader's record, a recipe
// written and read back, and short, inconsistent and hostile records.
#include "FormatsFixture.h"

#include "calculations/RecipeRecalculation.h"
#include "formats/import/BRWFileImportOperation.h"
#include "formats/rec/BRWRecFile.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "recipes/RecipeDictionary.h"

#include <QRegularExpression>
#include <QtEndian>

#include <cstring>

using namespace FormatsFixtureIds;

namespace
{

float f32(const QByteArray &b, qint64 at)
{
    return qFromLittleEndian<float>(b.constData() + at);
}
qint32 s32(const QByteArray &b, qint64 at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}
quint32 u32(const QByteArray &b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint16 s16(const QByteArray &b, qint64 at)
{
    return qFromLittleEndian<qint16>(b.constData() + at);
}
int s8(const QByteArray &b, qint64 at)
{
    return static_cast<signed char>(b[at]);
}
QString text(const QByteArray &b, qint64 at)
{
    return QString::fromLatin1(b.constData() + at);
}
void putU32(QByteArray &b, qint64 at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}
void putF32(QByteArray &b, qint64 at, float v)
{
    qToLittleEndian(v, b.data() + at);
}

Value step(const char *type, const char *temperature, const char *duration)
{
    return Value::dictionary(
        { { "StepType", type }, { "Temperature", temperature }, { "Duration", duration } });
}

// A bitter with 2 hops, 3 fermentables and 1 other ingredient.
Value bitter()
{
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set("RecipeTitle", "Ordinary Bitter");
    recipe.set("FinalBatchVolume", "20000.000000");
    recipe.set("FinalWortVolume", "21000.000000");
    recipe.set("PreBoilWortVolume", "26000.000000");
    recipe.set("MashEfficiency", "72.0");
    recipe.set("BoilDuration", "60");
    recipe.set("MashType", "Extract with Steeped Grains");
    recipe.set("FermentationTemperature", "20.0");
    recipe.set("Notes", "Keep it cool.");
    recipe.set("HopIngredients",
        Value::array({ Value::dictionary({ { "Variety", "East Kent Goldings" }, { "Alpha", "5.0" },
                           { "Amount", "28.35" }, { "When", "First Wort Hopped" }, { "Minutes", "60" },
                           { "Form", "Loose Pellet Hops" } }),
            Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "9.5" }, { "Amount", "56.7" },
                { "When", "Dry-Hopped" }, { "Minutes", "0" }, { "Form", "Loose Whole Hops" } }) }));
    recipe.set("FermentableIngredients",
        Value::array({ Value::dictionary({ { "Ingredient", "US 2-Row Pale" }, { "IsGrain", "1" },
                           { "When", "In Mash/Steeped" }, { "Amount", "4535.9" }, { "Extract", "80" },
                           { "Color", "2" }, { "Moisture", "4" } }),
            Value::dictionary(
                { { "Ingredient", "Extract - Light DME" }, { "IsGrain", "0" }, { "When", "Start Of Boil" },
                    { "Amount", "453.59" }, { "Extract", "95" }, { "Color", "4" }, { "Moisture", "12" } }),
            Value::dictionary({ { "Ingredient", "Sugar - Corn Sugar/Dextrose" }, { "IsGrain", "0" },
                { "When", "Start Of Boil" }, { "Amount", "226.8" }, { "Extract", "100" },
                { "Color", "0" } }) }));
    recipe.set("OtherIngredients",
        Value::array({ Value::dictionary(
            { { "Ingredient", "Irish Moss" }, { "When", "In Boil" }, { "Amount", "14" } }) }));
    recipe.set("YeastIngredients",
        Value::array({ Value::dictionary(
            { { "UUID", kWyeast1056 }, { "Name", "Wyeast 1056-American Ale" }, { "Amount", "1" } }) }));
    recipe.set("MashSchedule",
        Value::dictionary({ { "ScheduleName", "Single Infusion" },
            { "Steps", Value::array({ step("Rest at", "67", "60") }) } }));
    return recipe;
}

} // namespace

TEST_F(FormatsTest, RecWriterPutsEveryFieldAtItsOffset)
{
    UserDefaults::standard().set("Units", 2);
    const QByteArray b = BRWRecFile::dataForRecipe(bitter());
    const qint64 T = 1157 + 635 * 2 + 529 * 3 + 589;
    ASSERT_EQ(T, 4603);
    ASSERT_EQ(b.size(), T + 23936); // 28539

    EXPECT_EQ(text(b, 0), "Ordinary Bitter");
    EXPECT_EQ(u32(b, 85), 2u);
    EXPECT_EQ(u32(b, 89), 3u);
    EXPECT_EQ(u32(b, 93), 1u);
    EXPECT_NEAR(f32(b, 97), 20000 / 3785.41, 1e-4);
    EXPECT_NEAR(f32(b, 101), 21000 / 3785.41, 1e-4);
    EXPECT_NEAR(f32(b, 113), 0.72, 1e-6);
    EXPECT_EQ(s32(b, 117), 60);
    EXPECT_EQ(s8(b, 125), 2);
    EXPECT_EQ(b[1156], 1);

    // Hops from 1157: first wort in a 60-minute boil is 61; dry-hopped is -5.
    EXPECT_EQ(text(b, 1157), "East Kent Goldings");
    EXPECT_EQ(s8(b, 1157 + 81), 35);
    EXPECT_EQ(b[1157 + 80], 3);
    EXPECT_NEAR(f32(b, 1157 + 82), 0.5, 0);
    EXPECT_NEAR(f32(b, 1157 + 625), 1.0, 1e-5);
    EXPECT_EQ(s16(b, 1157 + 629), 61);
    EXPECT_EQ(s8(b, 1157 + 635 + 81), 3);
    EXPECT_EQ(b[1157 + 635 + 80], 1);
    EXPECT_EQ(s16(b, 1157 + 635 + 629), -5);

    // Fermentables from 2427: the origin split off the name.
    const qint64 F = 1157 + 635 * 2;
    EXPECT_EQ(text(b, F), "2-Row Pale ");
    EXPECT_EQ(text(b, F + 110), "US");
    EXPECT_EQ(s8(b, F + 165), 1);
    EXPECT_NEAR(f32(b, F + 167), 1 + 80 * 0.00046, 1e-6);
    EXPECT_NEAR(f32(b, F + 521), 10.0, 1e-4);
    // A name that starts with its kind is written whole, with no origin.
    EXPECT_EQ(text(b, F + 529), "Extract - Light DME ");
    EXPECT_EQ(text(b, F + 529 + 110), "");
    EXPECT_EQ(s8(b, F + 529 + 165), 2);
    EXPECT_EQ(s8(b, F + 2 * 529 + 165), 3);

    // The other ingredient, in grams under metric units.
    const qint64 M = F + 529 * 3;
    EXPECT_EQ(text(b, M), "Irish Moss");
    EXPECT_EQ(b[M + 55], 3);
    EXPECT_EQ(s32(b, M + 56), 60);
    EXPECT_EQ(s8(b, M + 60), 0);
    EXPECT_EQ(s8(b, M + 62), 1);
    EXPECT_NEAR(f32(b, M + 577), 14.0, 1e-5);

    // Tail: the yeast name taken apart, the simple mash fields, the notes.
    EXPECT_EQ(text(b, T), "American Ale");
    EXPECT_EQ(text(b, T + 55), "Wyeast");
    EXPECT_EQ(text(b, T + 110), "1056");
    EXPECT_EQ(b[T + 136], 1);
    EXPECT_EQ(b[T + 467], 2); // the library yeast flocculates low
    EXPECT_NEAR(f32(b, T + 463), 68.0, 1e-4);
    EXPECT_EQ(text(b, T + 473), "The Brewer's Chosen Water");
    EXPECT_EQ(text(b, T + 532), "Known for");
    EXPECT_EQ(u32(b, T + 728), 152u);
    EXPECT_EQ(s32(b, T + 732), 60);
    EXPECT_EQ(u32(b, T + 736), 0u);
    EXPECT_EQ(text(b, T + 757), "Keep it cool.");
    EXPECT_EQ(u32(b, T + 9068), 0u);
    EXPECT_EQ(s32(b, T + 9072), 68);
    EXPECT_EQ(QByteArray(b.constData() + T + 9080, 14600), QByteArray(14600, '\0'));
    EXPECT_EQ(text(b, T + 23680), "Single Infusion");

    // Imperial units: ounces.
    UserDefaults::standard().set("Units", 0);
    const QByteArray imperial = BRWRecFile::dataForRecipe(bitter());
    EXPECT_EQ(s8(imperial, M + 62), 0);
    EXPECT_NEAR(f32(imperial, M + 577), 14 / 28.35, 1e-5);
}

TEST_F(FormatsTest, RecWriterStyleAndStepBlock)
{
    Value recipe = bitter();
    recipe.set("StyleUUID", "no such style");
    recipe.set("YeastIngredients", Value::array({ Value::dictionary({ { "Name", "Safale US-05" } }) }));
    recipe.set("MashSchedule",
        Value::dictionary({ { "ScheduleName", "Step Mash" },
            { "Steps",
                Value::array({ step("Raise by infusion to", "50", "15"), step("Rest at", "50", "20"),
                    step("Raise by infusion to", "67", "10"), step("Rest at", "67", "60") }) } }));
    const QByteArray b = BRWRecFile::dataForRecipe(recipe);
    // No style chosen: the placeholder's name and gravities from a zero range.
    EXPECT_NEAR(f32(b, 237), -1000, 0);
    EXPECT_NEAR(f32(b, 241), -1000, 0);
    EXPECT_NEAR(f32(b, 245), -250, 0);
    EXPECT_NEAR(f32(b, 249), -250, 0);
    EXPECT_FALSE(text(b, 126).isEmpty());

    const qint64 T = 4603;
    EXPECT_EQ(text(b, T), "05");
    EXPECT_EQ(text(b, T + 55), "Safale");
    EXPECT_EQ(text(b, T + 110), "US");

    ASSERT_EQ(u32(b, T + 9068), 2u);
    const qint64 first = T + 9080;
    const qint64 second = first + 292;
    EXPECT_EQ(text(b, first), "Infusion");
    EXPECT_EQ(u32(b, first + 256), 122u);
    EXPECT_EQ(s32(b, first + 264), 212);
    EXPECT_EQ(s32(b, first + 268), 20);
    EXPECT_EQ(s32(b, first + 272), 15);
    EXPECT_NEAR(f32(b, first + 280), 0, 0);
    EXPECT_EQ(u32(b, second + 256), 152u);
    EXPECT_EQ(s32(b, second + 268), 60);
    EXPECT_EQ(s32(b, second + 272), 10);
    EXPECT_GT(f32(b, second + 280), 0);
    EXPECT_EQ(QByteArray(b.constData() + second + 292, 292), QByteArray(292, '\0'));

    // More steps than the block holds: the first 50 records are kept.
    Value many = Value::array();
    for (int i = 0; i < 60; ++i)
        many.append(step("Rest at", "65", "1"));
    recipe.set("MashSchedule", Value::dictionary({ { "Steps", many } }));
    const QByteArray full = BRWRecFile::dataForRecipe(recipe);
    EXPECT_EQ(full.size(), T + 23936);
    EXPECT_EQ(u32(full, T + 9068), 50u);
}

TEST_F(FormatsTest, RecRoundTripWithinTolerance)
{
    const Value recipe = bitter();
    const Value record = BRWRecFile::parseFileData(BRWRecFile::dataForRecipe(recipe));
    ASSERT_TRUE(record.isDictionary());
    EXPECT_EQ(record["RecipeTitle"].toString(), "Ordinary Bitter");
    EXPECT_EQ(record["TYPE"].toString(), "Extract");
    EXPECT_NEAR(record["MashEfficiency"].doubleValue(), 72, 1e-3);
    EXPECT_EQ(record["BoilDuration"].toString(), "60");
    EXPECT_EQ(record["Notes"].toString(), "Keep it cool.");
    EXPECT_NEAR(record["FermentationTemperature"].doubleValue(), 20, 1e-3);
    EXPECT_EQ(record["YeastIngredients"][0]["YEAST NAME"].toString(), "Wyeast 1056-American Ale");
    EXPECT_EQ(record["YeastIngredients"][0]["YEAST FORM"].toString(), "Liquid");
    const Value hops = record["HOPS"];
    ASSERT_EQ(hops.size(), 2);
    EXPECT_NEAR(hops[0]["AMOUNT"].doubleValue(), 28.35, 0.01);
    EXPECT_NEAR(hops[0]["ALPHA"].doubleValue(), 5.0, 1e-5);
    EXPECT_EQ(hops[0]["USE"].toString(), "First Wort");
    EXPECT_EQ(hops[0]["FORM"].toString(), "Pellet");
    EXPECT_EQ(hops[1]["USE"].toString(), "Dry Hop");
    const Value malts = record["FERMENTABLES"];
    ASSERT_EQ(malts.size(), 3);
    EXPECT_NEAR(malts[0]["AMOUNT"].doubleValue(), 4535.9, 0.05);
    EXPECT_NEAR(malts[0]["YIELD"].doubleValue(), 80, 0.01);
    EXPECT_EQ(malts[0]["ORIGIN"].toString(), "US");
    EXPECT_EQ(malts[1]["MOISTURE"].toString(), "4.000000"); // 12 reads as 4
    EXPECT_NEAR(record["MISCS"][0]["AMOUNT"].doubleValue(), 14, 0.01);
    const Value steps = record["MASHSTEPS"];
    ASSERT_EQ(steps.size(), 1);
    // 67 C is 152.6 F, written as 152; 152 F is 66.67 C, whose nearest whole degree is the rest's.
    EXPECT_EQ(steps[0]["STEP_TEMP"].toString(), "67");
    // The reader gives the second volume field to the batch volume.
    EXPECT_NEAR(record["FinalBatchVolume"].doubleValue(), 21000, 0.5);
    EXPECT_NEAR(record["FinalWortVolume"].doubleValue(), 20000, 0.5);
    EXPECT_NEAR(record["VolumeWaterAdded"].doubleValue(), 1000, 0.5);

    importFiles({ writeScratch("bitter.rec", BRWRecFile::dataForRecipe(recipe)) });
    ASSERT_EQ(succeeded.size(), 1);
    const Value stored = storedRecipeTitled("Ordinary Bitter");
    ASSERT_TRUE(stored.isDictionary());
    EXPECT_EQ(stored["HopIngredients"].size(), 2);
    EXPECT_EQ(stored["FermentableIngredients"].size(), 3);
}

// What the record's fields cannot hold is named in the export's report; what they can hold (an
// attenuation of a half percent, a style of the older guidelines by its name and code) is kept.
TEST_F(FormatsTest, RecReportNamesWhatItsFieldsCannotHold)
{
    UserDefaults::standard().set(QStringLiteral("PreferredStyleGuidelines"), Value(1));
    const QString longName
        = QStringLiteral("Hallertauer Mittelfrueh from the hop garden of the Abbey, first harvest");
    const struct {
        const char *key;
        Value value;
        QStringList named;
    } cases[] = {
        { "YeastIngredients", "76.3", { "the attenuation of 76.3 % (it comes back as 76.5 %)" } },
        { "YeastIngredients", "76.5", {} },
        { "Notes", QStringLiteral("Žatec Světlo"),
            { "the characters Ž ě, which Mac Roman does not have (they are written as \"?\")" } },
        { "Notes", QString(4028, QLatin1Char('x')), { "the notes after their first 4027 characters" } },
        { "StyleUUID", "A98799BF-BD28-552E-AB1A-2E1BD0EDCF22", {} }, // Witbier, 16A of 2008
        // 101 characters of title in a field of 85 bytes, the last its end.
        { "RecipeTitle", QString(101, QLatin1Char('T')), { "the title after its first 84 characters" } },
        // 72 characters of name in a field of 55.
        { "HopIngredients",
            Value::array({ Value::dictionary({ { "Variety", longName }, { "Alpha", "4" }, { "Amount", "20" },
                { "When", "60 Min From End" }, { "Minutes", "60" } }) }),
            { "the name \"" + longName + "\" (it comes back as \"" + longName.left(54) + "\")" } },
        // A hop-back has no code of its own: 0 minutes are a hop at turn off.
        { "HopIngredients",
            Value::array({ Value::dictionary({ { "Variety", "Saaz" }, { "Alpha", "4" }, { "Amount", "20" },
                { "When", "In Hop-Back" }, { "Minutes", "0" } }) }),
            { "the time \"In Hop-Back\" of \"Saaz\" (it comes back as \"At turn off\")" } },
        { "FermentableIngredients",
            Value::array({ Value::dictionary({ { "Ingredient", "Sugar, Table" }, { "IsGrain", "0" },
                { "When", "End Of Boil" }, { "Amount", "500" }, { "Extract", "100" } }) }),
            { "the time \"End Of Boil\" of \"Sugar, Table\" (it comes back as \"Start Of Boil\")" } },
        { "OtherIngredients",
            Value::array({ Value::dictionary({ { "Ingredient", "Priming Sugar" },
                { "When", "In Dispense Vessel" }, { "Amount", "120" } }) }),
            { "the time \"In Dispense Vessel\" of \"Priming Sugar\" (it comes back as \"In Fermenter\")" } },
        { "MashType", "Extract with Steeped Grains",
            { "the mash type \"Extract with Steeped Grains\" (it comes back as \"Extract\")" } },
        { "MashpH", "5.4", { "the mash pH of 5.4 (it comes back as 5.2)" } },
        { "PreBoilWortVolume", "0",
            { "the pre-boil volume of 0 L (it comes back worked out from the wort's volume)" } },
        // A boil of 0 min is one the record leaves unset.
        { "BoilDuration", "0",
            { "the boil of 0 min (it comes back as the equipment's boil or its longest-boiled hop's)" } },
        { "Acid", "Lactic Acid", { "the acid \"Lactic Acid\" (it comes back as \"Unadjusted\")" } },
        { "CarbonationVolumes", "2.4", { "the carbonation of 2.4 volumes (it comes back as none)" } },
        // The record's first volume is written from the batch and the second from the wort; the reader
        // takes the second for the batch and, the first being less, the first for the wort and the
        // difference for top-up water.
        { "FinalWortVolume", "22000",
            { "the volumes batch 20 L, final wort 22 L, at pitching 20 L, top-up water 0 L (they come back "
              "as "
              "batch 22 L, final wort 20 L, at pitching 22 L, top-up water 2 L)" } },
    };
    for (const auto &c : cases) {
        Value recipe = RecipeDictionary::emptyRecipe();
        recipe.set("RecipeTitle", "Report");
        recipe.set("StyleGuidelinesSource", "0");
        // Volumes the record brings back as they are.
        for (const char *key :
            { "FinalBatchVolume", "FinalWortVolume", "VolumeToFermenter", "VolumeAtPitching" })
            recipe.set(QString::fromLatin1(key), "20000");
        recipe.set("VolumeWaterAdded", "0");
        // The recipe's attenuation is its yeast's.
        if (QLatin1String(c.key) == QLatin1String("YeastIngredients"))
            recipe.set("YeastIngredients",
                Value::array({ Value::dictionary({ { "Name", "House Ale" }, { "Attenuation", c.value } }) }));
        else
            recipe.set(QString::fromLatin1(c.key), c.value);
        EXPECT_EQ(BRWRecFile::partsNotCarried(recipe), c.named)
            << c.key << " " << c.value.toString().left(20).toStdString();
        const Value back = BRWRecFile::parseFileData(BRWRecFile::dataForRecipe(recipe));
        if (c.named.isEmpty() && QLatin1String(c.key) == QLatin1String("YeastIngredients")) {
            EXPECT_EQ(back["Attenuation"].toString(), "76.500000");
        }
        if (c.named.isEmpty() && QLatin1String(c.key) == QLatin1String("StyleUUID")) {
            const Value mapped = BRWFileImportOperation::processParsedRecipe(back);
            EXPECT_EQ(mapped["StyleUUID"].toString(), c.value.toString());
            EXPECT_EQ(mapped["StyleGuidelinesSource"].intValue(), 0);
        }
    }
    // The times named are those the import gives: a boil of 0 min comes back as its longest-boiled
    // hop's 60, so the hop boiled 60 min keeps its time.
    Value unboiled = RecipeDictionary::emptyRecipe();
    for (const char *key : { "FinalBatchVolume", "FinalWortVolume", "VolumeToFermenter", "VolumeAtPitching" })
        unboiled.set(QString::fromLatin1(key), "20000");
    unboiled.set("VolumeWaterAdded", "0");
    unboiled.set("StyleGuidelinesSource", "0");
    unboiled.set("BoilDuration", "0");
    unboiled.set("HopIngredients",
        Value::array({ Value::dictionary({ { "Variety", "Fuggle" }, { "Alpha", "4" }, { "Amount", "20" },
            { "When", "60 Min From End" }, { "Minutes", "60" } }) }));
    EXPECT_EQ(BRWRecFile::partsNotCarried(unboiled),
        QStringList(
            { "the boil of 0 min (it comes back as the equipment's boil or its longest-boiled hop's)" }));
}

// The record has no field for the carbonation, the conditioning or the pre-boil volume: they travel
// in the text it leaves empty after the notes, and every one of the program's words comes back.
TEST_F(FormatsTest, RecKeepsCarbonationConditioningAndPreBoilVolume)
{
    const struct {
        const char *carbonation;
        const char *conditioning;
    } cases[] = {
        { "Primed With Sugar", "Matured for 4 weeks" },
        { "Primed With Honey", "Lagered for 1 week" },
        { "Primed With DME", "Lagered for 12 weeks" },
        { "Force Carbonated", "Matured for 4 months" },
        { "Krausened with Wort", "Matured for 6 months" },
        { "Nothing", "Matured for 24 months" },
    };
    for (const auto &c : cases) {
        Value recipe = bitter();
        recipe.set("Carbonation", c.carbonation);
        recipe.set("Conditioning", c.conditioning);
        const QByteArray bytes = BRWRecFile::dataForRecipe(recipe);
        EXPECT_EQ(bytes.size(), 4603 + 23936);
        const Value back = BRWFileImportOperation::processParsedRecipe(BRWRecFile::parseFileData(bytes));
        EXPECT_EQ(back["Carbonation"].toString(), c.carbonation) << c.conditioning;
        EXPECT_EQ(back["Conditioning"].toString(), c.conditioning) << c.carbonation;
        EXPECT_EQ(back["PreBoilWortVolume"].toString(), "26000.000000") << c.carbonation;
    }

    // Lines of another program's, or values not of their kind, are passed over.
    QByteArray other = BRWRecFile::dataForRecipe(bitter());
    const QByteArray lines = "Brewer=Sam\nAGE=soon\nPreBoilWortVolume=-3\nFORCED_CARBONATION=maybe";
    other.replace(4603 + 4785, lines.size() + 1, lines + '\0');
    const Value record = BRWRecFile::parseFileData(other);
    ASSERT_TRUE(record.isDictionary());
    for (const char *key : { "Brewer", "AGE", "FORCED_CARBONATION" })
        EXPECT_FALSE(record.contains(key)) << key;
    // The first volume field, as the format has it.
    EXPECT_NEAR(record["PreBoilWortVolume"].doubleValue(), 20000, 0.5);
}

// The shipped example recipes, written as REC and read back, keep their carbonation, conditioning
// and pre-boil volume, and so their bitterness.
TEST_F(FormatsTest, ExampleRecipesComeBackFromRecWhole)
{
    const Value examples
        = PropertyList::readFile(QStringLiteral(ZYMORA_TEST_SOURCE_DIR "/Resources/lists/Examples.plist"));
    ASSERT_GT(examples["Recipes"].size(), 0);
    for (const Value &example : examples["Recipes"].items()) {
        Value recipe = RecipeDictionary::emptyRecipe();
        for (const auto &[key, value] : example.map())
            recipe.set(key, value);
        RecipeRecalculation::recalculateBeerRecipe(recipe);
        const Value mapped = BRWFileImportOperation::processParsedRecipe(
            BRWRecFile::parseFileData(BRWRecFile::dataForRecipe(recipe)));
        Value back = RecipeDictionary::emptyRecipe();
        for (const auto &[key, value] : mapped.map())
            back.set(key, value);
        RecipeRecalculation::recalculateBeerRecipe(back);
        const std::string title = recipe["RecipeTitle"].toString().toStdString();
        EXPECT_EQ(back["Carbonation"].toString(), recipe["Carbonation"].toString()) << title;
        EXPECT_EQ(back["Conditioning"].toString(), recipe["Conditioning"].toString()) << title;
        EXPECT_NEAR(back["PreBoilWortVolume"].doubleValue(), recipe["PreBoilWortVolume"].doubleValue(), 0.01)
            << title;
        EXPECT_NEAR(back["ExpectedIBU"].doubleValue(), recipe["ExpectedIBU"].doubleValue(),
            recipe["ExpectedIBU"].doubleValue() * 0.01)
            << title;
    }
}

// A schedule written to REC comes back in the notes with its own temperatures and minutes, and with
// nothing for what the record cannot hold: a dough-in is the rest of a single infusion, a raise keeps
// its own line when what follows is no rest at its temperature, and a whole or near-whole degree
// Celsius comes back as itself.
TEST_F(FormatsTest, RecMashScheduleComesBackInTheNotesWithItsOwnFigures)
{
    // The notes of the recipe that comes back from the record of a recipe with these steps.
    const auto notesBack = [](const std::vector<Value> &list) {
        Value steps = Value::array();
        for (const Value &each : list)
            steps.append(each);
        Value recipe = bitter();
        recipe.set("Notes", "");
        recipe.set("MashSchedule", Value::dictionary({ { "ScheduleName", "Schedule" }, { "Steps", steps } }));
        return BRWFileImportOperation::processParsedRecipe(
            BRWRecFile::parseFileData(BRWRecFile::dataForRecipe(recipe)))["Notes"]
            .toString();
    };
    struct Line {
        const char *title;
        const char *type;
        const char *temperature; // shown, in degrees Celsius
        const char *minutes;
    };
    const struct {
        const char *name;
        std::vector<Value> steps;
        std::vector<Line> lines;
    } cases[] = {
        { "single infusion",
            { step("Heat to strike and dough in", "66", "60"), step("Raise to and Mash out at", "76", "10") },
            { { "Saccharification Rest", "Rest", "66", "60" }, { "Mash Out", "Rest", "76", "10" } } },
        { "dough-in alone", { step("Heat to strike and dough in", "67", "60") },
            { { "Saccharification Rest", "Rest", "67", "60" } } },
        { "step mash by infusion",
            { step("Heat to strike and dough in", "50", "20"), step("Raise by infusion to", "63", "5"),
                step("Rest at", "63", "40"), step("Raise by infusion to", "72", "5"),
                step("Rest at", "72", "20"), step("Raise to and Mash out at", "76", "10") },
            { { "Heat to strike and dough in", "Rest", "50", "20" }, { "Infusion", "Infusion", "63", "5" },
                { "Infusion", "Rest", "63", "40" }, { "Infusion", "Infusion", "72", "5" },
                { "Infusion", "Rest", "72", "20" }, { "Raise and Mash Out", "Infusion", "76", "10" } } },
        { "raise, then mash out",
            { step("Raise by direct heating to", "66", "15"), step("Raise to and Mash out at", "76", "10") },
            { { "Direct Heating", "Direct Heat", "66", "15" },
                { "Raise and Mash Out", "Infusion", "76", "10" } } },
        { "a rest at another temperature after a raise",
            { step("Raise by infusion to", "63", "5"), step("Rest at", "65", "30"),
                step("Raise to and Mash out at", "76", "10") },
            { { "Infusion", "Infusion", "63", "5" }, { "Rest", "Rest", "65", "30" },
                { "Raise and Mash Out", "Infusion", "76", "10" } } },
        { "a step type of another program's",
            { step("Protein rest", "52", "15"), step("Rest at", "66", "60"),
                step("Raise to and Mash out at", "76", "10") },
            { { "Protein rest", "Rest", "52", "15" }, { "Rest", "Rest", "66", "60" },
                { "Raise and Mash Out", "Infusion", "76", "10" } } },
        // 66.7 C is 152.06 F, written as 152; 152 F is 66.67 C.
        { "a tenth of a degree",
            { step("Raise by infusion to", "66.7", "10"), step("Rest at", "66.7", "50"),
                step("Raise to and Mash out at", "76", "10") },
            { { "Infusion", "Infusion", "67", "10" }, { "Infusion", "Rest", "67", "50" },
                { "Raise and Mash Out", "Infusion", "76", "10" } } },
    };
    for (const auto &c : cases) {
        QString expected = QStringLiteral("\n\nMash Schedule in imported recipe:\n\n");
        for (const Line &line : c.lines)
            expected += QStringLiteral("Title: %1\tType: %2\tTemp: %3 \u02DAC\tDuration: %4 mins\n")
                            .arg(line.title, line.type, line.temperature, line.minutes);
        EXPECT_EQ(notesBack(c.steps), expected) << c.name;
    }
    // In the unit the brewer reads temperatures in: 50, 63, 72 and 76 C are 122, 145.4, 161.6 and
    // 168.8 F.
    UserDefaults::standard().set("TemperatureUnit", 1);
    const QString notes = notesBack(cases[2].steps);
    QStringList temperatures;
    for (auto it = QRegularExpression(QStringLiteral("Temp: ([^\t]*)\t")).globalMatch(notes); it.hasNext();)
        temperatures << it.next().captured(1);
    EXPECT_EQ(temperatures,
        QStringList(
            { "122 \u02DAF", "145 \u02DAF", "145 \u02DAF", "162 \u02DAF", "162 \u02DAF", "169 \u02DAF" }));
}

TEST_F(FormatsTest, RecSampleFileReads)
{
    const QByteArray b = readFile(fixture("mild.rec"));
    ASSERT_EQ(b.size(), 1157 + 635 + 529 + 23936);
    EXPECT_EQ(text(b, 0), "Dark Mild");
    const Value record = BRWRecFile::parseFileData(b);
    ASSERT_TRUE(record.isDictionary());
    EXPECT_EQ(record["RecipeTitle"].toString(), "Dark Mild");
    EXPECT_EQ(record["HOPS"][0]["NAME"].toString(), "Fuggle");
    // Origin and name joined again.
    EXPECT_EQ(record["FERMENTABLES"][0]["NAME"].toString(), "UK Mild Malt");
    EXPECT_FALSE(record.contains("MISCS"));
}

TEST_F(FormatsTest, RecReaderEdgeCases)
{
    const QByteArray good = BRWRecFile::dataForRecipe(bitter());
    const qint64 T = 4603;
    ASSERT_TRUE(BRWRecFile::parseFileData(good).isDictionary());

    const auto changed = [&](const std::function<void(QByteArray &)> &change) {
        QByteArray b = good;
        change(b);
        return BRWRecFile::parseFileData(b);
    };
    EXPECT_TRUE(changed([](QByteArray &b) { b.truncate(1156); }).isNull());
    EXPECT_TRUE(changed([](QByteArray &b) { b.truncate(T + 9071); }).isNull());
    EXPECT_TRUE(changed([&](QByteArray &b) { b.truncate(T + 9072); }).isDictionary());
    EXPECT_TRUE(changed([](QByteArray &b) { putU32(b, 85, 0xFFFFFFFFu); }).isNull());
    EXPECT_TRUE(changed([](QByteArray &b) {
        putU32(b, 89, 0xFFFFFFFFu);
        putU32(b, 93, 0xFFFFFFFFu);
    }).isNull());
    EXPECT_TRUE(changed([&](QByteArray &b) { putU32(b, T + 9068, 0xFFFFFFFFu); }).isNull());
    EXPECT_TRUE(changed([&](QByteArray &b) { putU32(b, T + 9068, 50); }).isDictionary());
    EXPECT_TRUE(changed([&](QByteArray &b) { b[1157 + 635 * 2 + 529 * 3 + 60] = 3; }).isNull());
    // A text that runs on past its field.
    EXPECT_TRUE(changed([](QByteArray &b) { std::memset(b.data(), 'A', 85); }).isNull());

    EXPECT_FALSE(changed([](QByteArray &b) { b[125] = 3; }).contains("TYPE"));
    // Texts are Mac Roman, as the writer writes them: 0xE9 is a capital E with a grave accent.
    EXPECT_TRUE(changed([](QByteArray &b) { b[0] = char(0xE9); })["RecipeTitle"].toString().startsWith(
        QChar(0x00C8)));
    const qint64 F = 1157 + 635 * 2;
    EXPECT_FALSE(changed([&](QByteArray &b) { b[F + 165] = 0; })["FERMENTABLES"][0].contains("TYPE"));
    EXPECT_EQ(
        changed([&](QByteArray &b) { putF32(b, F + 175, 10.0f); })["FERMENTABLES"][0]["MOISTURE"].toString(),
        "10.000000");

    const struct {
        int code;
        const char *form;
    } forms[] = { { 3, "Whole Hop" }, { -7, "Whole Hop" }, { 10, nullptr }, { 15, "Pellet" }, { 20, nullptr },
        { 35, "Pellet" } };
    for (const auto &c : forms) {
        const Value hop = changed([&](QByteArray &b) { b[1157 + 81] = char(c.code); })["HOPS"][0];
        EXPECT_EQ(hop["FORM"].toString(), c.form ? c.form : "") << c.code;
        EXPECT_EQ(hop.contains("FORM"), c.form != nullptr) << c.code;
    }
    const struct {
        qint16 code;
        const char *use;
    } uses[] = { { 61, "First Wort" }, { 62, "Mash" }, { -5, "Dry Hop" }, { 0, "Aroma" }, { 45, "Boil" } };
    for (const auto &c : uses) {
        const Value hop
            = changed([&](QByteArray &b) { qToLittleEndian(c.code, b.data() + 1157 + 629); })["HOPS"][0];
        EXPECT_EQ(hop["USE"].toString(), c.use) << c.code;
    }

    // No step records: the simple mash fields give the steps; a mash-out of 0 F adds none.
    const Value simple = changed([&](QByteArray &b) {
        putU32(b, T + 728, 154);
        putU32(b, T + 736, 168);
        qToLittleEndian<qint32>(10, b.data() + T + 740);
    });
    ASSERT_EQ(simple["MASHSTEPS"].size(), 2);
    // 154 F is 67.78 C and 168 F 75.56 C: the nearest whole degrees.
    EXPECT_EQ(simple["MASHSTEPS"][0]["STEP_TEMP"].toString(), "68");
    EXPECT_EQ(simple["MASHSTEPS"][1]["NAME"].toString(), "Mash Out");
    EXPECT_EQ(simple["MASHSTEPS"][1]["STEP_TEMP"].toString(), "76");
    EXPECT_EQ(BRWRecFile::parseFileData(good)["MASHSTEPS"].size(), 1);

    // A REC file that fails leaves the store alone.
    QByteArray huge = good;
    putU32(huge, 85, 0x7FFFFFFFu);
    importFiles({ writeScratch("short.rec", good.left(2000)), writeScratch("huge-counts.rec", huge) });
    EXPECT_EQ(failed.size(), 2);
    EXPECT_EQ(storedRecipeCount(), 0);
}
