// SPDX-License-Identifier: GPL-3.0-or-later
// The brew-day instructions page: template choice, lists by addition time, lots and salts.
#include "RenderingFixtures.h"

#include "calculations/DecimalPlaces.h"
#include "platform/UserDefaults.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"
#include "rendering/BrewDayInstructions.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace RenderingFixtures;

namespace
{

QString esc(const QString &text)
{
    return BRWHTML::escape(text);
}

Value batchWith(const char *mashType, const char *sparge)
{
    Value batch = paleAleBatch();
    batch["ModifiedRecipe"].set(QStringLiteral("MashType"), mashType);
    batch.set(QStringLiteral("SpargeMethod"), sparge);
    return batch;
}

class Instructions : public testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults::standard().resetForTesting();
        registerBrewingDefaults();
    }
    void TearDown() override { UserDefaults::standard().resetForTesting(); }
};

} // namespace

TEST_F(Instructions, FullPageIsFilledAndLeavesTheBatchAlone)
{
    const Value batch = paleAleBatch();
    const Value before = batch.duplicate();
    const QString page = BrewDayInstructions::renderToHTMLBatchInstructions(batch);
    EXPECT_EQ(batch, before);
    EXPECT_EQ(leftoverMarkers(page), QStringList());
    EXPECT_FALSE(showsNotANumber(page));
    for (const char *text :
        { "<h1>Tom &amp; Jerry&#39;s &lt;Best&gt; Bitter</h1>", "Dough in the following fermentable",
            "of Pale Malt (2 Row) UK", "of Crystal &amp; Caramel &lt;60L&gt;", "&quot;sack a&quot;",
            "first wort hops", "(60 Min From End)", "(10 Min From End)", "At &#39;turn off&#39;",
            "Dry hop with the following hops.", "of London Ale &lt;1028&gt; - Pitch at 18 °C", "of gypsum.",
            "of calcium chloride.", "adjust if necessary with lactic acid", "Raise the temperature to",
            "mash out.", "Run off to collect a total of", "Carbonate to", "of sugar.", "lagered for 4 weeks",
            "Also add the following during the mash" })
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(page.contains(QStringLiteral("of baking soda."))); // 0.000001 g is not listed
    EXPECT_FALSE(page.contains(QStringLiteral("&quot;dust&quot;"))); // 0.005 g drawn is not listed
}

TEST_F(Instructions, TemplateFollowsMashTypeAndSpargeMethod)
{
    struct Case {
        const char *mashType;
        const char *sparge;
        const char *mark; // a sentence only that template holds
    } cases[] = {
        { "Full Mash", "Fly Sparge", "Sparge the grains and top up" },
        { "Full Mash", "Batch Sparge", "Run off to collect a total of" },
        { "Full Mash", "Brew in a Bag/No Sparge", "Remove grains to leave" },
        { "Extract", "Fly Sparge", "of water for the boil." },
        { "Extract with Steeped Grains", "Batch Sparge", "Steep the following ingredients" },
        { "Extract with Mini-mash", "Batch Sparge", "Take out the the grains and rinse" },
    };
    for (const Case &c : cases) {
        const QString page
            = BrewDayInstructions::renderToHTMLBatchInstructions(batchWith(c.mashType, c.sparge));
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.mark))) << c.mashType << " / " << c.sparge;
        EXPECT_EQ(leftoverMarkers(page), QStringList()) << c.mashType;
        EXPECT_FALSE(showsNotANumber(page)) << c.mashType;
    }
    EXPECT_FALSE(BrewDayInstructions::renderToHTMLBatchInstructions(batchWith("Full Mash", "Fly Sparge"))
                     .contains(QStringLiteral("Run off to collect")));
    EXPECT_EQ(BrewDayInstructions::renderToHTMLBatchInstructions(batchWith("Partial Mash", "Fly Sparge")),
        QString());
    EXPECT_EQ(BrewDayInstructions::renderToHTMLBatchInstructions(batchWith("", "Fly Sparge")), QString());
    EXPECT_EQ(BrewDayInstructions::renderToHTMLBatchInstructions(Value()), QString());
    EXPECT_EQ(BrewDayInstructions::renderToHTMLBatchInstructions(
                  Value::dictionary({ { "SpargeMethod", "Fly Sparge" } })),
        QString());
}

TEST_F(Instructions, GeneralListWithLotsAndSeparators)
{
    Value fermentables = Value::array();
    Value lots = Value::array({ Value::dictionary({ { "Amount", "500.000000" }, { "BatchName", "Sack <A>" },
                                    { "DeliveredOn", Value::date(0) } }),
        Value::dictionary(
            { { "Amount", "0.010000" }, { "BatchName", "Exact" }, { "DeliveredOn", Value::date(0) } }) });
    fermentables.append(Value::dictionary({ { "Ingredient", "Malt" }, { "Amount", "500.000000" },
        { "When", "Start Of Boil" }, { "Batches", lots } }));
    fermentables.append(Value::dictionary(
        { { "Ingredient", "Sugar" }, { "Amount", "100.000000" }, { "When", "Start Of Boil" } }));
    fermentables.append(Value::dictionary(
        { { "Ingredient", "Other" }, { "Amount", "1.000000" }, { "When", "In Mash/Steeped" } }));
    const Value recipe = Value::dictionary({ { "FermentableIngredients", fermentables } });

    BRWTemplateValues values;
    BrewDayInstructions::processAdditionFromRecipe(recipe, QStringLiteral("Start Of Boil"),
        QStringLiteral("FermentableIngredients"), QStringLiteral("List"), values,
        QStringLiteral("Title & more"));
    const QString malt = esc(BRWPageText::weight(Value("500.000000")));
    const QString expected = QStringLiteral(
        "<p>Title &amp; more</p>\n<ul>\n<li>%1 of Malt</li>\n"
        "&nbsp;&nbsp;&nbsp;&nbsp;%1 of &quot;sack &lt;a&gt;&quot; added to inventory %2<br>\n"
        "&nbsp;<br><li>%3 of Sugar</li>\n</ul>\n")
                                 .arg(malt, esc(BRWPageText::date(Value::date(0))),
                                     esc(BRWPageText::weight(Value("100.000000"))));
    EXPECT_EQ(values.entry(QStringLiteral("List")), expected);

    BrewDayInstructions::processAdditionFromRecipe(recipe, QStringLiteral("End Of Boil"),
        QStringLiteral("FermentableIngredients"), QStringLiteral("Empty"), values, QString());
    EXPECT_EQ(values.entry(QStringLiteral("Empty")), QString());
    EXPECT_TRUE(values.contains(QStringLiteral("Empty")));
}

TEST_F(Instructions, HopListsAndBoilTimings)
{
    Value hops = Value::array();
    hops.append(
        Value::dictionary({ { "Variety", "Saaz" }, { "Amount", "30.000000" }, { "When", "60 Min From End" },
            { "Batches",
                Value::array({ Value::dictionary({ { "Amount", "30.000000" }, { "BatchName", "B1" },
                    { "Alpha", "3.500000" }, { "DeliveredOn", Value::date(0) } }) }) } }));
    hops.append(
        Value::dictionary({ { "Variety", "Odd" }, { "Amount", "5.000000" }, { "When", "Whenever" } }));
    hops.append(
        Value::dictionary({ { "Variety", "Late" }, { "Amount", "5.000000" }, { "When", "Dry-Hopped" } }));
    Value batch = paleAleBatch();
    batch["ModifiedRecipe"].set(QStringLiteral("HopIngredients"), hops);
    const QString page = BrewDayInstructions::renderToHTMLBatchInstructions(batch);
    EXPECT_TRUE(page.contains(QStringLiteral("of Saaz (60 Min From End)</li>\n&nbsp;&nbsp;&nbsp;&nbsp;")));
    EXPECT_TRUE(page.contains(QStringLiteral("of &quot;b1&quot; (alpha %1) added to inventory")
                                  .arg(esc(BRWPageText::percent(Value("3.500000"))))));
    EXPECT_TRUE(page.contains(QStringLiteral("of Odd (In Mash)</li>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Dry hop with the following hops.</p>\n<ul>\n<li>")));
    EXPECT_FALSE(page.contains(QStringLiteral("first wort hops")));
}

TEST_F(Instructions, YeastsSaltsAndPH)
{
    Value batch = paleAleBatch();
    Value recipe = batch["ModifiedRecipe"];
    recipe.set(QStringLiteral("Acid"), "Unadjusted");
    for (const char *salt : { "CaSO4InGrammes", "CaCl2InGrammes", "NaHCO3InGrammes" })
        recipe.set(QString::fromLatin1(salt), "0.000000");
    const QString page = BrewDayInstructions::renderToHTMLBatchInstructions(batch);
    EXPECT_TRUE(page.contains(
        QStringLiteral("<p>Mash pH should be %1.</p>").arg(BRWPageText::localizedValue(Value("5.35"), 1))));
    EXPECT_FALSE(page.contains(QStringLiteral("Add the following salts.")));
    // Every yeast but the last ends with the separator; slurry shows its volume.
    EXPECT_TRUE(page.contains(
        QStringLiteral("<li>2 packs of London Ale &lt;1028&gt; - Pitch at 18 °C</li>\n&nbsp;<br>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<li>%1 of House Slurry</li>\n</ul>\n")
                                  .arg(esc(BRWPageText::volume(Value("150.000000"))))));
}

TEST_F(Instructions, CostAndGravitiesInTheSummary)
{
    // The cost (2345 hundredths) in the currency of the user's locale.
    const struct {
        const char *locale;
        const char *cost;
    } cases[] = { { "en_US", "$23.45" }, { "en_GB", "£23.45" }, { "de_DE", "23,45\u00A0€" } };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DecimalPlaces::createFormatter();
        const QString page = BrewDayInstructions::renderToHTMLBatchInstructions(paleAleBatch());
        EXPECT_TRUE(page.contains(esc(QString::fromUtf8(c.cost)))) << c.locale;
        EXPECT_TRUE(page.contains(QStringLiteral(" Brix)"))) << c.locale;
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    DecimalPlaces::createFormatter();
}

TEST_F(Instructions, NothingToMeasureShowsDashesNotNaN)
{
    // No grain, no volumes, no schedule: strike temperature and the rest have no finite value.
    for (const char *mashType :
        { "Full Mash", "Extract with Mini-mash", "Extract", "Extract with Steeped Grains" }) {
        const Value batch = Value::dictionary(
            { { "ModifiedRecipe",
                  Value::dictionary({ { "MashType", mashType }, { "Carbonation", "Primed With Honey" },
                      { "CarbonationVolumes", "2.5" }, { "FermentationTemperature", "-273.15" } }) },
                { "SpargeMethod", "Batch Sparge" } });
        const QString page = BrewDayInstructions::renderToHTMLBatchInstructions(batch);
        ASSERT_FALSE(page.isEmpty()) << mashType;
        EXPECT_EQ(leftoverMarkers(page), QStringList()) << mashType;
        EXPECT_FALSE(showsNotANumber(page)) << mashType;
    }
    const Value fullMash
        = Value::dictionary({ { "ModifiedRecipe", Value::dictionary({ { "MashType", "Full Mash" } }) },
            { "SpargeMethod", "Fly Sparge" } });
    EXPECT_TRUE(
        BrewDayInstructions::renderToHTMLBatchInstructions(fullMash).contains(QStringLiteral("to –.")));
}
