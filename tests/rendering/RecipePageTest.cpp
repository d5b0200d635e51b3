// SPDX-License-Identifier: GPL-3.0-or-later
// Recipe and batch pages in their web and clipboard forms.
#include "RenderingFixtures.h"

#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/BrewDayInstructions.h"
#include "rendering/RecipePages.h"
#include "store/BRWStyles.h"
#include "store/BRWWaters.h"

#include <gtest/gtest.h>

using namespace RenderingFixtures;

namespace
{

class RecipePage : public testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults::standard().resetForTesting();
        registerBrewingDefaults();
    }
    void TearDown() override { UserDefaults::standard().resetForTesting(); }
};

QString esc(const QString &text)
{
    return BRWHTML::escape(text);
}

// A figure on an HTML page: its spaces do not break, so a narrow column never parts a number from
// its unit.
QString figure(const QString &text)
{
    return esc(text).replace(u' ', QStringLiteral("&nbsp;"));
}

} // namespace

TEST_F(RecipePage, WebPageFillsEverySectionSafely)
{
    Value recipe = paleAleRecipe();
    const QString page = RecipePages::renderRecipeToHTMLForWeb(recipe);
    EXPECT_EQ(leftoverMarkers(page), QStringList());
    EXPECT_FALSE(showsNotANumber(page));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>Tom &amp; Jerry&#39;s &lt;Best&gt; Bitter</h1>")));
    for (const char *text : { "Pale Malt (2 Row) UK", "Crystal &amp; Caramel &lt;60L&gt;",
             "East Kent Goldings", "Irish Moss", "London Ale &lt;1028&gt;", "Single Infusion, Medium Body",
             "Raise by infusion to", "Recipe Overview", "Mash Schedule", "Unknown Target Water",
             "BU:GU ratio:", "<td>End Of Boil</td>", "<td>Loose Pellet Hops</td>" })
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    // Notes keep their line breaks; their markup and markers are only text.
    EXPECT_TRUE(
        page.contains(QStringLiteral("First line&nbsp;<br>Second line with &lt;b&gt;tags&lt;/b&gt; &amp; "
                                     "&lt;*KEYNAME=RecipeTitle&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("background-color: #")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
}

TEST_F(RecipePage, RendersTheCallersRecipeRecalculatedAndSorted)
{
    Value recipe = paleAleRecipe();
    Value fermentables = recipe["FermentableIngredients"];
    const Value late = fermentables[2];
    fermentables.removeAt(2);
    fermentables.insert(0, late); // "End Of Boil" first
    RecipePages::renderRecipeToHTMLForWeb(recipe);
    EXPECT_EQ(recipe["FermentableIngredients"][0]["When"].toString(), QStringLiteral("In Mash/Steeped"));
    EXPECT_EQ(recipe["FermentableIngredients"][2]["When"].toString(), QStringLiteral("End Of Boil"));
    // The rows are made from copies: the additions keep their stored texts.
    EXPECT_EQ(recipe["FermentableIngredients"][2]["Amount"].toString(), QStringLiteral("200.000000"));
    EXPECT_EQ(recipe["HopIngredients"][1]["Form"].toString(), QStringLiteral("Loose Pellet Hops"));
}

TEST_F(RecipePage, ClipboardIsPlainTextWithTheSameValues)
{
    Value recipe = paleAleRecipe();
    const QString text = RecipePages::renderRecipeToStringForClipboard(recipe);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tom & Jerry's <Best> Bitter\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Crystal & Caramel <60L>")));
    EXPECT_TRUE(text.contains(QStringLiteral("Step: Raise by infusion to")));
    // The recipe's own notes stay as written, markers included and unexpanded.
    EXPECT_TRUE(
        text.contains(QStringLiteral("First line\nSecond line with <b>tags</b> & <*KEYNAME=RecipeTitle>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<td>")));
    EXPECT_FALSE(text.contains(QStringLiteral("&amp;")));
    EXPECT_FALSE(showsNotANumber(text));
}

TEST_F(RecipePage, BatchPageShowsTargetsAndMeasurements)
{
    Value batch = paleAleBatch();
    const QString page = RecipePages::renderBatchToHTMLForWeb(batch);
    EXPECT_EQ(leftoverMarkers(page), QStringList());
    EXPECT_FALSE(showsNotANumber(page));
    EXPECT_TRUE(
        page.contains(QStringLiteral("<h1>Batch 3 of Tom &amp; Jerry&#39;s &lt;Best&gt; Bitter</h1>")));
    // An unmeasured gravity has no record; a measured one shows in the user's units.
    EXPECT_TRUE(page.contains(QStringLiteral("-No&nbsp;Record-")));
    EXPECT_TRUE(page.contains(figure(BRWPageText::gravity(batch["Actuals"]["OG"]))));
    EXPECT_TRUE(page.contains(QStringLiteral("Date Brewed:")));
    EXPECT_TRUE(page.contains(figure(BRWPageText::date(batch["DateBrewed"]))));
    EXPECT_TRUE(page.contains(QStringLiteral("Brewed with a friend.&nbsp;<br>Mash was a bit thick.")));
    EXPECT_TRUE(page.contains(QStringLiteral("Biscuit &amp; &lt;marmalade&gt;.")));

    const Value fresh = paleAleBatch();
    const QString clipboard = RecipePages::renderItemToHTML(fresh, RecipePages::BatchClipboard);
    EXPECT_TRUE(clipboard.startsWith(QStringLiteral("Batch 3 of Tom & Jerry's <Best> Bitter\n")));
    EXPECT_TRUE(clipboard.contains(QStringLiteral("Brewed with a friend.\nMash was a bit thick.")));
}

TEST_F(RecipePage, EmptyRecipeHasEmptyListsAndNoNumbersThatCannotBe)
{
    // No ingredients, no steps and every volume zero: nothing to divide by.
    const Value recipe = Value::dictionary({ { "RecipeTitle", "Nothing Yet" }, { "MashType", "Full Mash" } });
    const QString page = RecipePages::renderItemToHTML(recipe, RecipePages::RecipeClipboard);
    EXPECT_EQ(leftoverMarkers(page), QStringList());
    EXPECT_FALSE(showsNotANumber(page));
    EXPECT_TRUE(page.contains(QStringLiteral("Fermentables\n\nHops\n\nOther Ingredients\n\nYeasts\n\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("Ca –, Mg –, Na –")));
    EXPECT_TRUE(page.contains(QStringLiteral("BU:GU ratio: -")));
}

TEST_F(RecipePage, WaterWithoutBaseProfileCountsOnlySalts)
{
    Value recipe = paleAleRecipe();
    for (const char *salt : { "CaSO4", "CaCl2", "MgSO4", "NaCl", "NaHCO3", "CaCO3" })
        recipe.set(QString::fromLatin1(salt), "0.0");
    const QString text = RecipePages::renderRecipeToStringForClipboard(recipe);
    EXPECT_TRUE(text.contains(QStringLiteral("Ca 0, Mg 0, Na 0, SO4 0, Cl 0, HCO3 0 (ppm)")));

    recipe.set(QStringLiteral("CaSO4"), "0.000100"); // 100 mg/l of gypsum
    const QString gypsum = RecipePages::renderRecipeToStringForClipboard(recipe);
    EXPECT_TRUE(gypsum.contains(QStringLiteral("Ca 23, Mg 0, Na 0, SO4 56,"))) << gypsum.toStdString();
}

TEST_F(RecipePage, UnitAndFormulaNamesFollowThePreferences)
{
    UserDefaults::standard().set(QStringLiteral("GravityUnits"), 1);
    UserDefaults::standard().set(QStringLiteral("ColorUnit"), 1);
    UserDefaults::standard().set(QStringLiteral("HopFormula"), 2);
    UserDefaults::standard().set(QStringLiteral("BeerColorFormula"), 1);
    Value recipe = paleAleRecipe();
    const QString text = RecipePages::renderRecipeToStringForClipboard(recipe);
    EXPECT_TRUE(text.contains(QStringLiteral("Selected Style and Target Specs (Plato, EBC)")));
    EXPECT_TRUE(text.contains(QStringLiteral("(using Rager)")));
    EXPECT_TRUE(text.contains(QStringLiteral("(using Daniels)")));
}

TEST_F(RecipePage, BitternessRatio)
{
    Value recipe = paleAleRecipe();
    const QString text = RecipePages::renderRecipeToStringForClipboard(recipe);
    // The figure comes from the recipe as recalculated by the page.
    const float ibu = recipe["ExpectedIBU"].floatValue();
    const float og = recipe["ExpectedOriginalGravity"].floatValue();
    const QString expected = og > 1.001f && ibu >= 0.05f
        ? BRWPageText::localizedFloat(ibu / ((og - 1.0f) * 1000.0f), 2)
        : QStringLiteral("-");
    EXPECT_TRUE(text.contains(QStringLiteral("BU:GU ratio: ") + expected + u'\n')) << expected.toStdString();
}

TEST_F(RecipePage, UnknownTypeGivesNothing)
{
    Value recipe = paleAleRecipe();
    EXPECT_EQ(RecipePages::renderItemToHTML(recipe, 4), QString());
    EXPECT_EQ(RecipePages::renderItemToHTML(Value(), RecipePages::RecipeWeb), QString());
}

TEST_F(RecipePage, StyleRangesComeFromTheChosenStyleOrThePlaceholder)
{
    Value recipe = paleAleRecipe();
    const Value style = BRWStyles::sharedInstance().styleWithUUID(recipe["StyleUUID"].toString(), 1);
    ASSERT_TRUE(style.isDictionary());
    QString text = RecipePages::renderRecipeToStringForClipboard(recipe);
    EXPECT_TRUE(
        text.contains(QStringLiteral("OG %1 – %2\n")
                          .arg(BRWPageText::gravity(style["MinOG"]), BRWPageText::gravity(style["MaxOG"]))));
    EXPECT_TRUE(text.contains(
        QStringLiteral("IBU %1 – %2\n").arg(style["MinIBU"].toString(), style["MaxIBU"].toString())));
    // The style's number and its name.
    EXPECT_TRUE(
        text.contains(u'\n' + style["Category"].toString() + u' ' + style["Name"].toString() + u'\n'));

    recipe.set(QStringLiteral("StyleGuidelinesSource"), "0.000000"); // the style is not in the other set
    const Value placeholder = BRWStyles::noChosenStyle();
    text = RecipePages::renderRecipeToStringForClipboard(recipe);
    EXPECT_TRUE(text.contains(
        QStringLiteral("OG %1 – %2\n")
            .arg(BRWPageText::gravity(placeholder["MinOG"]), BRWPageText::gravity(placeholder["MaxOG"]))));

    // The page names no style and leaves out the ranges it would aim at; with the style, it shows them.
    const QString ranges = QStringLiteral(">\n  <h2>Selected Style and Target Specs</h2>");
    QString page = RecipePages::renderRecipeToHTMLForWeb(recipe);
    EXPECT_TRUE(page.contains(QStringLiteral("No Style Chosen")));
    EXPECT_TRUE(page.contains(QStringLiteral("<section hidden") + ranges)) << page.toStdString();
    recipe.set(QStringLiteral("StyleGuidelinesSource"), "1.000000");
    page = RecipePages::renderRecipeToHTMLForWeb(recipe);
    EXPECT_TRUE(page.contains(QStringLiteral("<section") + ranges));
    EXPECT_FALSE(page.contains(QStringLiteral("<section hidden") + ranges));
}

TEST_F(RecipePage, StyleRowsVolumesAndEmptyTablesReadAsTheyShould)
{
    // Every style row of the batch page names what it holds: a minimum and a maximum, never a
    // range under the caption "Minimum".
    Value batch = paleAleBatch();
    const Value style
        = BRWStyles::sharedInstance().styleWithUUID(batch["ModifiedRecipe"]["StyleUUID"].toString(), 1);
    ASSERT_TRUE(style.isDictionary());
    const QString batchPage = RecipePages::renderBatchToHTMLForWeb(batch);
    EXPECT_TRUE(batchPage.contains(
        QStringLiteral("<dt>Minimum OG:</dt><dd>%1</dd>").arg(figure(BRWPageText::gravity(style["MinOG"])))));
    EXPECT_TRUE(batchPage.contains(
        QStringLiteral("<dt>Maximum OG:</dt><dd>%1</dd>").arg(figure(BRWPageText::gravity(style["MaxOG"])))));
    EXPECT_FALSE(batchPage.contains(QStringLiteral("%1 – %2").arg(
        figure(BRWPageText::gravity(style["MinOG"])), figure(BRWPageText::gravity(style["MaxOG"])))));
    EXPECT_TRUE(batchPage.contains(esc(style["Category"].toString() + u' ' + style["Name"].toString())));

    // The water added reads in the unit of the volumes around it: 1892.705 ml beside 5 US
    // gallons (18927.05 ml) is 0.50 US gals, not 2.0 qts.
    UserDefaults::standard().set(QStringLiteral("Units"), Value(0));
    Value recipe = paleAleRecipe();
    recipe.set(QStringLiteral("VolumeAtPitching"), "18927.050000");
    recipe.set(QStringLiteral("VolumeWaterAdded"), "1892.705000");
    recipe.set(QStringLiteral("VolumeToFermenter"), "17034.345000");
    const QString page = RecipePages::renderRecipeToHTMLForWeb(recipe);
    EXPECT_TRUE(
        page.contains(QStringLiteral("<dt>Water Added To Fermenter:</dt><dd>0.50&nbsp;US&nbsp;gals</dd>")))
        << page.toStdString();
    UserDefaults::standard().set(QStringLiteral("Units"), Value(2));
    EXPECT_TRUE(
        RecipePages::renderRecipeToHTMLForWeb(recipe).contains(QStringLiteral("<dd>1.89&nbsp;l</dd>")));

    // A table without rows shows no header; one with rows does.
    const Value empty = Value::dictionary({ { "RecipeTitle", "Nothing Yet" }, { "MashType", "Full Mash" } });
    const QString emptyPage = RecipePages::renderItemToHTML(empty, RecipePages::RecipeWeb);
    EXPECT_EQ(emptyPage.count(QStringLiteral("<table hidden>")), 5);
    EXPECT_EQ(page.count(QStringLiteral("<table hidden>")), 0);
}

TEST_F(RecipePage, WaterProfilesFromTheLibrary)
{
    Value base = BRWWaters::sharedInstance().createItem();
    base.set(QStringLiteral("Name"), "Soft & <Local>");
    base.set(QStringLiteral("Calcium"), "50.000000");
    BRWWaters::sharedInstance().updateItem(base);

    Value recipe = paleAleRecipe();
    for (const char *salt : { "CaSO4", "CaCl2", "MgSO4", "NaCl", "NaHCO3", "CaCO3" })
        recipe.set(QString::fromLatin1(salt), "0.0");
    recipe.set(QStringLiteral("BaseWaterProfileUsedUUID"), base["UUID"]);
    recipe.set(QStringLiteral("TargetWaterProfileUsedUUID"), base["UUID"]);
    const QString page = RecipePages::renderRecipeToHTMLForWeb(recipe);
    // (22 l x (28 / 24) x 50 + 1 l x 50) / 23 l: the boil concentrates what goes to the fermenter.
    const float ca = (22000.0f * ((28000.0f / 24000.0f) * 50.0f) + 1000.0f * 50.0f) / 23000.0f;
    EXPECT_TRUE(page.contains(QStringLiteral("<dd>%1</dd>").arg(NumberText::fixed(ca, 0))));
    EXPECT_TRUE(page.contains(QStringLiteral("<dd>Soft &amp; &lt;Local&gt;</dd>")));

    Value batch = paleAleBatch();
    batch["ModifiedRecipe"].set(QStringLiteral("TargetWaterProfileUsedUUID"), base["UUID"]);
    EXPECT_TRUE(BrewDayInstructions::renderToHTMLBatchInstructions(batch).contains(
        QStringLiteral("<p>Adjust water profile to match that of Soft &amp; &lt;Local&gt;.</p>")));

    base.set(QStringLiteral("Name"), " No Water Profile Chosen");
    BRWWaters::sharedInstance().updateItem(base);
    EXPECT_FALSE(BrewDayInstructions::renderToHTMLBatchInstructions(batch).contains(
        QStringLiteral("Adjust water profile")));
}
