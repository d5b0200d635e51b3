// SPDX-License-Identifier: GPL-3.0-or-later
// BeerXML: the reader's record from a real BeerXML 1 file, its refusals, hostile documents, the
// writer's document, and a recipe written and read back.
#include "BeerXMLStandard.h"
#include "FormatsFixture.h"

#include "formats/BRWFermentableType.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/import/BRWFileImportOperation.h"
#include "formats/rec/BRWRecFile.h"
#include "formats/rec/BRWRecRecord.h"
#include "recipes/RecipeDictionary.h"
#include "store/BRWMashSchedules.h"

#include <QRegularExpression>

using namespace FormatsFixtureIds;

namespace
{

QByteArray minimalDocument(const QByteArray &inside, const QByteArray &prologue = QByteArray())
{
    return prologue
        + "<RECIPES><RECIPE><NAME>Mini</NAME><TYPE>Extract</TYPE><BATCH_SIZE>20</BATCH_SIZE>"
          "<BOIL_SIZE>25</BOIL_SIZE><YEASTS/><FERMENTABLES/>"
        + inside + "</RECIPE></RECIPES>";
}

// The text of the first element of that name in a written document.
QString element(const QString &document, const QString &name, int occurrence = 0)
{
    QRegularExpression pattern("<" + name + ">([^<]*)</" + name + ">");
    auto it = pattern.globalMatch(document);
    for (int i = 0; it.hasNext(); ++i) {
        const auto match = it.next();
        if (i == occurrence)
            return match.captured(1);
    }
    return "(missing)";
}

} // namespace

TEST_F(FormatsTest, BeerXMLReaderFillsTheParsedRecord)
{
    const Value record = BRWBeerXML::parseFileData(readFile(fixture("special-bitter.xml")));
    ASSERT_TRUE(record.isDictionary());
    EXPECT_EQ(record["RecipeTitle"].toString(), "Burton Special Bitter");
    EXPECT_EQ(record["TYPE"].toString(), "All Grain");
    for (const char *key : { "FinalBatchVolume", "FinalWortVolume", "VolumeAtPitching", "VolumeToFermenter" })
        EXPECT_EQ(record[key].toString(), "18930.000000") << key;
    EXPECT_EQ(record["VolumeWaterAdded"].toString(), "0.0");
    EXPECT_EQ(record["PreBoilWortVolume"].toString(), "24600.000000");
    EXPECT_EQ(record["BoilDuration"].toString(), "90");
    EXPECT_EQ(record["Notes"].toString(),
        QString::fromUtf8("Brewed with Burton water & patience.\n\nNutty, café au lait colour."));
    // The style's own name, and its category words apart.
    EXPECT_EQ(record["STYLENAME"].toString(), "Special/Best/Premium Bitter");
    EXPECT_EQ(record["STYLECATEGORY"].toString(), "English Pale Ale");
    // Lowest attenuation wins, as its own text.
    EXPECT_EQ(record["Attenuation"].toString(), "70.0");
    EXPECT_EQ(record["YeastIngredients"].size(), 3);
    EXPECT_EQ(record["YeastIngredients"][1]["YEAST FORM"].toString(), "Liquid");

    const Value malts = record["FERMENTABLES"];
    ASSERT_EQ(malts.size(), 3); // the one without YIELD comes in without it, and is named
    EXPECT_EQ(malts[0]["AMOUNT"].toString(), "4500.000000");
    EXPECT_EQ(malts[1]["AMOUNT"].toString(), "0.000000");
    const Value hops = record["HOPS"];
    ASSERT_EQ(hops.size(), 4); // the one without ALPHA comes in without it, and is named
    EXPECT_EQ(hops[1]["TIME"].toString(), "90"); // a mash hop counts the whole boil
    EXPECT_EQ(hops[1]["AMOUNT"].toString(), "15.000000"); // a later AMOUNT replaces the first
    EXPECT_EQ(record["MISCS"][0]["AMOUNT"].toString(), "5.000000");
    ASSERT_EQ(record["MASHSTEPS"].size(), 1);
    EXPECT_EQ(record["MASHSTEPS"][0]["STEP_TEMP"].toString(), "67.0");
}

TEST_F(FormatsTest, BeerXMLReaderEdgeCases)
{
    const struct {
        const char *name;
        QByteArray document;
        bool reads;
    } cases[] = {
        { "root RECIPE", "<RECIPE><NAME>x</NAME></RECIPE>", false },
        { "no RECIPE", "<RECIPES></RECIPES>", false },
        { "empty RECIPE", "<RECIPES><RECIPE/></RECIPES>", false },
        // The import works the pre-boil volume out.
        { "no BOIL_SIZE",
            "<RECIPES><RECIPE><NAME>a</NAME><TYPE>b</TYPE><BATCH_SIZE>1</BATCH_SIZE><YEASTS/><FERMENTABLES/"
            "></RECIPE></RECIPES>",
            true },
        { "no BATCH_SIZE",
            "<RECIPES><RECIPE><NAME>a</NAME><TYPE>b</TYPE><BOIL_SIZE>1</BOIL_SIZE><YEASTS/><FERMENTABLES/"
            "></RECIPE></RECIPES>",
            false },
        // A recipe without the lists the standard requires comes in without them, and is named.
        { "no FERMENTABLES",
            "<RECIPES><RECIPE><NAME>a</NAME><TYPE>b</TYPE><BATCH_SIZE>1</BATCH_SIZE><BOIL_SIZE>1</"
            "BOIL_SIZE><YEASTS/></RECIPE></RECIPES>",
            true },
        { "no YEASTS",
            "<RECIPES><RECIPE><NAME>a</NAME><TYPE>b</TYPE><BATCH_SIZE>1</BATCH_SIZE><BOIL_SIZE>1</"
            "BOIL_SIZE><FERMENTABLES/></RECIPE></RECIPES>",
            true },
        // A water that lacks ions is left out and named; the recipe comes in.
        { "water without sodium",
            minimalDocument("<WATERS><WATER><CALCIUM>1</CALCIUM><SULFATE>1</SULFATE><CHLORIDE>1</"
                            "CHLORIDE><MAGNESIUM>1</MAGNESIUM></WATER></WATERS>"),
            true },
        { "waters without water", minimalDocument("<WATERS/>"), true },
        { "water without children", minimalDocument("<WATERS><WATER/></WATERS>"), true },
        { "not xml at all", "\x00\x01\x02 binary", false },
        { "empty", "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BRWBeerXML::parseFileData(c.document).isDictionary(), c.reads) << c.name;

    const Value mini = BRWBeerXML::parseFileData(
        minimalDocument("<BOIL_TIME></BOIL_TIME><STYLE><CATEGORY>Porter</CATEGORY></STYLE>"
                        "<TASTE_NOTES>Roasty</TASTE_NOTES>"
                        "<HOPS><HOP><NAME>h</NAME><ALPHA>5</ALPHA><AMOUNT>0.01</AMOUNT>"
                        "<USE>mash</USE><TIME>20</TIME></HOP></HOPS>"));
    ASSERT_TRUE(mini.isDictionary());
    EXPECT_EQ(mini["BoilDuration"].toString(), "");
    EXPECT_EQ(mini["STYLENAME"].toString(), " No Style Chosen");
    EXPECT_EQ(mini["Notes"].toString(), "\n\nRoasty");
    EXPECT_EQ(mini["HOPS"][0]["TIME"].toString(), "20"); // "mash" is not "Mash"
    EXPECT_TRUE(mini["FERMENTABLES"].isArray());
    EXPECT_TRUE(mini["MISCS"].isArray());
    EXPECT_FALSE(mini.contains("MASHSTEPS"));
    // Without a boil time the recipe's boil is left to the mapping (the equipment's, the hops').
    EXPECT_FALSE(BRWBeerXML::parseFileData(minimalDocument("")).contains("BoilDuration"));
}

TEST_F(FormatsTest, BeerXMLNeverFetchesEntitiesAndBoundsTheirExpansion)
{
    const QString secret = writeScratch("secret.txt", "TOP-SECRET-CONTENT");
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE RECIPES [<!ENTITY xxe SYSTEM \"file://"
        + secret.toUtf8() + "\"><!ENTITY net SYSTEM \"http://192.0.2.1/x\">]>";
    const Value a = BRWBeerXML::parseFileData(minimalDocument("<NOTES>&xxe;&net;</NOTES>", external));
    ASSERT_TRUE(a.isDictionary());
    EXPECT_FALSE(a["Notes"].toString().contains("TOP-SECRET"));

    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE RECIPES [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">")
                      .arg(i)
                      .arg(i - 1)
                      .toUtf8();
    laughs += "]>";
    // A billion laughs is refused whole.
    const Value b = BRWBeerXML::parseFileData(minimalDocument("<NOTES>&l9;</NOTES>", laughs));
    EXPECT_TRUE(b.isNull());

    importFiles({ writeScratch("xxe.xml", minimalDocument("<NOTES>&xxe;</NOTES>", external)) });
    ASSERT_EQ(succeeded.size(), 1);
    EXPECT_FALSE(storedRecipeTitled("Mini")["Notes"].toString().contains("TOP-SECRET"));
}

TEST_F(FormatsTest, BeerXMLImportMapsOntoTheLibraries)
{
    importFiles({ fixture("special-bitter.xml") });
    ASSERT_EQ(succeeded.size(), 1);
    const Value recipe = storedRecipeTitled("Burton Special Bitter");
    ASSERT_TRUE(recipe.isDictionary());
    EXPECT_EQ(recipe["MashType"].toString(), "Full Mash");
    EXPECT_EQ(recipe["Conditioning"].toString(), "Matured for 4 weeks");
    EXPECT_EQ(recipe["Carbonation"].toString(), "Primed With Sugar");
    const Value malts = recipe["FermentableIngredients"];
    ASSERT_EQ(malts.size(), 3);
    EXPECT_EQ(malts[0]["UUID"].toString(), kPaleMalt); // England Maris Otter: UK Pale Malt
    EXPECT_EQ(malts[1]["UUID"].toString(), kCrystal); // American crystal: US Caramel 40
    EXPECT_EQ(malts[0]["Moisture"].doubleValue(), 4.0); // the library's: the file gives none
    EXPECT_EQ(malts[1]["Moisture"].toString(), "3.5");
    EXPECT_EQ(malts[0]["When"].toString(), "In Mash/Steeped");
    const Value hops = recipe["HopIngredients"];
    ASSERT_EQ(hops.size(), 4);
    EXPECT_EQ(hops[0]["When"].toString(), "60 Min From End");
    EXPECT_EQ(hops[0]["Form"].toString(), "Loose Pellet Hops");
    EXPECT_EQ(hops[1]["When"].toString(), "In Mash");
    EXPECT_EQ(hops[1]["Minutes"].toString(), "90");
    EXPECT_EQ(hops[2]["When"].toString(), "Dry-Hopped");
    EXPECT_EQ(hops[2]["Minutes"].toString(), "0");
    const Value yeasts = recipe["YeastIngredients"];
    ASSERT_EQ(yeasts.size(), 3);
    EXPECT_EQ(yeasts[0]["UUID"].toString(), kUS05);
    EXPECT_EQ(yeasts[1]["UUID"].toString(), kWyeast1056);
    EXPECT_EQ(recipe["OtherIngredients"][0]["When"].toString(), "In Boil");
    EXPECT_TRUE(recipe["Notes"].toString().contains("Mash In"));
}

TEST_F(FormatsTest, ParsedRecipeMappingTables)
{
    const auto map = [](std::initializer_list<std::pair<QString, Value>> entries) {
        Value record = Value::dictionary(entries);
        record.set("RecipeTitle", "Mapped");
        return BRWFileImportOperation::processParsedRecipe(record);
    };
    const Value bare = map({});
    EXPECT_EQ(bare["MashType"].toString(), "Full Mash");
    EXPECT_EQ(bare["Carbonation"].toString(), "Nothing");
    EXPECT_EQ(bare["Conditioning"].toString(), "Matured for 4 weeks");
    EXPECT_EQ(bare["FermentableIngredients"].size(), 0);
    EXPECT_EQ(bare["MashSchedule"]["ScheduleName"].toString(), " No Schedule Chosen");
    EXPECT_FALSE(bare.contains("Profile"));

    EXPECT_EQ(map({ { "TYPE", "Extract" } })["MashType"].toString(), "Extract");
    EXPECT_EQ(map({ { "TYPE", "Partial Mash" } })["MashType"].toString(), "Extract with Mini-mash");
    EXPECT_EQ(map({ { "FORCED_CARBONATION", "TRUE" }, { "PRIMING_SUGAR_NAME", "Honey" } })["Carbonation"]
                  .toString(),
        "Force Carbonated");
    EXPECT_EQ(
        map({ { "AGE", "28" }, { "AGE_TEMP", "2" } })["Conditioning"].toString(), "Lagered for 4 weeks");
    EXPECT_EQ(map({ { "AGE", "180" } })["Conditioning"].toString(), "Matured for 6 months");
    EXPECT_EQ(
        map({ { "Conditioning", "Lagered for 1 week" } })["Conditioning"].toString(), "Matured for 4 weeks");

    const auto hopWhen = [&](const char *use, const char *time, const char *boil) {
        const Value r = map({ { "BoilDuration", boil },
            { "HOPS",
                Value::array(
                    { Value::dictionary({ { "NAME", "Cascade" }, { "USE", use }, { "TIME", time } }) }) } });
        return r["HopIngredients"][0]["When"].toString() + "/" + r["HopIngredients"][0]["Minutes"].toString();
    };
    EXPECT_EQ(hopWhen("Boil", "60", "60"), "60 Min From End/60");
    EXPECT_EQ(hopWhen("Boil", "120", "60"), "60 Min From End/60");
    EXPECT_EQ(hopWhen("Boil", "75", "90"), "70 Min From End/70");
    EXPECT_EQ(hopWhen("Boil", "3", "60"), "1 Min From End/1");
    EXPECT_EQ(hopWhen("Boil", "0", "60"), "At turn off/0");
    EXPECT_EQ(hopWhen("First Wort", "0", "60"), "First Wort Hopped/60");
    EXPECT_EQ(hopWhen("Aroma", "0", "60"), "At turn off/0");

    const auto miscWhen = [&](const char *use) {
        return map({ { "MISCS",
            Value::array({ Value::dictionary(
                { { "NAME", "Irish Moss" }, { "USE", use } }) }) } })["OtherIngredients"][0]["When"]
            .toString();
    };
    EXPECT_EQ(miscWhen("Secondary"), "In Fermenter");
    EXPECT_EQ(miscWhen("Bottling"), "In Dispense Vessel");
    EXPECT_EQ(miscWhen(""), "In Boil");

    const Value yeast = map({ { "YeastIngredients",
        Value::array({ Value::dictionary({ { "YEAST NAME", "Wyeast 1056-American Ale" } }) }) } });
    const Value addition = yeast["YeastIngredients"][0];
    EXPECT_EQ(addition.keys(),
        QStringList({ "Amount", "Attenuation", "Name", "UUID", "UsageNote", "YeastAmountType" }));
    EXPECT_EQ(addition["UUID"].toString(), kWyeast1056);
    EXPECT_EQ(addition["Attenuation"].doubleValue(), 75);
    EXPECT_EQ(addition["Amount"].toString(), "1");
    EXPECT_EQ(addition["YeastAmountType"].toString(), "Commercial Pack");
    EXPECT_EQ(addition["UsageNote"].toString(), "");

    const Value typed = map({ { "FERMENTABLES",
        Value::array({ Value::dictionary({ { "NAME", "Light" }, { "TYPE", "Dry Extract" } }) }) } });
    EXPECT_EQ(typed["FermentableIngredients"][0]["IsGrain"].toString(), "0");
    EXPECT_EQ(typed["FermentableIngredients"][0]["When"].toString(), "Start Of Boil");

    // A file without mash steps adds no empty mash block to the notes.
    const Value notes = map({ { "MASHSTEPS", Value::array() } });
    EXPECT_FALSE(notes["Notes"].toString().contains("Mash Schedule in imported recipe"));
}

TEST_F(FormatsTest, BeerXMLWriterDocument)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set("RecipeTitle", QString::fromUtf8("Café & Cream"));
    recipe.set("MashType", "Extract with Steeped Grains");
    recipe.set("FinalBatchVolume", "20000.000000");
    recipe.set("HopIngredients",
        Value::array({ Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "5.5" }, { "Amount", "30" },
                           { "When", "Dry-Hopped" }, { "Minutes", "0" }, { "Form", "Bagged Pellet Hops" } }),
            Value::dictionary({ { "Variety", "Goldings" }, { "Alpha", "5" }, { "Amount", "10" },
                { "When", "In Mash" }, { "Minutes", "60" }, { "Form", "Loose Whole Hops" } }) }));
    recipe.set("FermentableIngredients",
        Value::array({ Value::dictionary(
                           { { "Ingredient", "Flaked Oats" }, { "IsGrain", "0" }, { "Amount", "500" } }),
            Value::dictionary(
                { { "Ingredient", "Light Dry Malt Extract" }, { "IsGrain", "0" }, { "Amount", "1000" } }),
            Value::dictionary({ { "Ingredient", "Corn Sugar" }, { "IsGrain", "0" }, { "Amount", "100" } }),
            Value::dictionary(
                { { "Ingredient", "Flaked Barley" }, { "IsGrain", "1" }, { "Amount", "100" } }) }));
    recipe.set("YeastIngredients",
        Value::array({ Value::dictionary({ { "UUID", kWyeast1056 }, { "Amount", "2" } }),
            Value::dictionary({ { "UUID", kUS05 }, { "Amount", "1" } }),
            Value::dictionary({ { "UUID", "F0000000-0000-4000-8000-0000000000EE" }, { "Amount", "100" },
                { "YeastAmountType", "Slurry" } }) }));
    recipe.set("OtherIngredients",
        Value::array({ Value::dictionary(
            { { "Ingredient", "Irish Moss" }, { "When", "In Boil" }, { "Amount", "5" } }) }));
    recipe.set("MashSchedule",
        Value::dictionary({ { "ScheduleName", "Two step" },
            { "Steps",
                Value::array({ Value::dictionary({ { "StepType", "Rest at" }, { "Temperature", "50" },
                                   { "Duration", "60" } }),
                    Value::dictionary({ { "StepType", "Heat to strike and dough in" },
                        { "Temperature", "65" }, { "Duration", "10" } }) }) } }));

    const QByteArray bytes = BRWBeerXML::dataForRecipe(recipe);
    ASSERT_TRUE(
        bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECIPES>\n\t<RECIPE>\n\t\t<NAME>"));
    EXPECT_TRUE(bytes.endsWith("\n</RECIPES>\n"));
    const QString text = QString::fromUtf8(bytes);
    // The letters stay as they are, in the UTF-8 the declaration names.
    EXPECT_EQ(element(text, "NAME"), QString::fromUtf8("Café &amp; Cream"));
    EXPECT_EQ(element(text, "TYPE"), "Partial Mash");
    EXPECT_EQ(element(text, "BATCH_SIZE"), "20.000000");
    EXPECT_EQ(element(text, "USE"), "Dry Hop");
    EXPECT_EQ(element(text, "TIME"), "0");
    EXPECT_EQ(element(text, "FORM"), "Pellet");
    EXPECT_EQ(element(text, "USE", 1), "Mash");
    EXPECT_EQ(element(text, "TIME", 1), "70");
    // The kind comes from the addition: not a grain, so neither Grain nor Adjunct, whatever the
    // name; a flaked grain is an Adjunct.
    const QStringList types { element(text, "TYPE", 1), element(text, "TYPE", 2), element(text, "TYPE", 3),
        element(text, "TYPE", 4) };
    EXPECT_EQ(types, QStringList({ "Extract", "Dry Extract", "Sugar", "Adjunct" }));
    EXPECT_TRUE(text.contains("<AMOUNT>0.270000</AMOUNT>\n\t\t\t\t<AMOUNT_IS_WEIGHT>FALSE"));
    EXPECT_TRUE(text.contains("<AMOUNT>0.010000</AMOUNT>\n\t\t\t\t<AMOUNT_IS_WEIGHT>TRUE"));
    EXPECT_TRUE(text.contains("<LABORATORY>Unknown</LABORATORY>"));
    EXPECT_TRUE(text.contains("<AMOUNT>0.100000</AMOUNT>\n\t\t\t\t<AMOUNT_IS_WEIGHT>FALSE"));
    EXPECT_TRUE(text.contains("<USE>Boil</USE>\n\t\t\t\t<TIME>15</TIME>"));
    // A dough-in after a rest is written whole too; the strike water went in with the first step.
    EXPECT_TRUE(
        text.contains("<MASH_STEP>\n\t\t\t\t\t<NAME>Heat to strike and dough in</NAME>"
                      "\n\t\t\t\t\t<VERSION>1</VERSION>\n\t\t\t\t\t<TYPE>Infusion</TYPE>"
                      "\n\t\t\t\t\t<INFUSE_AMOUNT>0.0</INFUSE_AMOUNT>\n\t\t\t\t\t<STEP_TEMP>65</STEP_TEMP>"
                      "\n\t\t\t\t\t<STEP_TIME>10</STEP_TIME>"));
    // The water salts and the acid go out in the program's own elements, which the reader takes back.
    EXPECT_EQ(element(text, "ZYMORA_CACL2"), recipe["CaCl2"].toString());
    EXPECT_EQ(element(text, "ZYMORA_ACID"), recipe["Acid"].toString());
}

TEST_F(FormatsTest, BeerXMLInfusionAndDecoctionVolumes)
{
    const auto infusion = [](const char *secondType) {
        Value recipe = RecipeDictionary::emptyRecipe();
        Value profile = recipe["Profile"];
        profile.set("WaterGrainRatio", "2.5");
        profile.set("MTThermalMass", "1000");
        recipe.set("FermentableIngredients",
            Value::array({ Value::dictionary({ { "Ingredient", "Pale" }, { "IsGrain", "1" },
                { "Amount", "5000" }, { "When", "In Mash/Steeped" } }) }));
        recipe.set("MashSchedule",
            Value::dictionary({ { "Steps",
                Value::array({ Value::dictionary({ { "StepType", "Raise by infusion to" },
                                   { "Temperature", "50" }, { "Duration", "10" } }),
                    Value::dictionary({ { "StepType", secondType }, { "Temperature", "65" },
                        { "Duration", "60" } }) }) } }));
        const QString text = QString::fromLatin1(BRWBeerXML::dataForRecipe(recipe));
        return element(text, "INFUSE_AMOUNT", 0) + "/" + element(text, "INFUSE_AMOUNT", 1);
    };
    EXPECT_EQ(infusion("Raise by infusion to"), "0.000000/6.471429");
    EXPECT_EQ(infusion("Pull decoction, boil, add back raising mash to"), "0.000000/4.530000");
}

// Every mash step goes out whole, as BeerXML requires: its kind of step, its temperature and its
// minutes. The strike and dough-in is an infusion of the strike water (5000 g of grain at 2.5 L/kg:
// 12.5 L); a step type the program does not know is written as its words say.
TEST_F(FormatsTest, EveryMashStepIsWrittenWhole)
{
    const struct {
        const char *type;
        const char *kind;
        const char *infusion;
    } cases[] = {
        { "Heat to strike and dough in", "Infusion", "12.500000" },
        { "Rest at", "Infusion", "0.0" },
        { "Raise by infusion to", "Infusion", "0.000000" },
        { "Pull decoction, boil, add back raising mash to", "Decoction", "0.000000" },
        { "Raise by direct heating to", "Temperature", "0.0" },
        { "Raise to and Mash out at", "Temperature", "0.0" },
        { "Double decoction", "Decoction", "0.0" },
        { "Heat to 72", "Temperature", "0.0" },
        { "Protein rest", "Infusion", "0.0" },
    };
    for (const auto &c : cases) {
        Value recipe = RecipeDictionary::emptyRecipe();
        Value profile = recipe["Profile"];
        profile.set("WaterGrainRatio", "2.5");
        recipe.set("FermentableIngredients",
            Value::array({ Value::dictionary({ { "Ingredient", "Pale" }, { "IsGrain", "1" },
                { "Amount", "5000" }, { "When", "In Mash/Steeped" } }) }));
        recipe.set("MashSchedule",
            Value::dictionary({ { "ScheduleName", "One step" },
                { "Steps",
                    Value::array({ Value::dictionary(
                        { { "StepType", c.type }, { "Temperature", "66" }, { "Duration", "60" } }) }) } }));
        const QByteArray bytes = BRWBeerXML::dataForRecipe(recipe);
        const QString expected = QStringLiteral("<MASH_STEP>\n\t\t\t\t\t<NAME>%1</NAME>"
                                                "\n\t\t\t\t\t<VERSION>1</VERSION>"
                                                "\n\t\t\t\t\t<TYPE>%2</TYPE>"
                                                "\n\t\t\t\t\t<INFUSE_AMOUNT>%3</INFUSE_AMOUNT>"
                                                "\n\t\t\t\t\t<STEP_TEMP>66</STEP_TEMP>"
                                                "\n\t\t\t\t\t<STEP_TIME>60</STEP_TIME>"
                                                "\n\t\t\t\t\t<RAMP_TIME>0</RAMP_TIME>\n\t\t\t\t</MASH_STEP>")
                                     .arg(QString::fromLatin1(c.type), QString::fromLatin1(c.kind),
                                         QString::fromLatin1(c.infusion));
        EXPECT_TRUE(QString::fromUtf8(bytes).contains(expected)) << c.type << "\n" << bytes.toStdString();
        EXPECT_EQ(BeerXMLStandard::problemsIn(bytes), QStringList()) << c.type;
    }
}

// A figure BeerXML requires goes out as a number: one the recipe lacks, or holds as no number, as 0,
// and one it holds with words after it as the number; never an empty element or words.
TEST_F(FormatsTest, BeerXMLWritesANumberWhereTheStandardRequiresOne)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set("MashEfficiency", "");
    recipe.set("FermentationTemperature", "18 C");
    recipe.set("MashSchedule",
        Value::dictionary(
            { { "Steps", Value::array({ Value::dictionary({ { "StepType", "Rest at" } }) }) } }));
    const QByteArray bytes = BRWBeerXML::dataForRecipe(recipe);
    const QString text = QString::fromUtf8(bytes);
    EXPECT_EQ(QStringList({ element(text, "EFFICIENCY"), element(text, "PRIMARY_TEMP"),
                  element(text, "STEP_TEMP"), element(text, "STEP_TIME") }),
        QStringList({ "0.000000", "18.000000", "0.000000", "0.000000" }));
    EXPECT_EQ(BeerXMLStandard::problemsIn(bytes), QStringList());
}

// A recipe without a style, and one of a style whose ranges follow a base style (held as 0 to 0),
// go out with a STYLE a validating reader takes: a type of BeerXML's, the guidelines named, and the
// widest ranges (the final gravities a quarter of the original's points: 1.000 and 1.050); a style
// with ranges keeps its own, final gravities too, in BeerXML and REC alike (Witbier's 1.008 to
// 1.012 went out as 1.011 to 1.013, a quarter of its original gravity's points).
TEST_F(FormatsTest, AStyleWithoutRangesGoesOutWithTheWidest)
{
    const struct {
        const char *uuid;
        int guidelines;
        QStringList style; // NAME, STYLE_GUIDE, TYPE, OG, FG, IBU and COLOR ranges
    } cases[] = {
        { "", 1, { "No Style Chosen", "BJCP 2015", "Mixed", "1.000-1.200", "1.000-1.050", "0-150", "1-80" } },
        { "F7A0F89B-E93F-5A62-AE35-740FF93C69C6", 1,
            { "Fruit Beer", "BJCP 2015", "Mixed", "1.000-1.200", "1.000-1.050", "0-150", "1-80" } },
        { "20E692AA-80DF-5D37-81B9-453158426824", 0,
            { "Fruit Beer", "BJCP 2008", "Ale", "1.000-1.200", "1.000-1.050", "0-150", "1-80" } },
        { "A98799BF-BD28-552E-AB1A-2E1BD0EDCF22", 0,
            { "Witbier", "BJCP 2008", "Ale", "1.044-1.052", "1.008-1.012", "10-20", "2-4" } },
    };
    for (const auto &c : cases) {
        Value recipe = RecipeDictionary::emptyRecipe();
        recipe.set("StyleUUID", c.uuid);
        recipe.set("StyleGuidelinesSource", QString::number(c.guidelines));
        const QByteArray bytes = BRWBeerXML::dataForRecipe(recipe);
        const QString text = QString::fromUtf8(bytes);
        const QString style = text.mid(text.indexOf("<STYLE>"));
        const auto range = [&style](const char *what) {
            return element(style, QString::fromLatin1(what) + "_MIN") + "-"
                + element(style, QString::fromLatin1(what) + "_MAX");
        };
        EXPECT_EQ(QStringList({ element(style, "NAME"), element(style, "STYLE_GUIDE"), element(style, "TYPE"),
                      range("OG"), range("FG"), range("IBU"), range("COLOR") }),
            c.style)
            << c.uuid;
        EXPECT_EQ(BeerXMLStandard::problemsIn(bytes), QStringList()) << c.uuid;
    }
    Value witbier = RecipeDictionary::emptyRecipe();
    witbier.set("StyleUUID", cases[3].uuid);
    witbier.set("StyleGuidelinesSource", "0");
    QByteArray rec = BRWRecFile::dataForRecipe(witbier);
    const BRWRecRecord header(&rec, 0);
    EXPECT_EQ(header.number(BRWRecLayout::Header::styleMinFG).value_or(-1), 8);
    EXPECT_EQ(header.number(BRWRecLayout::Header::styleMaxFG).value_or(-1), 12);
}

TEST_F(FormatsTest, BeerXMLRoundTripKeepsTheRecipe)
{
    importFiles({ fixture("special-bitter.xml") });
    const Value first = storedRecipeTitled("Burton Special Bitter");
    ASSERT_TRUE(first.isDictionary());
    const QString path = writeScratch("again.xml", BRWBeerXML::dataForRecipe(first));
    const Value record = BRWBeerXML::parseFileData(readFile(path));
    ASSERT_TRUE(record.isDictionary());
    EXPECT_EQ(record["RecipeTitle"].toString(), "Burton Special Bitter");
    EXPECT_NEAR(record["FinalBatchVolume"].doubleValue(), first["FinalBatchVolume"].doubleValue(), 0.01);
    EXPECT_NEAR(record["PreBoilWortVolume"].doubleValue(), first["PreBoilWortVolume"].doubleValue(), 0.01);
    ASSERT_EQ(record["FERMENTABLES"].size(), 3);
    EXPECT_NEAR(record["FERMENTABLES"][0]["AMOUNT"].doubleValue(), 4500, 0.01);
    ASSERT_EQ(record["HOPS"].size(), 4);
    EXPECT_NEAR(record["HOPS"][0]["AMOUNT"].doubleValue(), 40, 0.01);
    EXPECT_EQ(record["HOPS"][2]["USE"].toString(), "Dry Hop");
    EXPECT_EQ(record["YeastIngredients"].size(), 3);

    importFiles({ path });
    ASSERT_EQ(succeeded.size(), 2);
    // Both recipes of the fixture, and the one written back.
    EXPECT_EQ(storedRecipeCount(), 3);
    EXPECT_TRUE(storedRecipeTitled("Second Small Extract").isDictionary());
}

TEST_F(FormatsTest, FermentableKindsComeFromTheAddition)
{
    const struct {
        const char *name;
        const char *isGrain;
        const char *when;
        const char *beerXML;
        int rec;
        const char *afterBoil;
    } cases[] = {
        { "Crystal Honey Malt", "1", "In Mash/Steeped", "Grain", 1, "FALSE" },
        { "Oats, Flaked", "1", "In Mash/Steeped", "Adjunct", 4, "FALSE" },
        { "Briess LME - Golden Light", "0", "Start Of Boil", "Extract", 2, "FALSE" },
        { "Muntons Spraymalt", "0", "Start Of Boil", "Dry Extract", 2, "FALSE" },
        { "Extra Light DME", "0", "End Of Boil", "Dry Extract", 2, "TRUE" },
        { "Clover Honey", "0", "End Of Boil", "Sugar", 3, "TRUE" },
        { "Candi Syrup, Dark", "0", "Start Of Boil", "Sugar", 3, "FALSE" },
        { "Flaked Oats", "0", "In Mash/Steeped", "Extract", 2,
            "FALSE" }, // not a grain: counted at full yield
    };
    for (const auto &c : cases) {
        const Value addition
            = Value::dictionary({ { "Ingredient", c.name }, { "IsGrain", c.isGrain }, { "When", c.when } });
        const BRWFermentableType::Kind kind = BRWFermentableType::kindOf(addition);
        EXPECT_EQ(BRWFermentableType::beerXMLName(kind), c.beerXML) << c.name;
        EXPECT_EQ(BRWFermentableType::recCode(kind), c.rec) << c.name;
        Value recipe = RecipeDictionary::emptyRecipe();
        recipe.set("FermentableIngredients", Value::array({ addition }));
        const QString text = QString::fromLatin1(BRWBeerXML::dataForRecipe(recipe));
        EXPECT_EQ(element(text, "ADD_AFTER_BOIL"), c.afterBoil) << c.name;
    }
}
