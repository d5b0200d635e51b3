// SPDX-License-Identifier: GPL-3.0-or-later
// Recipe files in the shapes other programs write them, imported, written as BeerXML and as REC and
// imported again: the same ingredient names, amounts, hop minutes and yeasts every time. Also the
// hop times of every BeerXML hop use, the messages for files that cannot be read, and the PDF page.
#include "BeerXMLStandard.h"
#include "FormatsFixture.h"

#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/export/BRWPDFExporter.h"
#include "formats/rec/BRWRecFile.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"
#include "recipes/RecipeDictionary.h"
#include "store/BRWStyles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>

namespace
{

struct Ingredient {
    const char *name;
    double grams;
    double moisture = -1; // fermentables: the percent expected, when the row asks
    double lovibond = -1; // fermentables: the colour expected, when the row asks
};

struct Hop {
    const char *name;
    double grams;
    const char *when;
    const char *minutes;
};

struct Fixture {
    const char *title;
    QByteArray document;
    std::vector<Ingredient> fermentables;
    std::vector<Hop> hops;
    std::vector<Ingredient> others;
    const char *yeast;
    double attenuation;
    const char *style = nullptr; // the code of the style found, in the set it was found in
    const char *boil = nullptr; // the recipe's boil, when the row asks
    const char *stand = nullptr; // "minutes/degrees" of the recipe's hop stand, when the row asks
    double preBoil = 0; // millilitres of the recipe's pre-boil volume, when the row asks
    double colour = 0; // SRM the recipe's colour must come within 1 % of, when the row asks
    const char *report = nullptr; // a line the import's report must hold, when the row asks
    QStringList recReport = {}; // what the REC export's report must name beyond the mash and hops
};

QByteArray recipeDocument(const QByteArray &inside, const char *encoding = "UTF-8")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n<RECIPES>\r\n<RECIPE>"
        + inside + "</RECIPE>\r\n</RECIPES>\r\n";
}

// A hop element; a use of nullptr writes no USE element at all.
QByteArray hop(
    const char *name, const char *use, const char *time, const char *kilograms, const QByteArray &more = {})
{
    return QByteArray("<HOP><NAME>") + name
        + "</NAME><VERSION>1</VERSION><ORIGIN>US</ORIGIN><ALPHA>5.5</ALPHA><AMOUNT>" + kilograms + "</AMOUNT>"
        + (use ? QByteArray("<USE>") + use + "</USE>" : QByteArray()) + "<TIME>" + time
        + "</TIME><FORM>Pellet</FORM>" + more + "</HOP>";
}

QByteArray fermentable(const char *name, const char *kilograms, const char *yield, const char *colour)
{
    return QByteArray("<FERMENTABLE><NAME>") + name + "</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE><AMOUNT>"
        + kilograms + "</AMOUNT><YIELD>" + yield + "</YIELD><COLOR>" + colour + "</COLOR></FERMENTABLE>";
}

const QByteArray kAleYeast = "<YEASTS><YEAST><NAME>Safale US-05</NAME><VERSION>1</VERSION><TYPE>Ale</TYPE>"
                             "<FORM>Dry</FORM><ATTENUATION>77</ATTENUATION></YEAST></YEASTS>";

const std::vector<Fixture> &fixtures()
{
    static const std::vector<Fixture> list {
        // An extract kit from a desktop program: every hop marked Aroma with the minutes it boils,
        // and the bitterness that boiling them gives stated.
        { "Aroma Extract",
            recipeDocument(
                "<NAME>Aroma "
                "Extract</NAME><VERSION>1</VERSION><TYPE>Extract</TYPE><BREWER>Sam</BREWER><IBU>25.0</IBU>"
                "<BATCH_SIZE>20.0</BATCH_SIZE><BOIL_SIZE>24.0</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
                "<HOPS>"
                + hop("Cascade", "Aroma", "60", "0.028") + hop("East Kent Goldings", "Aroma", "10", "0.020")
                + hop("Cascade", "Aroma", "0", "0.014")
                + "</HOPS>"
                  "<FERMENTABLES><FERMENTABLE><NAME>Light Dry Extract</NAME><VERSION>1</VERSION><TYPE>Dry "
                  "Extract</TYPE>"
                  "<AMOUNT>3.0</AMOUNT><YIELD>95</YIELD><COLOR>8</COLOR></FERMENTABLE>"
                  "<FERMENTABLE><NAME>Caramel/Crystal Malt - 40L</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE>"
                  "<AMOUNT>0.35</AMOUNT><YIELD>74</YIELD><COLOR>40</COLOR></FERMENTABLE></FERMENTABLES>"
                  "<MISCS><MISC><NAME>Irish Moss</NAME><VERSION>1</VERSION><TYPE>Fining</TYPE><USE>Boil</USE>"
                  "<TIME>15</TIME><AMOUNT>0.005</AMOUNT></MISC></MISCS>"
                  "<YEASTS><YEAST><NAME>American "
                  "Ale</NAME><VERSION>1</VERSION><TYPE>Ale</TYPE><FORM>Liquid</FORM>"
                  "<LABORATORY>Wyeast "
                  "Labs</LABORATORY><PRODUCT_ID>1056</PRODUCT_ID><ATTENUATION>75</ATTENUATION>"
                  "<AMOUNT>0.125</AMOUNT></YEAST></YEASTS>"),
            { { "Light Dry Extract", 3000 }, { "Caramel/Crystal Malt - 40L", 350 } },
            { { "Cascade", 28, "60 Min From End", "60" },
                { "East Kent Goldings", 20, "10 Min From End", "10" },
                { "Cascade", 14, "At turn off", "0" } },
            { { "Irish Moss", 5 } }, "American Ale", 75 },
        // Letters beyond ASCII, line ends of another system, and a yeast the library does not hold.
        { "Kölsch am Rhein",
            recipeDocument((
                QStringLiteral(
                    "<NAME>Kölsch am Rhein</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>\r\n"
                    "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>90</BOIL_TIME>\r\n"
                    "<NOTES>Maischen bei 67 °C.\r\nKalt lagern.</NOTES>\r\n<HOPS>")
                + QString::fromUtf8(hop("Hallertauer Mittelfrüh", "Boil", "60", "0.030"))
                + QStringLiteral(
                    "</HOPS>\r\n<FERMENTABLES><FERMENTABLE><NAME>Pilsner Malz</NAME><VERSION>1</VERSION>"
                    "<TYPE>Grain</TYPE><AMOUNT>4.0</AMOUNT><YIELD>80</YIELD><COLOR>2</COLOR></FERMENTABLE>"
                    "<FERMENTABLE><NAME>Münchner Malz</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE>"
                    "<AMOUNT>0.5</AMOUNT><YIELD>79</YIELD><COLOR>9</COLOR></FERMENTABLE></FERMENTABLES>\r\n"
                    "<YEASTS><YEAST><NAME>Kölsch 2565</NAME><VERSION>1</VERSION><TYPE>Ale</TYPE>"
                    "<FORM>Liquid</FORM><ATTENUATION>75</ATTENUATION></YEAST></YEASTS>\r\n"
                    "<MASH><NAME>Single</NAME><MASH_STEPS/></MASH>"))
                               .toUtf8()),
            { { "Pilsner Malz", 4000 }, { "Münchner Malz", 500 } },
            { { "Hallertauer Mittelfrüh", 30, "60 Min From End", "60" } }, {}, "Kölsch 2565", 75 },
        // No mash at all; a whirlpool, a dry hop and a first-wort hop; the library's yeast, whose
        // attenuation the file leaves to the library.
        { "Whirlpool IPA",
            recipeDocument("<NAME>Whirlpool IPA</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                           "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>26</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
                           "<HOPS>"
                + hop("Cascade", "First Wort", "60", "0.010") + hop("Cascade", "Boil", "30", "0.025")
                + hop("Cascade", "Whirlpool", "20", "0.050")
                + hop("East Kent Goldings", "Dry Hop", "7200", "0.060")
                + "</HOPS><FERMENTABLES><FERMENTABLE><NAME>Pale Malt (2 Row) US</NAME><VERSION>1</VERSION>"
                  "<TYPE>Grain</TYPE><AMOUNT>5.0</AMOUNT><YIELD>79</YIELD><COLOR>2</COLOR></FERMENTABLE>"
                  "<FERMENTABLE><NAME>Oats, Flaked</NAME><VERSION>1</VERSION><TYPE>Adjunct</TYPE>"
                  "<AMOUNT>0.5</AMOUNT><YIELD>80</YIELD><COLOR>1</COLOR></FERMENTABLE></FERMENTABLES>"
                  "<YEASTS><YEAST><NAME>Safale "
                  "US-05</NAME><VERSION>1</VERSION><TYPE>Ale</TYPE><FORM>Dry</FORM>"
                  "</YEAST></YEASTS>"),
            { { "Pale Malt (2 Row) US", 5000 }, { "Oats, Flaked", 500 } },
            { { "Cascade", 10, "First Wort Hopped", "60" }, { "Cascade", 25, "30 Min From End", "30" },
                { "Cascade", 50, "At turn off", "0" }, { "East Kent Goldings", 60, "Dry-Hopped", "0" } },
            {}, "Safale US-05", 77 },
        // A web program's shape: the hop stand as an Aroma hop with its minutes and temperature,
        // the style's own name beside category words that name another style, moisture stated,
        // and a yeast named "Lab - Name".
        { "Hop Stand Pale",
            recipeDocument(
                "<NAME>Hop Stand Pale</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE><BREWER>Kim</BREWER>"
                "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</"
                "BOIL_TIME><EFFICIENCY>75</EFFICIENCY>"
                "<IBU>26.5</IBU><STYLE><NAME>American IPA</NAME><CATEGORY>India Pale Ale</CATEGORY>"
                "<STYLE_GUIDE>BJCP 2015</STYLE_GUIDE><VERSION>1</VERSION></STYLE>"
                "<HOPS>"
                + hop("Cascade", "Boil", "60", "0.020")
                + hop("East Kent Goldings", "Aroma", "30", "0.050", "<TEMPERATURE>80</TEMPERATURE>")
                + "</HOPS><FERMENTABLES><FERMENTABLE><NAME>Pale Ale "
                  "Malt</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE>"
                  "<AMOUNT>4.5</AMOUNT><YIELD>80</YIELD><COLOR>3</COLOR><MOISTURE>6.0</MOISTURE></"
                  "FERMENTABLE>"
                  "</FERMENTABLES><MISCS><MISC><NAME>Irish Moss</NAME><VERSION>1</VERSION><TYPE>Fining</TYPE>"
                  "<USE>Boil</USE><TIME>15</TIME><AMOUNT>0.002464461</AMOUNT></MISC></MISCS>"
                  "<YEASTS><YEAST><NAME>WLP001 - California Ale Yeast</NAME><VERSION>1</VERSION>"
                  "<TYPE>Ale</TYPE><FORM>Liquid</FORM><ATTENUATION>76</ATTENUATION></YEAST></YEASTS>"),
            { { "Pale Ale Malt", 4500, 6.0 } },
            { { "Cascade", 20, "60 Min From End", "60" }, { "East Kent Goldings", 50, "At turn off", "0" } },
            { { "Irish Moss", 2.464461 } }, "WLP001 - California Ale Yeast", 76, "21A", "60", "30/80" },
        // An older desktop program's bundled file: no boil time on the recipe, 60 on its equipment;
        // a style named alone; no moisture stated.
        { "Boil Zero Saison",
            recipeDocument("<NAME>Boil Zero Saison</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                           "<BATCH_SIZE>2.000000e+01</BATCH_SIZE><BOIL_SIZE>2.500000e+01</"
                           "BOIL_SIZE><BOIL_TIME>0.00000e+00</BOIL_TIME>"
                           "<EQUIPMENT><NAME>Kettle</NAME><VERSION>1</VERSION><BOIL_TIME>6.000000e+01</"
                           "BOIL_TIME></EQUIPMENT>"
                           "<STYLE><NAME>Saison</NAME><CATEGORY>Belgian And French "
                           "Ale</CATEGORY><VERSION>1</VERSION></STYLE>"
                           "<HOPS>"
                + hop("East Kent Goldings", "Boil", "6.000000e+01", "0.030")
                + hop("Cascade", "Boil", "15", "0.015")
                + "</HOPS><FERMENTABLES><FERMENTABLE><NAME>Pilsner "
                  "Malt</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE>"
                  "<AMOUNT>4.0</AMOUNT><YIELD>80</YIELD><COLOR>2</COLOR></FERMENTABLE></FERMENTABLES>"
                  "<YEASTS><YEAST><NAME>Danstar - Belle Saison</NAME><VERSION>1</VERSION><TYPE>Ale</TYPE>"
                  "<FORM>Dry</FORM><ATTENUATION>85</ATTENUATION></YEAST></YEASTS>"),
            { { "Pilsner Malt", 4000, 4.0 } },
            { { "East Kent Goldings", 30, "60 Min From End", "60" },
                { "Cascade", 15, "15 Min From End", "15" } },
            {}, "Danstar - Belle Saison", 85, "25B", "60" },
        // A program that leaves out every hop's use: each boils for its TIME.
        { "No Use Bitter",
            recipeDocument(
                "<NAME>No Use Bitter</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME><HOPS>"
                + hop("East Kent Goldings", nullptr, "60", "0.030") + hop("Cascade", nullptr, "15", "0.015")
                + "</HOPS><FERMENTABLES>" + fermentable("Pale Ale Malt", "4.0", "80", "3") + "</FERMENTABLES>"
                + kAleYeast),
            { { "Pale Ale Malt", 4000 } },
            { { "East Kent Goldings", 30, "60 Min From End", "60" },
                { "Cascade", 15, "15 Min From End", "15" } },
            {}, "Safale US-05", 77 },
        // An empty boil size: worked out from the 10 L batch, the 60-minute boil and the default
        // profile's evaporation (24 L boiled to 22 L in its 60 minutes): 10 L x 24 / 22 = 10.909091 L.
        { "Empty Boil Size",
            recipeDocument("<NAME>Empty Boil Size</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                           "<BATCH_SIZE>10</BATCH_SIZE><BOIL_SIZE /><BOIL_TIME>60</BOIL_TIME><HOPS>"
                + hop("Cascade", "Boil", "60", "0.020") + "</HOPS><FERMENTABLES>"
                + fermentable("Pale Ale Malt", "2.3", "80", "3") + "</FERMENTABLES>" + kAleYeast),
            { { "Pale Ale Malt", 2300 } }, { { "Cascade", 20, "60 Min From End", "60" } }, {}, "Safale US-05",
            77, nullptr, "60", nullptr, 10909.090909 },
        // Declared ISO-8859-1, written in UTF-8.
        { "Guaraná Ale",
            recipeDocument(
                QStringLiteral(
                    "<NAME>Guaraná Ale</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                    "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
                    "<FERMENTABLES><FERMENTABLE><NAME>Malte "
                    "Pilsen</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE>"
                    "<AMOUNT>4.0</AMOUNT><YIELD>80</YIELD><COLOR>2</COLOR></FERMENTABLE></FERMENTABLES>"
                    "<MISCS><MISC><NAME>Guaraná em pó</NAME><VERSION>1</VERSION><TYPE>Flavor</TYPE>"
                    "<USE>Boil</USE><TIME>5</TIME><AMOUNT>0.010</AMOUNT></MISC></MISCS>"
                    "<YEASTS><YEAST><NAME>Safale US-05</NAME><VERSION>1</VERSION><TYPE>Ale</TYPE>"
                    "<FORM>Dry</FORM><ATTENUATION>77</ATTENUATION></YEAST></YEASTS>")
                    .toUtf8(),
                "ISO-8859-1"),
            { { "Malte Pilsen", 4000 } }, {}, { { "Guaraná em pó", 10 } }, "Safale US-05", 77 },
        // A program set to EBC writes every COLOR in EBC and says so in its estimated colour. Read
        // as Lovibond (divided by 1.97): 4, 20, 60 and 300. 8.818537, 1.102317, 0.661390 and
        // 0.110232 lb in 5.283441 US gallons give 130.0735 / 5.283441 = 24.6191 colour units, and
        // Morey's 1.4922 x 24.6191^0.6859 = 13.43 SRM; the file states 26.5 EBC, 13.45 SRM. (Read as
        // Lovibond they would give 48.53 units and 21.39 SRM.)
        { "EBC Brown",
            recipeDocument("<NAME>EBC Brown</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                           "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
                           "<EST_COLOR>26.5 EBC</EST_COLOR><FERMENTABLES>"
                + fermentable("Pale Ale Malt", "4.0", "80", "7.88")
                + fermentable("Munich 20 L", "0.5", "78", "39.4")
                + fermentable("Caramel/Crystal Malt - 60L", "0.3", "74", "118.2")
                + fermentable("Roasted Barley", "0.05", "55", "591") + "</FERMENTABLES>" + kAleYeast),
            { { "Pale Ale Malt", 4000, -1, 4 }, { "Munich 20 L", 500, -1, 20 },
                { "Caramel/Crystal Malt - 60L", 300, -1, 60 }, { "Roasted Barley", 50, -1, 300 } },
            {}, {}, "Safale US-05", 77, nullptr, nullptr, nullptr, 0, 13.45 },
        // A program that gives its estimate in EBC and COLOR in Lovibond, as BeerXML has it. The same
        // grist read as Lovibond (4, 20, 60, 300) gives 13.43 SRM as worked above, 26.46 EBC, against
        // the 26.5 EBC (13.45 SRM) the file states; read as EBC (2.03, 10.15, 30.46, 152.28 L) it
        // would give 66.0272 / 5.283441 = 12.4970 units and 1.4922 x 12.4970^0.6859 = 8.44 SRM.
        { "Lovibond Under EBC",
            recipeDocument("<NAME>Lovibond Under EBC</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                           "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
                           "<EST_COLOR>26.5 EBC</EST_COLOR><FERMENTABLES>"
                + fermentable("Pale Ale Malt", "4.0", "80", "4")
                + fermentable("Munich 20 L", "0.5", "78", "20")
                + fermentable("Caramel/Crystal Malt - 60L", "0.3", "74", "60")
                + fermentable("Roasted Barley", "0.05", "55", "300") + "</FERMENTABLES>" + kAleYeast),
            { { "Pale Ale Malt", 4000, -1, 4 }, { "Munich 20 L", 500, -1, 20 },
                { "Caramel/Crystal Malt - 60L", 300, -1, 60 }, { "Roasted Barley", 50, -1, 300 } },
            {}, {}, "Safale US-05", 77, nullptr, nullptr, nullptr, 0, 13.45 },
        // The standard's own sample style, named only in the older guidelines; a water given by its
        // name and amount alone.
        { "Tap Water Stout",
            recipeDocument(
                "<NAME>Tap Water Stout</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
                "<STYLE><NAME>Dry Stout</NAME><CATEGORY>Stout</CATEGORY><VERSION>1</VERSION></STYLE>"
                "<WATERS><WATER><NAME>Tap</NAME><VERSION>1</VERSION><AMOUNT>30</AMOUNT></WATER>"
                "</WATERS><FERMENTABLES>"
                + fermentable("Pale Ale Malt", "4.0", "80", "3") + "</FERMENTABLES>" + kAleYeast),
            { { "Pale Ale Malt", 4000 } }, {}, {}, "Safale US-05", 77, "13A", nullptr, nullptr, 0, 0,
            "Recipe \"Tap Water Stout\": water \"Tap\" was left out: it has no CALCIUM, SULFATE, CHLORIDE, "
            "MAGNESIUM, SODIUM" },
        // A style named with "ß" where the guidelines write "ss"; an attenuation of a half percent.
        { "Weizen Half",
            recipeDocument(
                QStringLiteral(
                    "<NAME>Weizen Half</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                    "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
                    "<STYLE><NAME>Weizen/Weißbier</NAME><VERSION>1</VERSION></STYLE><FERMENTABLES>")
                    .toUtf8()
                + fermentable("Pilsner Malt", "4.0", "80", "2")
                + "</FERMENTABLES><YEASTS><YEAST><NAME>Safale US-05</NAME><VERSION>1</VERSION>"
                  "<TYPE>Ale</TYPE><FORM>Dry</FORM><ATTENUATION>76.5</ATTENUATION></YEAST></YEASTS>"),
            { { "Pilsner Malt", 4000 } }, {}, {}, "Safale US-05", 76.5, "15A" },
        // A style both guidelines name, in the older ones the file names; a candi syrup of 16 %
        // moisture, more than REC brings back.
        { "Old Guide Wit",
            recipeDocument(
                "<NAME>Old Guide Wit</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE>"
                "<BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME>"
                "<STYLE><NAME>Witbier</NAME><STYLE_GUIDE>BJCP 2008</STYLE_GUIDE><VERSION>1</VERSION>"
                "</STYLE><FERMENTABLES>"
                + fermentable("Pilsner Malt", "3.0", "80", "2")
                + "<FERMENTABLE><NAME>Candi Syrup</NAME><VERSION>1</VERSION><TYPE>Sugar</TYPE>"
                  "<AMOUNT>0.5</AMOUNT><YIELD>78</YIELD><COLOR>1</COLOR><MOISTURE>16</MOISTURE>"
                  "</FERMENTABLE></FERMENTABLES>"
                + kAleYeast),
            { { "Pilsner Malt", 3000 }, { "Candi Syrup", 500, 16 } }, {}, {}, "Safale US-05", 77, "16A",
            nullptr, nullptr, 0, 0, nullptr,
            { "the moisture of 16 % of \"Candi Syrup\" (it comes back as 4 %)" } },
    };
    return list;
}

// What a stored recipe must hold, against the fixture; tolerance for the single-precision pounds
// and ounces of REC.
void expectRecipe(
    const Value &recipe, const Fixture &f, const std::string &where, double tolerance, bool rec = false)
{
    ASSERT_TRUE(recipe.isDictionary()) << where;
    const Value malts = recipe["FermentableIngredients"];
    ASSERT_EQ(malts.size(), int(f.fermentables.size())) << where;
    for (int i = 0; i < malts.size(); ++i) {
        EXPECT_EQ(malts[i]["Ingredient"].toString(), QString::fromUtf8(f.fermentables[i].name)) << where;
        EXPECT_NEAR(malts[i]["Amount"].doubleValue(), f.fermentables[i].grams, tolerance) << where;
        if (f.fermentables[i].moisture >= 0) {
            // REC's reader takes a moisture above 10 % for 4 %; the export's report names it.
            const double moisture = rec && f.fermentables[i].moisture > 10 ? 4.0 : f.fermentables[i].moisture;
            EXPECT_NEAR(malts[i]["Moisture"].doubleValue(), moisture, 1e-6) << where;
        }
        if (f.fermentables[i].lovibond >= 0) {
            EXPECT_NEAR(malts[i]["Color"].doubleValue(), f.fermentables[i].lovibond, 1e-4) << where;
        }
    }
    const Value hops = recipe["HopIngredients"];
    ASSERT_EQ(hops.size(), int(f.hops.size())) << where;
    for (int i = 0; i < hops.size(); ++i) {
        EXPECT_EQ(hops[i]["Variety"].toString(), QString::fromUtf8(f.hops[i].name)) << where;
        EXPECT_NEAR(hops[i]["Amount"].doubleValue(), f.hops[i].grams, tolerance) << where;
        EXPECT_EQ(hops[i]["When"].toString(), f.hops[i].when) << where << " hop " << i;
        EXPECT_EQ(hops[i]["Minutes"].toString(), f.hops[i].minutes) << where << " hop " << i;
    }
    const Value others = recipe["OtherIngredients"];
    ASSERT_EQ(others.size(), int(f.others.size())) << where;
    for (int i = 0; i < others.size(); ++i) {
        EXPECT_EQ(others[i]["Ingredient"].toString(), QString::fromUtf8(f.others[i].name)) << where;
        EXPECT_NEAR(others[i]["Amount"].doubleValue(), f.others[i].grams, tolerance) << where;
    }
    ASSERT_EQ(recipe["YeastIngredients"].size(), 1) << where;
    EXPECT_EQ(recipe["YeastIngredients"][0]["Name"].toString(), QString::fromUtf8(f.yeast)) << where;
    EXPECT_NEAR(recipe["YeastIngredients"][0]["Attenuation"].doubleValue(), f.attenuation, 1e-6) << where;
    if (f.style) {
        const Value style = BRWStyles::sharedInstance().styleWithUUID(
            recipe["StyleUUID"].toString(), recipe["StyleGuidelinesSource"].intValue());
        EXPECT_EQ(style["Category"].toString(), f.style) << where;
    }
    if (f.boil) {
        EXPECT_EQ(recipe["BoilDuration"].toString(), f.boil) << where;
    }
    if (f.preBoil > 0) {
        EXPECT_NEAR(recipe["PreBoilWortVolume"].doubleValue(), f.preBoil, 0.01) << where;
    }
    if (f.colour > 0) {
        EXPECT_NEAR(recipe["ExpectedColor"].doubleValue(), f.colour, f.colour * 0.01) << where;
    }
}

// The recipe's hop stand as "minutes/degrees".
QString stand(const Value &recipe)
{
    return recipe["SteepDuration"].toString() + QLatin1Char('/') + recipe["SteepTemperature"].toString();
}

} // namespace

TEST_F(FormatsTest, RecipeFilesOfOtherProgramsGoOutAndComeBackTheSame)
{
    registerBitternessDefaults();
    // Styles named without guidelines are found in the newer set.
    UserDefaults::standard().set(QStringLiteral("PreferredStyleGuidelines"), Value(1));
    // Written notes hold a carriage return and a degree sign, both of which the files must keep.
    const QString notes = QStringLiteral("Line one\r\nLine two at 10.7 °P");
    for (const Fixture &f : fixtures()) {
        const QString title = QString::fromUtf8(f.title);
        importFiles({ writeScratch(title + ".xml", f.document) });
        if (f.report) {
            EXPECT_TRUE(reports.last().split(QLatin1Char('\n')).contains(QString::fromUtf8(f.report)))
                << reports.last().toStdString();
        }
        Value first = storedRecipeTitled(title);
        expectRecipe(first, f, std::string(f.title) + " imported", 1e-6);
        if (::testing::Test::HasFatalFailure())
            return;
        // The file's notes come as they stand: line ends made line feeds by XML, and no mash block
        // for a file without mash steps.
        if (f.stand) {
            EXPECT_EQ(stand(first), f.stand) << f.title;
        }
        const QString styleUUID = first["StyleUUID"].toString();
        if (title.startsWith(QStringLiteral("Kölsch"))) {
            EXPECT_EQ(first["Notes"].toString(), QStringLiteral("Maischen bei 67 °C.\nKalt lagern."));
        } else {
            EXPECT_FALSE(first["Notes"].toString().contains(QStringLiteral("Mash Schedule")));
        }
        first.set("Notes", notes);
        // What REC has no field of its own for comes back too.
        first.set("Carbonation", "Primed With Honey");
        first.set("Conditioning", "Lagered for 6 weeks");

        for (const char *format : { "xml", "rec" }) {
            const QString again = title + " " + format;
            first.set("RecipeTitle", again);
            const bool rec = QLatin1String(format) == QLatin1String("rec");
            const QByteArray bytes
                = rec ? BRWRecFile::dataForRecipe(first) : BRWBeerXML::dataForRecipe(first);
            if (rec) {
                // The report names what the record cannot hold, beyond the hop stand it never holds.
                QStringList named = BRWRecFile::partsNotCarried(first);
                named.removeAll(QStringLiteral("the hop stand"));
                EXPECT_EQ(named, f.recReport) << f.title;
            } else {
                // BeerXML requires a MASH in every recipe, with its steps (none here: a file's steps
                // come in as notes).
                EXPECT_TRUE(QString::fromLatin1(bytes).contains(QRegularExpression(QStringLiteral(
                    R"(<MASH>\s*<NAME>[^<]*</NAME>\s*<VERSION>1</VERSION>\s*<GRAIN_TEMP>20</GRAIN_TEMP>\s*)"
                    R"(<MASH_STEPS>\s*</MASH_STEPS>\s*</MASH>)"))))
                    << f.title;
                EXPECT_EQ(BeerXMLStandard::problemsIn(bytes), QStringList()) << f.title;
            }
            importFiles({ writeScratch(again + "." + format, bytes) });
            const Value back = storedRecipeTitled(again);
            expectRecipe(back, f, again.toStdString(), rec ? 0.01 : 1e-6, rec);
            EXPECT_EQ(back["Notes"].toString(), notes) << again.toStdString();
            EXPECT_EQ(back["Carbonation"].toString(), "Primed With Honey") << again.toStdString();
            EXPECT_EQ(back["Conditioning"].toString(), "Lagered for 6 weeks") << again.toStdString();
            EXPECT_NEAR(
                back["PreBoilWortVolume"].doubleValue(), first["PreBoilWortVolume"].doubleValue(), 0.01)
                << again.toStdString();
            EXPECT_EQ(back["StyleUUID"].toString(), styleUUID) << again.toStdString();
            // REC has no place for a hop stand; BeerXML keeps it on the hops added at turn off.
            if (f.stand && QLatin1String(format) == QLatin1String("xml")) {
                EXPECT_EQ(stand(back), f.stand) << again.toStdString();
            }
        }
    }
    // A file without a style gives a recipe without one.
    EXPECT_EQ(storedRecipeTitled("Whirlpool IPA")["StyleUUID"].toString(),
        BRWStyles::noChosenStyle()["UUID"].toString());

    // The stand hop steeps 30 minutes at 80 degrees, 20 below boiling, which isomerises as 30 / 2^2
    // = 7.5 minutes of boil do; the boil hop gets the stand too: 60 + 7.5 = 67.5 minutes. Tinseth's
    // time factor 1 - e^(-0.04 t) is 1 - e^(-0.3) = 0.259182 and 1 - e^(-2.7) = 0.932794; gravity,
    // volume, alpha (both 5.5 %) and form are the same for both, so their bitterness stands as
    // 50 g x 0.259182 to 20 g x 0.932794 = 12.9591 / 18.6559 = 0.694638. (Read as a 30-minute boil
    // it would be 50 x 0.698806 / (20 x 0.909282) = 1.921.)
    const Value standHops = storedRecipeTitled("Hop Stand Pale")["HopIngredients"];
    ASSERT_EQ(standHops.size(), 2);
    EXPECT_NEAR(standHops[1]["IBUForAddition"].doubleValue() / standHops[0]["IBUForAddition"].doubleValue(),
        0.694638, 1e-4);
    // A boil of 0 on the recipe takes its equipment's 60 minutes, and its hops bitter the beer.
    EXPECT_GT(storedRecipeTitled("Boil Zero Saison")["ExpectedIBU"].doubleValue(), 10);
    // The extract recipe whose hops are all marked Aroma is bitter.
    EXPECT_GT(storedRecipeTitled("Aroma Extract")["ExpectedIBU"].doubleValue(), 10);
}

TEST_F(FormatsTest, EveryBeerXMLHopUseKeepsItsTime)
{
    const struct {
        const char *use;
        const char *time;
        const char *temperature; // "": none stated
        const char *when;
        const char *minutes;
        std::optional<bool> bitters; // nothing: not asked
    } cases[] = {
        { "Boil", "60", "", "60 Min From End", "60", true },
        // BeerXML's Aroma time is a steep after the boil: at boiling it is a boil, below it a hop
        // stand, and without a temperature (nor a stated IBU to tell otherwise) a steep.
        { "Aroma", "60", "100", "60 Min From End", "60", true },
        { "Aroma", "30", "80", "At turn off", "0", true },
        { "Aroma", "60", "", "At turn off", "0", true },
        { "Aroma", "0", "", "At turn off", "0", std::nullopt },
        { "Whirlpool", "20", "", "At turn off", "0", std::nullopt },
        { "Dry Hop", "7200", "", "Dry-Hopped", "0", false },
        { "First Wort", "0", "", "First Wort Hopped", "60", true },
        { "Mash", "20", "", "In Mash", "60", std::nullopt },
    };
    QByteArray hops;
    for (const auto &c : cases)
        hops += hop("Cascade", c.use, c.time, "0.020",
            *c.temperature ? QByteArray("<TEMPERATURE>") + c.temperature + "</TEMPERATURE>" : QByteArray());
    registerBitternessDefaults();
    importFiles({ writeScratch("uses.xml",
        recipeDocument("<NAME>Uses</NAME><TYPE>Extract</TYPE><BATCH_SIZE>20</BATCH_SIZE>"
                       "<BOIL_SIZE>24</BOIL_SIZE><BOIL_TIME>60</BOIL_TIME><HOPS>"
            + hops
            + "</HOPS><FERMENTABLES><FERMENTABLE><NAME>Light Dry Extract</NAME>"
              "<TYPE>Dry Extract</TYPE><AMOUNT>3</AMOUNT><YIELD>95</YIELD>"
              "<COLOR>8</COLOR></FERMENTABLE></FERMENTABLES><YEASTS/>")) });
    const Value stored = storedRecipeTitled("Uses")["HopIngredients"];
    ASSERT_EQ(stored.size(), int(std::size(cases)));
    for (int i = 0; i < stored.size(); ++i) {
        const auto &c = cases[i];
        EXPECT_EQ(stored[i]["When"].toString(), c.when) << c.use << "/" << c.time << "/" << c.temperature;
        EXPECT_EQ(stored[i]["Minutes"].toString(), c.minutes)
            << c.use << "/" << c.time << "/" << c.temperature;
        if (c.bitters) {
            EXPECT_EQ(stored[i]["IBUForAddition"].doubleValue() > 0, *c.bitters) << c.use << "/" << c.time;
        }
    }
    // The longest stand is the recipe's: 60 minutes, at the recipe's own temperature as that hop
    // states none.
    EXPECT_EQ(storedRecipeTitled("Uses")["SteepDuration"].toString(), "60");
    EXPECT_EQ(storedRecipeTitled("Uses")["SteepTemperature"].toString(), "80");
}

TEST_F(FormatsTest, BeerXMLFilesThatCannotBeReadSayWhy)
{
    const QByteArray whole = recipeDocument(
        "<NAME>Cut</NAME><TYPE>Extract</TYPE><BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>24</BOIL_SIZE>"
        "<YEASTS/><FERMENTABLES/><NOTES>Brewed by &brewer;.</NOTES>");
    const QByteArray unnamed = recipeDocument("<TYPE>Extract</TYPE><YEASTS/><FERMENTABLES/>");
    const QByteArray declared
        = "<?xml version=\"1.0\"?>\n<!DOCTYPE RECIPES [<!ENTITY brewer \"Anna &amp; Ben\">]>\n";
    const QByteArray withEntity = declared + whole.mid(whole.indexOf("<RECIPES>"));
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE RECIPES [<!ENTITY l0 \"lollollollol\">";
    for (int i = 1; i < 8; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">")
                      .arg(i)
                      .arg(i - 1)
                      .toUtf8();
    laughs += "<!ENTITY brewer \"&l7;\">]>";
    const QByteArray bomb = laughs + whole.mid(whole.indexOf("<RECIPES>"));
    // The same with entity names in letters beyond ASCII, as XML allows.
    const QByteArray foreignBomb
        = QString::fromUtf8(bomb)
              .replace(QRegularExpression(QStringLiteral("\\bl(\\d)")), QStringLiteral("ł\\1"))
              .toUtf8();
    const struct {
        const char *name;
        QByteArray bytes;
        QString problem;
    } cases[] = {
        { "cut short", whole.left(whole.indexOf("<FERMENTABLES/>") + 5),
            "Recipe \"Cut\": the file ends early" },
        { "cut inside the first tag", whole.left(whole.indexOf("<RECIPE>") + 4), "the file ends early" },
        // Enough of it to read as a recipe, but its notes and all after them are gone.
        { "cut inside its notes", whole.left(whole.indexOf("Brewed by") + 6),
            "Recipe \"Cut\": the file ends early" },
        { "cut between its records", whole.left(whole.indexOf("<NOTES>")),
            "Recipe \"Cut\": the file ends early" },
        { "cut, with no name", unnamed.left(unnamed.indexOf("<FERMENTABLES/>")),
            "Recipe 1: the file ends early" },
        { "nested entities", bomb, "the file uses entities that expand too far" },
        { "nested entities named beyond ASCII", foreignBomb, "the file uses entities that expand too far" },
        { "BeerXML 2",
            "<?xml "
            "version=\"1.0\"?><beer_xml><version>2.06</version><recipes><recipe><name>New</name></recipe></"
            "recipes></beer_xml>",
            "it is a BeerXML 2 file, which is not read (only BeerXML 1 is)" },
        { "no recipes", "<?xml version=\"1.0\"?><HOPS/>", "it holds no RECIPES element" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BRWBeerXML::readFileData(c.bytes).problems, QStringList({ c.problem })) << c.name;

    // An entity the file declares is its text.
    const BRWBeerXML::Reading reading = BRWBeerXML::readFileData(withEntity);
    ASSERT_EQ(reading.recipes.size(), 1) << reading.problems.join(';').toStdString();
    EXPECT_EQ(reading.recipes[0]["Notes"].toString(), "Brewed by Anna & Ben.");
    EXPECT_TRUE(reading.notices.isEmpty());

    // An entity that lives outside the file is never read, and the brewer is told.
    const QByteArray outside
        = "<?xml version=\"1.0\"?>\n<!DOCTYPE RECIPES [<!ENTITY brewer SYSTEM \"file:///etc/hostname\">]>\n"
        + whole.mid(whole.indexOf("<RECIPES>"));
    const BRWBeerXML::Reading unread = BRWBeerXML::readFileData(outside);
    ASSERT_EQ(unread.recipes.size(), 1) << unread.problems.join(';').toStdString();
    EXPECT_EQ(unread.recipes[0]["Notes"].toString(), "Brewed by .");
    EXPECT_EQ(unread.notices, QStringList({ "the file refers to external entities, which are not read" }));

    // Declarations by the hundred thousand are passed over once each.
    QByteArray declarations;
    declarations.reserve(200000 * 4 + whole.size());
    for (int i = 0; i < 200000; ++i)
        declarations += "<!a>";
    const BRWBeerXML::Reading many
        = BRWBeerXML::readFileData(declarations + whole.mid(whole.indexOf("<RECIPES>")));
    EXPECT_EQ(many.recipes.size() + many.problems.size(), 1);
}

namespace
{

// The text of a PDF file's first page, or nothing when poppler's pdftotext is not installed.
std::optional<QString> firstPdfPageText(const QString &path)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(pdftotext,
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path,
            QStringLiteral("-") });
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST_F(FormatsTest, PdfPageIsAsWideAsTheRecipePage)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    const QString title = QStringLiteral("Printed Porter Of The House");
    recipe.set("RecipeTitle", title);
    BRWFileImportExportManager::sharedInstance().exportItems(
        Value::array({ recipe }), scratch(), BRWExportFileTypePDF);
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    const QString path = scratch() + "/" + title + ".pdf";
    const QByteArray pdf = readFile(path);
    const QRegularExpressionMatch box
        = QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])"))
              .match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    // 600 CSS pixels are 450 points.
    EXPECT_GE(box.captured(1).toDouble(), 400);

    const std::optional<QString> text = firstPdfPageText(path);
    if (!text)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the title's line is not checked";
    EXPECT_TRUE(text->contains(title)) << text->left(400).toStdString();
}

// The web engine takes a page's text as an address of at most 2 MB; a larger page is exported
// whole all the same.
TEST_F(FormatsTest, PdfOfAPageOverTwoMegabytesIsWritten)
{
    QString html = QStringLiteral("<html><body><p>Report of every recipe</p><!--");
    html += QString(2'200'000, u'x');
    html += QStringLiteral("--><p>Last line of the report</p></body></html>");
    const QString path = scratch() + QStringLiteral("/large.pdf");
    ASSERT_TRUE(BRWPDFExporter::printToPdf(html, path));
    const std::optional<QString> text = firstPdfPageText(path);
    if (!text)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the page's text is not checked";
    EXPECT_TRUE(text->contains(QStringLiteral("Last line of the report"))) << text->left(400).toStdString();
}
