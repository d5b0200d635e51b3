// SPDX-License-Identifier: GPL-3.0-or-later
// The ingredient and mash-step rows of the recipe page.
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWRecipeRows.h"
#include "rendering/BRWTemplateValues.h"

#include <gtest/gtest.h>

using Rows = BRWRecipeRows;

// Checks how stored recipe entries become the texts shown in the recipe page's rows, from single
// words through single rows to whole lists. Stored words are looked up in the list for their
// field, and quantities are formatted according to the kind of ingredient. The boolean passed to
// the row functions chooses plain text when true and escaped HTML when false, and the last test
// fills both forms from one recipe to show that the recipe itself stays unchanged.
TEST(Rows, StoredWordsAreTranslatedByList)
{
    // Known words come back as they are, and others become the default of the list asked for.
    // "Dry-Hopped" is thus unknown as a time for fermentables and gives "In Mash/Steeped", an
    // empty form gives "Loose Whole Hops", and "Partial Mash" gives "Full Mash".
    struct Case {
        const char *word;
        Rows::WordList list;
        const char *shown;
    } cases[] = {
        { "End Of Boil", Rows::WordList::FermentableWhen, "End Of Boil" },
        { "Dry-Hopped", Rows::WordList::FermentableWhen, "In Mash/Steeped" },
        { "60 Min From End", Rows::WordList::HopWhen, "60 Min From End" },
        { "Loose Pellet Hops", Rows::WordList::HopForm, "Loose Pellet Hops" },
        { "", Rows::WordList::HopForm, "Loose Whole Hops" },
        { "In Dispense Vessel", Rows::WordList::OtherWhen, "In Dispense Vessel" },
        { "Partial Mash", Rows::WordList::MashType, "Full Mash" },
        { "Raise to and Mash out at", Rows::WordList::StepType, "Raise to and Mash out at" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Rows::translate(QString::fromLatin1(c.word), c.list), QString::fromLatin1(c.shown))
            << c.word;
}

TEST(Rows, EachKindConvertsItsQuantities)
{
    const Value fermentable
        = Value::dictionary({ { "Ingredient", "Malt & <Co>" }, { "Amount", "4500.000000" },
            { "When", "Start Of Boil" }, { "MCUForAddition", "3.456" }, { "Percentage", "12.25" } });
    Value row = Rows::fermentableRow(fermentable, false);
    EXPECT_EQ(row["Ingredient"].toString(), QStringLiteral("Malt &amp; &lt;Co&gt;"));
    EXPECT_EQ(row["Amount"].toString(), BRWHTML::escape(BRWPageText::weight(Value("4500.000000"))));
    EXPECT_EQ(row["When"].toString(), QStringLiteral("Start Of Boil"));
    EXPECT_EQ(row["MCUForAddition"].toString(), BRWPageText::localizedValue(Value("3.456"), 1));
    // 12.25 has an exact binary value, so it lies precisely between two results, and the row must
    // show 12.2, not 12.3.
    EXPECT_EQ(row["Percentage"].toString(), QStringLiteral("12.2 %"));
    // The same entry as plain text keeps its ampersand and angle brackets; escaping there would
    // put entities into the text.
    EXPECT_EQ(
        Rows::fermentableRow(fermentable, true)["Ingredient"].toString(), QStringLiteral("Malt & <Co>"));

    // The time is unknown and the form is missing, so both must come out as the defaults for hops.
    const Value hop = Value::dictionary({ { "Variety", "Saaz" }, { "Amount", "28.349523" },
        { "When", "Nonsense" }, { "Alpha", "3.5" }, { "IBUForAddition", "12.34" } });
    row = Rows::hopRow(hop, true);
    EXPECT_EQ(row["When"].toString(), QStringLiteral("In Mash"));
    EXPECT_EQ(row["Form"].toString(), QStringLiteral("Loose Whole Hops"));
    // No escaping around the expected value, unlike the fermentable's above, since this row was
    // made as plain text.
    EXPECT_EQ(row["Amount"].toString(), BRWPageText::hopWeight(Value("28.349523")));
    EXPECT_EQ(row["Alpha"].toString(), BRWPageText::percent(Value("3.5")));
    EXPECT_EQ(row["IBUForAddition"].toString(), BRWPageText::localizedValue(Value("12.34"), 1));

    const Value other
        = Value::dictionary({ { "Ingredient", "Gypsum" }, { "Amount", "5.000000" }, { "When", "In Boil" } });
    row = Rows::otherRow(other, true);
    EXPECT_EQ(row["When"].toString(), QStringLiteral("In Boil"));
    EXPECT_EQ(row["Amount"].toString(), BRWPageText::weight(Value("5.000000")));

    const Value step = Value::dictionary(
        { { "StepType", "Rest at" }, { "Temperature", "66.000000" }, { "Duration", "60.000000" } });
    // The label is handed in by the caller and comes back unchanged as "StepText", while the
    // duration loses its decimals.
    row = Rows::stepRow(step, QStringLiteral("Step:"), true);
    EXPECT_EQ(row["StepType"].toString(), QStringLiteral("Rest at"));
    EXPECT_EQ(row["Temperature"].toString(), BRWPageText::temperature(Value("66.000000")));
    EXPECT_EQ(row["Duration"].toString(), QStringLiteral("60"));
    EXPECT_EQ(row["StepText"].toString(), QStringLiteral("Step:"));
}

TEST(Rows, YeastAmountsArePacksOrVolume)
{
    struct Case {
        const char *amount;
        const char *type;
        QString shown;
    };
    // Packs are cut to a whole number and the word follows that number: 1.5 becomes 1 and reads "1
    // pack", whereas 0 takes the plural. Slurry is shown as a volume instead.
    const Case cases[] = {
        { "1.000000", "Commercial Pack", QStringLiteral("1 pack") },
        { "2.000000", "Commercial Pack", QStringLiteral("2 packs") },
        { "0.000000", "Commercial Pack", QStringLiteral("0 packs") },
        { "1.500000", "Commercial Pack", QStringLiteral("1 pack") },
        { "150.000000", "Slurry", BRWPageText::volume(Value("150.000000")) },
    };
    for (const Case &c : cases) {
        const Value yeast
            = Value::dictionary({ { "Name", "Y" }, { "Amount", c.amount }, { "YeastAmountType", c.type } });
        EXPECT_EQ(Rows::yeastRow(yeast, true)["Amount"].toString(), c.shown) << c.amount << c.type;
    }
}

TEST(Rows, ListsJoinRowsAndLeaveTheRecipeAlone)
{
    Value hops = Value::array();
    hops.append(
        Value::dictionary({ { "Variety", "A" }, { "Amount", "10.000000" }, { "When", "At turn off" } }));
    hops.append(
        Value::dictionary({ { "Variety", "B" }, { "Amount", "20.000000" }, { "When", "Dry-Hopped" } }));
    const Value recipe = Value::dictionary({ { "HopIngredients", hops }, { "MashType", "Extract" } });
    // Taken before any rows are made, so that the final comparison notices a conversion that
    // writes into the recipe's own lists.
    const Value before = recipe.duplicate();

    BRWTemplateValues web(BRWTemplateValues::Form::HTML);
    Rows::fillRowLists(recipe, false, QStringLiteral("Step:"), web);
    BRWTemplateValues clip(BRWTemplateValues::Form::PlainText);
    Rows::fillRowLists(recipe, true, QStringLiteral("Step:"), clip);

    EXPECT_EQ(web.entry(QStringLiteral("HopItems")).count(QStringLiteral("<tr>")), 2);
    // Two newlines for two rows: every plain-text row brings its own, not just a separator between
    // them.
    EXPECT_EQ(clip.entry(QStringLiteral("HopItems")).count(u'\n'), 2);
    // The recipe has none of these lists, and each must yield an empty text in both forms, not an
    // error or a stray row.
    for (const char *key : { "FermentableItems", "OtherItems", "YeastItems", "ScheduleSteps" }) {
        EXPECT_EQ(web.entry(QString::fromLatin1(key)), QString()) << key;
        EXPECT_EQ(clip.entry(QString::fromLatin1(key)), QString()) << key;
    }
    // "Extract" is a word the mash type list knows, so it is kept and does not fall back to "Full
    // Mash".
    EXPECT_EQ(web.entry(QStringLiteral("MashType")), QStringLiteral("Extract"));
    EXPECT_EQ(recipe, before);
}
