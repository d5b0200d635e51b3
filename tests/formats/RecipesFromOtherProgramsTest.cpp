// SPDX-License-Identifier: GPL-3.0-or-later
// BeerXML files as other programs write them: several recipes and several top-level elements, bare
// ampersands, Latin-1 text without a declaration, ingredients the libraries do not hold, limits on
// size, and a recipe that goes out and comes back with the same figures.
#include "FormatsFixture.h"

#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/import/BRWFileImportOperation.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWStyles.h"

#include <QDir>

using namespace FormatsFixtureIds;

namespace
{

class OtherProgramsTest : public FormatsTest
{
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        NotificationCenter &center = NotificationCenter::defaultCenter();
        center.addObserver(
            this, BRWImportOperationProgressNotification, nullptr, [this](const Notification &n) {
                progress << QStringLiteral("%1/%2")
                                .arg(n.userInfo[BRWImportOperationRecipeCountKey].intValue())
                                .arg(n.userInfo[BRWImportOperationRecipesInFileKey].intValue());
            });
        center.addObserver(this, BRWImportOperationSucceededNotification, nullptr,
            [this](const Notification &n) { results << n.userInfo; });
        center.addObserver(this, BRWImportOperationFailedNotification, nullptr,
            [this](const Notification &n) { results << n.userInfo; });
    }
    QStringList progress;
    QList<Value> results;
};

// A minimal recipe element; inside goes into the RECIPE.
QByteArray recipe(const QByteArray &name, const QByteArray &inside = "<YEASTS/><FERMENTABLES/>")
{
    return "<RECIPE><NAME>" + name
        + "</NAME><TYPE>All Grain</TYPE><BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE>" + inside
        + "</RECIPE>";
}

} // namespace

TEST_F(OtherProgramsTest, EveryRecipeOfEveryRecipesElementInOneUndoStep)
{
    importFiles({ fixture("two-recipe-sets.xml") });
    ASSERT_EQ(succeeded.size(), 1);
    EXPECT_EQ(storedRecipeCount(), 5);
    for (const char *title : { "First Pale", "Second Stout", "Third Mild", "Fourth Porter", "Fifth Wheat" })
        EXPECT_TRUE(storedRecipeTitled(title).isDictionary()) << title;
    // The libraries beside the recipes are not recipes.
    EXPECT_TRUE(storedRecipeTitled("Kettle 30 L").isNull());
    EXPECT_EQ(progress, QStringList({ "1/5", "2/5", "3/5", "4/5", "5/5" }));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0][BRWImportOperationRecipeCountKey].intValue(), 5);
    EXPECT_EQ(results[0][BRWImportOperationRecipesInFileKey].intValue(), 5);

    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    EXPECT_EQ(undo->undoActionName(), "Import Recipe");
    undo->undo();
    EXPECT_EQ(storedRecipeCount(), 0);
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(OtherProgramsTest, IngredientsKeepTheFilesNameAndValues)
{
    BRWFermentables::sharedInstance().addItemsFromArray(Value::array({ Value::dictionary(
        { { "UUID", "F0000000-0000-4000-8000-0000000000B1" }, { "Ingredient", "Simpsons - Black Malt" },
            { "Extract", "55" }, { "Color", "500" }, { "IsGrain", "1" }, { "Moisture", "6.0" } }) }));
    BRWOtherIngredients::sharedInstance().addItemsFromArray(Value::array({ Value::dictionary(
        { { "UUID", "F0000000-0000-4000-8000-0000000000B2" }, { "Ingredient", "Cardamom, Green" } }) }));
    importFiles({ fixture("two-recipe-sets.xml"), fixture("two-recipe-sets.xml") });
    ASSERT_EQ(succeeded.size(), 2);

    Value second;
    for (const BRWSummary &summary : BRWRecipes::sharedInstance().summariesForAllRecipes())
        if (summary.name() == "Second Stout")
            second = BRWRecipes::sharedInstance().recipeForUUID(summary.uuid());
    ASSERT_TRUE(second.isDictionary());
    const Value malt = second["FermentableIngredients"][0];
    EXPECT_EQ(malt["Ingredient"].toString(), "Simpsons - Maris Otter");
    EXPECT_EQ(malt["Color"].doubleValue(), 3);
    EXPECT_EQ(malt["Extract"].doubleValue(), 81);
    EXPECT_EQ(malt["Amount"].doubleValue(), 4900);
    EXPECT_NE(malt["UUID"].toString(), "F0000000-0000-4000-8000-0000000000B1");
    EXPECT_EQ(malt["UUID"].toString().size(), 36);

    const Value others = second["OtherIngredients"];
    ASSERT_EQ(others.size(), 2); // the misc without TYPE is there too
    EXPECT_EQ(others[0]["Ingredient"].toString(), "Coffee, Dark Roast");
    EXPECT_EQ(others[0]["Amount"].doubleValue(), 100);
    EXPECT_EQ(others[0]["When"].toString(), "In Fermenter");
    EXPECT_NE(others[0]["UUID"].toString(), "F0000000-0000-4000-8000-0000000000B2");
    EXPECT_EQ(others[1]["Ingredient"].toString(), "Irish Moss");
    EXPECT_EQ(others[1]["UUID"].toString(), kIrishMoss);
    EXPECT_EQ(others[1]["When"].toString(), "In Boil");

    // The same unknown ingredient has one identity wherever it comes in.
    QStringList coffee;
    for (const BRWSummary &summary : BRWRecipes::sharedInstance().summariesForAllRecipes())
        if (summary.name() == "Second Stout")
            coffee << BRWRecipes::sharedInstance()
                          .recipeForUUID(summary.uuid())["OtherIngredients"][0]["UUID"]
                          .toString();
    ASSERT_EQ(coffee.size(), 2);
    EXPECT_EQ(coffee[0], coffee[1]);

    Value first;
    for (const BRWSummary &summary : BRWRecipes::sharedInstance().summariesForAllRecipes())
        if (summary.name() == "First Pale")
            first = BRWRecipes::sharedInstance().recipeForUUID(summary.uuid());
    EXPECT_EQ(first["FermentableIngredients"][0]["UUID"].toString(), kPaleMalt); // exactly the library's name
    EXPECT_EQ(first["HopIngredients"][0]["UUID"].toString(), kCascade);
    EXPECT_EQ(first["YeastIngredients"][0]["UUID"].toString(), kUS05);
}

TEST_F(OtherProgramsTest, MappingFillsOnlyWhatTheFileLeavesOut)
{
    const Value record = Value::dictionary({ { "RecipeTitle", "Filled" },
        { "FERMENTABLES",
            Value::array({ Value::dictionary({ { "NAME", "uk pale malt" }, { "TYPE", "Grain" },
                { "AMOUNT", "1000" }, { "YIELD", "79" }, { "COLOR", "2.5" } }) }) },
        { "HOPS",
            Value::array({ Value::dictionary({ { "NAME", "Goldings, East Kent" }, { "ALPHA", "4.2" },
                { "AMOUNT", "20" }, { "USE", "Boil" }, { "TIME", "60" } }) }) },
        { "YeastIngredients",
            Value::array({ Value::dictionary({ { "YEAST NAME", "American Ale" },
                               { "YEAST LABORATORY", "Wyeast Labs" }, { "YEAST PRODUCT_ID", "1056" } }),
                Value::dictionary(
                    { { "YEAST NAME", "House Strain" }, { "YEAST ATTENUATION", "71" } }) }) } });
    const Value mapped = BRWFileImportOperation::processParsedRecipe(record);
    const Value malt = mapped["FermentableIngredients"][0];
    EXPECT_EQ(malt["UUID"].toString(), kPaleMalt);
    EXPECT_EQ(malt["Ingredient"].toString(), "uk pale malt");
    EXPECT_EQ(malt["Extract"].toString(), "79");
    EXPECT_EQ(malt["Color"].toString(), "2.5");
    EXPECT_EQ(malt["Moisture"].doubleValue(), 4.0); // the library's, as the file gives none
    const Value hop = mapped["HopIngredients"][0];
    EXPECT_EQ(hop["UUID"].toString(), kGoldings);
    EXPECT_EQ(hop["Variety"].toString(), "Goldings, East Kent");
    EXPECT_EQ(hop["Alpha"].toString(), "4.2");
    EXPECT_EQ(hop["Form"].toString(), "Loose Whole Hops"); // the library's form
    const Value yeasts = mapped["YeastIngredients"];
    ASSERT_EQ(yeasts.size(), 2);
    EXPECT_EQ(yeasts[0]["UUID"].toString(), kWyeast1056);
    EXPECT_EQ(yeasts[0]["Name"].toString(), "American Ale");
    EXPECT_EQ(yeasts[0]["Attenuation"].doubleValue(), 75); // the library's
    EXPECT_EQ(yeasts[1]["Name"].toString(), "House Strain");
    EXPECT_EQ(yeasts[1]["Attenuation"].toString(), "71");
    EXPECT_NE(yeasts[1]["UUID"].toString(), kUS05);
}

TEST_F(OtherProgramsTest, BareAmpersandsAndLatinTextArriveWhole)
{
    importFiles({ fixture("bare-ampersand.xml"), fixture("undeclared-latin1.xml") });
    ASSERT_EQ(succeeded.size(), 2);
    const Value fish = storedRecipeTitled("Fish & Chips Bitter");
    ASSERT_TRUE(fish.isDictionary());
    EXPECT_EQ(fish["FermentableIngredients"][0]["Ingredient"].toString(), "Malt & Oats");
    // "&amp;" and "&#233;" stay references; "&x;" is an unknown entity and gives nothing; "&#;" is bare.
    EXPECT_TRUE(fish["Notes"].toString().startsWith(
        QString::fromUtf8("Salt & vinegar & more: café  &#;\n\nR&D batch")))
        << fish["Notes"].toString().toStdString();
    const Value koelsch = storedRecipeTitled(QString::fromUtf8("Kölsch Café"));
    ASSERT_TRUE(koelsch.isDictionary());
    EXPECT_TRUE(koelsch["Notes"].toString().startsWith(QString::fromUtf8("Brewed in Köln – € 2 a glass")));
}

TEST_F(OtherProgramsTest, FailedFilesAndRecipesSayWhy)
{
    const QByteArray partly = "<RECIPES>" + recipe("Good One")
        + "<RECIPE><NAME>No Batch</NAME><TYPE>All "
          "Grain</TYPE><BOIL_SIZE>25</BOIL_SIZE><YEASTS/><FERMENTABLES/></RECIPE>"
          "</RECIPES>";
    const struct {
        const char *file;
        QByteArray bytes;
        const char *reason; // empty: imported
    } cases[] = {
        { "partly.xml", partly, "" },
        { "none.xml", "<RECIPE><NAME>x</NAME></RECIPE>", "it holds no RECIPES element" },
        { "empty.xml", "<RECIPES/>", "its RECIPES element holds no RECIPE" },
        { "binary.xml", QByteArray("\x00\x01\x02", 3), "it is not an XML document" },
        { "nobatch.xml",
            "<RECIPES><RECIPE><NAME>Lone</NAME><TYPE>x</TYPE><BOIL_SIZE>1</BOIL_SIZE><YEASTS/"
            "><FERMENTABLES/></RECIPE></RECIPES>",
            "Recipe \"Lone\": it has no BATCH_SIZE element" },
        { "notes.txt", "text", "it is not a kind of file that can be imported (xml, rec, zmr, zm2 or ing)" },
        { "bad.zm2", "[1, 2]", "it is not a zm2 recipe, or its recipe, batches or pictures are damaged" },
    };
    for (const auto &c : cases) {
        results.clear();
        importFiles({ writeScratch(c.file, c.bytes) });
        ASSERT_EQ(results.size(), 1) << c.file;
        EXPECT_EQ(results[0][BRWImportOperationReasonKey].toString(), c.reason) << c.file;
    }
    EXPECT_EQ(storedRecipeCount(), 1);
    EXPECT_TRUE(storedRecipeTitled("Good One").isDictionary());
    results.clear();
    importFiles({ writeScratch("partly.xml", partly) });
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0][BRWImportOperationRecipeCountKey].intValue(), 1);
    EXPECT_EQ(results[0][BRWImportOperationRecipesInFileKey].intValue(), 2);
    EXPECT_EQ(results[0][BRWImportOperationProblemsKey][0].toString(),
        "Recipe \"No Batch\": it has no BATCH_SIZE element");
}

// What a file leaves out of a recipe it imports is named: records without a name (they come in
// under a placeholder), elements files leave out (read with what the record gives), a water
// without ions, a boil size and a boil time the recipe gets worked out, a batch size of 0, each hop
// time the recipe cannot keep, lists the file leaves out, our own volumes that are no volumes, and
// each figure read from a text that holds more than the number (its own unit apart). A decimal
// comma is read as the point, and a figure at a bound within the store's precision is the bound,
// neither named.
TEST_F(OtherProgramsTest, WhatIsLeftOutOrWorkedOutIsNamed)
{
    registerBitternessDefaults();
    const QByteArray paleMalt = "<FERMENTABLES><FERMENTABLE><NAME>Pale Malt</NAME><TYPE>Grain</TYPE>"
                                "<AMOUNT>4</AMOUNT><YIELD>80</YIELD><COLOR>3</COLOR></FERMENTABLE>"
                                "</FERMENTABLES>";
    // The same recipe with decimal points and with decimal commas.
    const auto decimals = [](char mark) {
        QByteArray inside
            = "<BATCH_SIZE>18.93</BATCH_SIZE><BOIL_SIZE>24.6</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
              "<YEASTS/><FERMENTABLES><FERMENTABLE><NAME>Pale Malt</NAME><TYPE>Grain</TYPE>"
              "<AMOUNT>2.27</AMOUNT><YIELD>80</YIELD><COLOR>3</COLOR></FERMENTABLE></FERMENTABLES>"
              "<HOPS><HOP><NAME>Cascade</NAME><ALPHA>5.5</ALPHA><AMOUNT>0.0638</AMOUNT>"
              "<USE>Boil</USE><TIME>60</TIME></HOP></HOPS>";
        return inside.replace('.', mark);
    };
    const struct {
        const char *file;
        QByteArray inside; // the RECIPE's elements after its NAME and TYPE
        QStringList problems;
    } cases[] = {
        { "Gaps",
            "<BATCH_SIZE>20</BATCH_SIZE><BOIL_TIME>90</BOIL_TIME><YEASTS/>"
            "<WATERS><WATER><NAME>Tap</NAME><AMOUNT>30</AMOUNT></WATER>"
            "<WATER><NAME>Soft</NAME><CALCIUM>10</CALCIUM></WATER></WATERS>"
            "<HOPS><HOP><NAME>Cascade</NAME><AMOUNT>0.02</AMOUNT><TIME>60</TIME></HOP>"
            "<HOP><NAME>Saaz</NAME><ALPHA>3.5</ALPHA><AMOUNT>0.02</AMOUNT><TIME>10</TIME></HOP>"
            "<HOP><NAME>Saaz</NAME><ALPHA>3.5</ALPHA><AMOUNT>0.02</AMOUNT><USE>Boil</USE></HOP>"
            "<HOP><NAME>Galaxy</NAME><ALPHA>14</ALPHA><AMOUNT>0.05</AMOUNT><USE>Dry Hop</USE>"
            "<TIME>4320</TIME></HOP>"
            "<HOP><NAME>Citra</NAME><ALPHA>12</ALPHA><AMOUNT>0.05</AMOUNT><USE>Dry Hop</USE></HOP>"
            "<HOP><NAME>Magnum</NAME><ALPHA>12</ALPHA><AMOUNT>0.01</AMOUNT><USE>Mash</USE><TIME>105</TIME>"
            "</HOP><HOP><NAME>Northern Brewer</NAME><ALPHA>8</ALPHA><AMOUNT>0.01</AMOUNT><USE>Boil</USE>"
            "<TIME>120</TIME></HOP></HOPS>"
            "<MISCS><MISC><NAME>Irish Moss</NAME><AMOUNT>0.005</AMOUNT></MISC></MISCS>"
            "<FERMENTABLES><FERMENTABLE><AMOUNT>1</AMOUNT></FERMENTABLE>"
            "<FERMENTABLE><NAME>Pale Malt</NAME><AMOUNT>4</AMOUNT></FERMENTABLE></FERMENTABLES>",
            { "Recipe \"Gaps\": it has no BOIL_SIZE: the pre-boil volume was worked out from the batch size, "
              "the "
              "boil time and the evaporation of the default equipment profile",
                "Recipe \"Gaps\": water \"Tap\" was left out: it has no CALCIUM, SULFATE, CHLORIDE, "
                "MAGNESIUM, "
                "SODIUM",
                "Recipe \"Gaps\": water \"Soft\" was left out: it has no SULFATE, CHLORIDE, MAGNESIUM, "
                "SODIUM",
                "Recipe \"Gaps\": fermentable 1 has no TYPE, YIELD, COLOR: taken from the library where it "
                "holds the ingredient",
                "Recipe \"Gaps\": fermentable \"Pale Malt\" has no TYPE, YIELD, COLOR: taken from the "
                "library "
                "where it holds the ingredient",
                "Recipe \"Gaps\": hop \"Cascade\" has no ALPHA: taken from the library where it holds the "
                "ingredient",
                "Recipe \"Gaps\": hop \"Saaz\" has no TIME: it is read as 0 minutes",
                "Recipe \"Gaps\": hop \"Galaxy\" is dry-hopped for 4320 min (3 days): the recipe keeps no "
                "time "
                "for dry hops",
                "Recipe \"Gaps\": hop \"Magnum\" is in the mash for 105 min: mash hops count for the boil's "
                "90 "
                "min",
                "Recipe \"Gaps\": hop \"Northern Brewer\" boils for 120 min, longer than the recipe's boil: "
                "it "
                "boils 90 min",
                "Recipe \"Gaps\": misc \"Irish Moss\" has no USE: it is added in the boil",
                "Recipe \"Gaps\": fermentable 1 has no name: it comes in as \"Unnamed Fermentable\" with "
                "what the "
                "file gives" } },
        { "No Batch", "<BATCH_SIZE>0</BATCH_SIZE><BOIL_SIZE>0</BOIL_SIZE><YEASTS/><FERMENTABLES/>",
            { "Recipe \"No Batch\": its BATCH_SIZE is 0: the recipe has no volume, so its gravities, colour "
              "and bitterness cannot be worked out",
                "Recipe \"No Batch\": its BOIL_SIZE is 0, and without a batch size no pre-boil volume can be "
                "worked out",
                "Recipe \"No Batch\": it states no boil time: it boils 60 min, as the default equipment "
                "profile "
                "does" } },
        { "Zero Boil Size", "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>0.0</BOIL_SIZE><YEASTS/><FERMENTABLES/>",
            { "Recipe \"Zero Boil Size\": its BOIL_SIZE is 0.0: the pre-boil volume was worked out from the "
              "batch size, the boil time and the evaporation of the default equipment profile",
                "Recipe \"Zero Boil Size\": it states no boil time: it boils 60 min, as the default "
                "equipment "
                "profile does" } },
        { "No Yeasts",
            "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>" + paleMalt,
            { "Recipe \"No Yeasts\": it has no YEASTS: the recipe comes in without a yeast" } },
        { "No Fermentables",
            "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME><YEASTS/>",
            { "Recipe \"No Fermentables\": it has no FERMENTABLES: the recipe comes in without "
              "fermentables" } },
        { "Decimal Points", decimals('.'), {} },
        { "Decimal Commas", decimals(','), {} },
        { "Words After Figures",
            "<BATCH_SIZE>20 L</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60 min</BOIL_TIME><YEASTS/>"
            "<EQUIPMENT><EVAP_RATE>10 %</EVAP_RATE></EQUIPMENT><IBU>27.0 IBUs</IBU>"
            "<FERMENTABLES><FERMENTABLE><NAME>Pale Malt</NAME><TYPE>Grain</TYPE><AMOUNT>1,5 kg</AMOUNT>"
            "<YIELD>80</YIELD><COLOR>3</COLOR></FERMENTABLE></FERMENTABLES>"
            "<HOPS><HOP><NAME>Cascade</NAME><ALPHA>5.5 %</ALPHA><AMOUNT>0.02</AMOUNT><USE>Boil</USE>"
            "<TIME>2,5, 3</TIME></HOP></HOPS>",
            { "Recipe \"Words After Figures\": its BATCH_SIZE \"20 L\" was read as 20",
                "Recipe \"Words After Figures\": its BOIL_TIME \"60 min\" was read as 60",
                "Recipe \"Words After Figures\": the equipment: its EVAP_RATE \"10 %\" was read as 10",
                "Recipe \"Words After Figures\": fermentable \"Pale Malt\": its AMOUNT \"1,5 kg\" was read "
                "as 1.5",
                "Recipe \"Words After Figures\": hop \"Cascade\": its ALPHA \"5.5 %\" was read as 5.5",
                "Recipe \"Words After Figures\": hop \"Cascade\": its TIME \"2,5, 3\" was read as 2",
                "Recipe \"Words After Figures\": hop \"Cascade\" boils for 2 min: the recipe's hop times "
                "give it 1 "
                "min (\"1 Min From End\")" } },
        { "Volumes That Are None",
            "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
            "<ZYMORA_FINAL_WORT_VOLUME>abc</ZYMORA_FINAL_WORT_VOLUME>"
            "<ZYMORA_VOLUME_TO_FERMENTER>0</ZYMORA_VOLUME_TO_FERMENTER>"
            "<ZYMORA_VOLUME_AT_PITCHING>-0</ZYMORA_VOLUME_AT_PITCHING>"
            "<ZYMORA_VOLUME_WATER_ADDED>abc</ZYMORA_VOLUME_WATER_ADDED><YEASTS/>"
                + paleMalt,
            { "Recipe \"Volumes That Are None\": its ZYMORA_FINAL_WORT_VOLUME is \"abc\", which is no "
              "volume: the "
              "BATCH_SIZE stands for it",
                "Recipe \"Volumes That Are None\": its ZYMORA_VOLUME_TO_FERMENTER is \"0\", which is no "
                "volume: "
                "the BATCH_SIZE stands for it",
                "Recipe \"Volumes That Are None\": its ZYMORA_VOLUME_AT_PITCHING is \"-0\", which is no "
                "volume: "
                "the BATCH_SIZE stands for it",
                "Recipe \"Volumes That Are None\": its ZYMORA_VOLUME_WATER_ADDED is \"abc\", which is no "
                "volume: "
                "no water is added, as BATCH_SIZE alone gives" } },
        // 100.001 % is 100 % and a thousandth, the most a format's rounding leaves of a bound of 100.
        { "Yield At The Bound",
            "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME><YEASTS/>"
            "<FERMENTABLES><FERMENTABLE><NAME>Corn Sugar</NAME><TYPE>Sugar</TYPE><AMOUNT>1</AMOUNT>"
            "<YIELD>100.001</YIELD><COLOR>0</COLOR></FERMENTABLE></FERMENTABLES>",
            {} },
        { "No Amounts",
            "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME><YEASTS/>"
            "<FERMENTABLES><FERMENTABLE><NAME>Pale Malt</NAME><TYPE>Grain</TYPE><AMOUNT> </AMOUNT>"
            "<YIELD>80</YIELD><COLOR>3</COLOR></FERMENTABLE></FERMENTABLES>"
            "<HOPS><HOP><NAME>Cascade</NAME><ALPHA>5.5</ALPHA><USE>Boil</USE><TIME>60</TIME></HOP></HOPS>",
            { "Recipe \"No Amounts\": fermentable \"Pale Malt\" has no AMOUNT: it is read as 0",
                "Recipe \"No Amounts\": hop \"Cascade\" has no AMOUNT: it is read as 0" } },
        { "Bare Mash Step",
            "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME><YEASTS/>"
                + paleMalt
                + "<MASH><MASH_STEPS><MASH_STEP><NAME>Heat to strike and dough in</NAME></MASH_STEP>"
                  "<MASH_STEP><NAME>Mash out</NAME><TYPE>Temperature</TYPE><STEP_TEMP>76</STEP_TEMP>"
                  "<STEP_TIME>10</STEP_TIME></MASH_STEP></MASH_STEPS></MASH>",
            { "Recipe \"Bare Mash Step\": mash step \"Heat to strike and dough in\" has no TYPE, STEP_TEMP, "
              "STEP_TIME: the notes give the step without it" } },
    };
    for (const auto &c : cases) {
        results.clear();
        importFiles({ writeScratch(QString::fromLatin1(c.file) + ".xml",
            "<RECIPES><RECIPE><NAME>" + QByteArray(c.file) + "</NAME><TYPE>All Grain</TYPE>" + c.inside
                + "</RECIPE></RECIPES>") });
        ASSERT_EQ(results.size(), 1) << c.file;
        EXPECT_EQ(results[0][BRWImportOperationProblemsKey], Value::arrayFrom(c.problems)) << c.file;
    }
    // Each record that has a name comes in, with what its file gives.
    const Value gaps = storedRecipeTitled("Gaps");
    ASSERT_EQ(gaps["HopIngredients"].size(), 7);
    EXPECT_EQ(gaps["HopIngredients"][0]["UUID"].toString(), kCascade);
    EXPECT_EQ(gaps["HopIngredients"][1]["When"].toString(), "10 Min From End");
    EXPECT_EQ(gaps["HopIngredients"][2]["When"].toString(), "At turn off");
    EXPECT_EQ(gaps["HopIngredients"][3]["When"].toString(), "Dry-Hopped");
    EXPECT_EQ(gaps["HopIngredients"][5]["Minutes"].toString(), "90");
    EXPECT_EQ(gaps["HopIngredients"][6]["When"].toString(), "90 Min From End");
    ASSERT_EQ(gaps["FermentableIngredients"].size(), 2);
    EXPECT_EQ(gaps["FermentableIngredients"][0]["Ingredient"].toString(), "Unnamed Fermentable");
    EXPECT_EQ(gaps["FermentableIngredients"][0]["Amount"].doubleValue(), 1000);
    EXPECT_EQ(gaps["FermentableIngredients"][1]["UUID"].toString(), kPaleMalt);
    ASSERT_EQ(gaps["OtherIngredients"].size(), 1);
    EXPECT_EQ(gaps["OtherIngredients"][0]["When"].toString(), "In Boil");

    const Value noYeasts = storedRecipeTitled("No Yeasts");
    ASSERT_TRUE(noYeasts.isDictionary());
    EXPECT_EQ(noYeasts["YeastIngredients"].size(), 0);
    EXPECT_EQ(noYeasts["FermentableIngredients"].size(), 1);
    const Value noFermentables = storedRecipeTitled("No Fermentables");
    ASSERT_TRUE(noFermentables.isDictionary());
    EXPECT_EQ(noFermentables["FermentableIngredients"].size(), 0);

    // 18,93 L, 24,6 L, 2,27 kg and 0,0638 kg as 18,930 ml, 24,600 ml, 2,270 g and 63.8 g, the same
    // recipe as written with points.
    const Value points = storedRecipeTitled("Decimal Points");
    const Value commas = storedRecipeTitled("Decimal Commas");
    ASSERT_TRUE(points.isDictionary());
    ASSERT_TRUE(commas.isDictionary());
    for (const Value &recipe : { points, commas }) {
        EXPECT_NEAR(recipe["FinalBatchVolume"].doubleValue(), 18930, 1e-3);
        EXPECT_NEAR(recipe["PreBoilWortVolume"].doubleValue(), 24600, 1e-3);
        EXPECT_NEAR(recipe["FermentableIngredients"][0]["Amount"].doubleValue(), 2270, 1e-3);
        EXPECT_NEAR(recipe["HopIngredients"][0]["Amount"].doubleValue(), 63.8, 1e-3);
        EXPECT_NEAR(recipe["HopIngredients"][0]["Alpha"].doubleValue(), 5.5, 1e-6);
    }
    // 2,270 g of 80 % extract at the test kit's 75 % efficiency are 1,362 g of extract in 18,930 ml:
    // OG = 1 + 1,362 x 386.5 / 18,930 / 1,000.
    EXPECT_NEAR(commas["ExpectedOriginalGravity"].doubleValue(), 1.027808, 2e-6);
    for (const char *figure : { "ExpectedOriginalGravity", "ExpectedIBU", "ExpectedColor" })
        EXPECT_EQ(commas[figure].doubleValue(), points[figure].doubleValue()) << figure;
    EXPECT_GT(commas["ExpectedIBU"].doubleValue(), 20);

    const Value words = storedRecipeTitled("Words After Figures");
    ASSERT_TRUE(words.isDictionary());
    EXPECT_NEAR(words["FinalBatchVolume"].doubleValue(), 20000, 1e-3);
    EXPECT_EQ(words["BoilDuration"].doubleValue(), 60);
    EXPECT_NEAR(words["FermentableIngredients"][0]["Amount"].doubleValue(), 1500, 1e-3);
    EXPECT_EQ(words["HopIngredients"][0]["Alpha"].toString(), "5.5");

    // Each volume that is none is the batch's 20 L, and no water is added.
    const Value volumes = storedRecipeTitled("Volumes That Are None");
    ASSERT_TRUE(volumes.isDictionary());
    for (const char *key : { "FinalWortVolume", "VolumeToFermenter", "VolumeAtPitching" })
        EXPECT_NEAR(volumes[key].doubleValue(), 20000, 1e-3) << key;
    EXPECT_EQ(volumes["VolumeWaterAdded"].doubleValue(), 0);
    // 4,000 g x 80 % x 75 % = 2,400 g of extract in 20,000 ml: 1 + 2,400 x 386.5 / 20,000 / 1,000.
    EXPECT_NEAR(volumes["ExpectedOriginalGravity"].doubleValue(), 1.04638, 2e-6);

    const Value yield = storedRecipeTitled("Yield At The Bound");
    ASSERT_TRUE(yield.isDictionary());
    EXPECT_EQ(yield["FermentableIngredients"][0]["Extract"].doubleValue(), 100);
    // A sugar's extract is all of it, mashed or not: 1 + 1,000 x 386.5 / 20,000 / 1,000.
    EXPECT_NEAR(yield["ExpectedOriginalGravity"].doubleValue(), 1.019325, 2e-6);

    // The step the file gives by its name alone is its name alone: no 0 °C, no 0 minutes.
    const Value bare = storedRecipeTitled("Bare Mash Step");
    ASSERT_TRUE(bare.isDictionary());
    EXPECT_TRUE(bare["Notes"].toString().endsWith(
        QString::fromUtf8("Mash Schedule in imported recipe:\n\nTitle: Heat to strike and dough in\n"
                          "Title: Mash out\tType: Temperature\tTemp: 76 \u02DAC\tDuration: 10 mins\n")))
        << bare["Notes"].toString().toStdString();
}

TEST_F(OtherProgramsTest, FilesBeyondTheLimitsAreRefused)
{
    QByteArray many = "<RECIPES>";
    for (int i = 0; i <= BRWBeerXML::kMaximumRecipesPerFile; ++i)
        many += recipe("R" + QByteArray::number(i));
    many += "</RECIPES>";
    BRWBeerXML::Reading reading = BRWBeerXML::readFileData(many);
    EXPECT_TRUE(reading.recipes.isEmpty());
    EXPECT_EQ(reading.problems, QStringList({ "it holds 1001 recipes, more than the 1000 a file may hold" }));

    QByteArray records;
    for (int i = 0; i <= BRWBeerXML::kMaximumRecordsPerRecipe; ++i)
        records += "<FERMENTABLE><NAME>m</NAME><TYPE>Grain</TYPE><AMOUNT>1</AMOUNT><YIELD>70</"
                   "YIELD><COLOR>2</COLOR></FERMENTABLE>";
    reading = BRWBeerXML::readFileData("<RECIPES>"
        + recipe("Huge", "<YEASTS/><FERMENTABLES>" + records + "</FERMENTABLES>") + recipe("Small")
        + "</RECIPES>");
    ASSERT_EQ(reading.recipes.size(), 1);
    EXPECT_EQ(reading.recipes[0]["RecipeTitle"].toString(), "Small");
    EXPECT_EQ(reading.problems,
        QStringList({ "Recipe \"Huge\": it holds 2001 ingredient and mash-step records, more than the 2000 a "
                      "recipe may hold" }));

    reading = BRWBeerXML::readFileData(QByteArray(BRWBeerXML::kMaximumFileSize + 1, ' '));
    EXPECT_EQ(reading.problems, QStringList({ "the file is larger than 32 MB" }));
}

TEST_F(OtherProgramsTest, ExtractRecipeGoesOutAndComesBackTheSame)
{
    importFiles({ fixture("extract-ale.xml") });
    const Value first = storedRecipeTitled("Kitchen Extract Ale");
    ASSERT_TRUE(first.isDictionary());
    // Stored recalculated: 1560 + 950 + 375 g of extract at full yield and 300 g x 74 % x 70 % of
    // crystal, 3040.4 g in 20 L: 1 + 3040.4 x 386.5 / 20000 / 1000 = 1.058756.
    EXPECT_NEAR(first["ExpectedOriginalGravity"].doubleValue(), 1.058756, 0.000001);
    const Value malts = first["FermentableIngredients"];
    ASSERT_EQ(malts.size(), 4);
    EXPECT_EQ(malts[2]["When"].toString(), "End Of Boil");
    EXPECT_EQ(malts[3]["UUID"].toString(), kCrystal);

    const QString folder = scratch() + "/out";
    QDir().mkpath(folder);
    BRWFileImportExportManager::sharedInstance().exportItems(
        Value::array({ first }), folder, BRWExportFileTypeBeerXML);
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    const QString written = folder + "/Kitchen Extract Ale.xml";
    const QString text = QString::fromLatin1(readFile(written));
    for (const char *type : { "<TYPE>Extract</TYPE>", "<TYPE>Dry Extract</TYPE>", "<TYPE>Sugar</TYPE>",
             "<TYPE>Grain</TYPE>", "<ADD_AFTER_BOIL>TRUE</ADD_AFTER_BOIL>" })
        EXPECT_TRUE(text.contains(type)) << type;

    // Twice round: the figures stay and the mash block in the notes is not added again.
    Value previous = first;
    for (int round = 1; round <= 2; ++round) {
        importFiles({ written });
        Value again;
        for (const BRWSummary &summary : BRWRecipes::sharedInstance().summariesForAllRecipes())
            if (summary.name() == "Kitchen Extract Ale" && summary.uuid() != first["UUID"].toString()
                && summary.uuid() != previous["UUID"].toString())
                again = BRWRecipes::sharedInstance().recipeForUUID(summary.uuid());
        ASSERT_TRUE(again.isDictionary()) << round;
        EXPECT_NEAR(again["ExpectedOriginalGravity"].doubleValue(),
            first["ExpectedOriginalGravity"].doubleValue(), 0.0005);
        EXPECT_NEAR(
            again["ExpectedFinalGravity"].doubleValue(), first["ExpectedFinalGravity"].doubleValue(), 0.0005);
        EXPECT_NEAR(again["ExpectedIBU"].doubleValue(), first["ExpectedIBU"].doubleValue(), 0.1);
        EXPECT_NEAR(again["ExpectedColor"].doubleValue(), first["ExpectedColor"].doubleValue(), 0.1);
        EXPECT_EQ(again["Notes"].toString().count("Mash Schedule in imported recipe"), 1) << round;
        previous = again;
        QFile::remove(written);
        BRWFileImportExportManager::sharedInstance().exportItems(
            Value::array({ again }), folder, BRWExportFileTypeBeerXML);
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    }
}

// A style is found by its name; a name of another guideline or language that nothing in the
// guidelines comes close to gives no style, and the notes keep the file's name and ranges.
TEST_F(OtherProgramsTest, StylesNothingComesCloseToAreNotChosen)
{
    UserDefaults::standard().set(QStringLiteral("PreferredStyleGuidelines"), Value(1));
    const struct {
        const char *style; // inside STYLE
        const char *category; // "": no style chosen
        const char *notes;
    } cases[] = {
        { "<NAME>Australian-Style Pale Ale</NAME><CATEGORY>Pale Ales</CATEGORY>"
          "<STYLE_GUIDE>Brewers Association 2019</STYLE_GUIDE><OG_MIN>1.040</OG_MIN><OG_MAX>1.050</OG_MAX>"
          "<IBU_MIN>15</IBU_MIN><IBU_MAX>40</IBU_MAX>",
            "",
            "\n\nStyle in imported recipe: Australian-Style Pale Ale (Brewers Association 2019)\n"
            "OG 1.040 - 1.050, IBU 15 - 40\n" },
        { "<NAME>Blanche</NAME><CATEGORY>Belgian and French Ale</CATEGORY>", "",
            "\n\nStyle in imported recipe: Blanche\n" },
        { "<NAME>Weisbier</NAME>", "10A", "" }, // misspelt
        { "<NAME>Witbier (Blanche)</NAME>", "24A", "" },
        { "<NAME>American IPA</NAME><CATEGORY>India Pale Ale</CATEGORY>", "21A", "" },
    };
    for (const auto &c : cases) {
        const Value parsed = BRWBeerXML::parseFileData("<RECIPES>"
            + recipe("Styled", QByteArray("<STYLE>") + c.style + "</STYLE><YEASTS/><FERMENTABLES/>")
            + "</RECIPES>");
        const Value mapped = BRWFileImportOperation::processParsedRecipe(parsed);
        const Value style = BRWStyles::sharedInstance().styleWithUUID(
            mapped["StyleUUID"].toString(), mapped["StyleGuidelinesSource"].intValue());
        EXPECT_EQ(style["Category"].toString(), c.category) << c.style;
        EXPECT_EQ(mapped["Notes"].toString(), c.notes) << c.style;
    }
}

// Numbers written in exponent form are stored as the program stores numbers.
TEST_F(OtherProgramsTest, NumbersInExponentFormAreStoredAsFixedText)
{
    const Value mapped = BRWFileImportOperation::processParsedRecipe(BRWBeerXML::parseFileData("<RECIPES>"
        + recipe("Exponents",
            "<EFFICIENCY>7.2E1</EFFICIENCY><BOIL_TIME>6.0E1</BOIL_TIME><PRIMARY_TEMP>1.8e+01</PRIMARY_TEMP>"
            "<YEASTS><YEAST><NAME>Safale US-05</NAME><ATTENUATION>7.7E1</ATTENUATION></YEAST></YEASTS>"
            "<FERMENTABLES><FERMENTABLE><NAME>Pale Malt</NAME><TYPE>Grain</TYPE><AMOUNT>4</AMOUNT>"
            "<YIELD>8.0E1</YIELD><COLOR>3.5E0</COLOR></FERMENTABLE></FERMENTABLES>"
            "<HOPS><HOP><NAME>Cascade</NAME><ALPHA>5.5e0</ALPHA><AMOUNT>0.02</AMOUNT><USE>Boil</USE>"
            "<TIME>6.0E1</TIME></HOP></HOPS>")
        + "</RECIPES>"));
    EXPECT_EQ(mapped["MashEfficiency"].toString(), "72.000000");
    EXPECT_EQ(mapped["BoilDuration"].toString(), "60");
    EXPECT_EQ(mapped["FermentationTemperature"].toString(), "18.000000");
    EXPECT_EQ(mapped["Attenuation"].toString(), "77.000000");
    EXPECT_EQ(mapped["YeastIngredients"][0]["Attenuation"].toString(), "77.000000");
    EXPECT_EQ(mapped["FermentableIngredients"][0]["Extract"].toString(), "80.000000");
    EXPECT_EQ(mapped["FermentableIngredients"][0]["Color"].toString(), "3.500000");
    EXPECT_EQ(mapped["HopIngredients"][0]["Alpha"].toString(), "5.500000");
    EXPECT_EQ(mapped["HopIngredients"][0]["When"].toString(), "60 Min From End");
}
