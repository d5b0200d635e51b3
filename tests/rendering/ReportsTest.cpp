// SPDX-License-Identifier: GPL-3.0-or-later
// The suggest-a-beer report page and the inventory pages.
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/InventoryPages.h"
#include "rendering/SuggestABeerReport.h"

#include <gtest/gtest.h>

namespace
{

// Compares the suggest-a-beer page and the inventory pages with the exact HTML expected of them.
// Recipe entries become list items, which are grouped into four lists by how many ingredients are
// lacking, from none to three, and then rendered as one page; the inventory tests pass a list of
// stock and a kind name directly. Expected weights, dates and percentages mostly come from the
// same formatting and escaping functions as the page code, so the tests check where and how a
// figure appears and leave its formatting to others.
Value missing(const char *name, const char *type, const char *amount)
{
    return Value::dictionary({ { "Ingredient", name }, { "IngredientType", type }, { "Amount", amount } });
}

// The key "Ingredient" holds the list of lacking ingredients here, but a plain name inside each of
// them. With no ingredients the list is present and empty.
Value entry(const char *title, std::initializer_list<Value> ingredients)
{
    Value list = Value::array();
    for (const Value &i : ingredients)
        list.append(i);
    return Value::dictionary({ { "RecipeTitle", title }, { "Ingredient", list } });
}

// The page of the four lists' items as a run gives them.
QString pageOf(const QStringList (&lists)[4])
{
    // The views own no text: they point into the strings of the caller's lists, which must stay
    // alive and unchanged until the page has been rendered.
    QList<QStringView> items[4];
    for (size_t n = 0; n < 4; ++n)
        items[n] = QList<QStringView>(lists[n].begin(), lists[n].end());
    return SuggestABeerReport::renderToHTMLSuggestABeerItems(items);
}

} // namespace

TEST(SuggestABeerPage, EmptyBucketsSayNoRecipes)
{
    const QString none = QStringLiteral("<ul><li>No Recipes</li></ul>\n");
    // All four lists are empty here, so the placeholder must show once under each caption.
    const QString page = pageOf({});
    EXPECT_EQ(page.count(none), 4);
    EXPECT_FALSE(page.contains(QStringLiteral("<*KEYNAME=")));
    EXPECT_TRUE(page.contains(QStringLiteral("Ready to Go")));
    // The apostrophe appears on the page as an entity, so the expected text has to spell it that
    // way.
    EXPECT_TRUE(page.contains(QStringLiteral("You&#39;re short of three ingredients")));

    // One empty list among full ones says so in its place, between its caption and the next.
    const QString shortOfTwo = pageOf({ { QStringLiteral("<li>A</li>") }, { QStringLiteral("<li>B</li>") },
        {}, { QStringLiteral("<li>C</li>") } });
    EXPECT_EQ(shortOfTwo.count(none), 1);
    const qsizetype two = shortOfTwo.indexOf(QStringLiteral("Two Ingredients Needed"));
    EXPECT_GT(shortOfTwo.indexOf(none), two);
    EXPECT_LT(shortOfTwo.indexOf(none), shortOfTwo.indexOf(QStringLiteral("Three Ingredients Needed")));
}

TEST(SuggestABeerPage, ListsWhatEachRecipeLacks)
{
    const SuggestABeerReport::ItemTexts texts;
    QStringList lists[4];
    // The index is the number of lacking ingredients: none here, three for the next entry and one
    // for the last. The list for two stays empty.
    lists[0] << SuggestABeerReport::suggestABeerItem(entry("Plain Pale", {}), texts);
    lists[3] << SuggestABeerReport::suggestABeerItem(
        entry("Hoppy <IPA>",
            { missing("Cascade", "Hop", "10.000000"), missing("US-05", "Yeast", "2.000000"),
                missing("Pale & Malt", "Fermentable", "1000.000000") }),
        texts);
    lists[1] << SuggestABeerReport::suggestABeerItem(
        entry("One Pack", { missing("Nottingham", "Yeast", "1.000000") }), texts);
    const QString page = pageOf(lists);
    // A recipe that lacks nothing gets its title alone, without a nested list.
    const QString plain = QStringLiteral("<ul>\n<li>Plain Pale</li></ul>\n");
    const QString onePack
        = QStringLiteral("<ul>\n<li>One Pack<ul><li>You require 1 pack of Nottingham</li></ul></li></ul>\n");
    // Each ingredient type has its own wording: hop weight for the hop, a pack count for the yeast
    // and ordinary weight for the fermentable. Title and ingredient names must be escaped. Both
    // amounts are filled in by one call, so a percent sign in the first could not be taken for a
    // placeholder.
    const QString hoppy = QStringLiteral("<ul>\n<li>Hoppy &lt;IPA&gt;<ul>"
                                         "<li>You require %1 of Cascade</li>"
                                         "<li>You require 2 packs of US-05</li>"
                                         "<li>You require %2 of Pale &amp; Malt</li>"
                                         "</ul></li></ul>\n")
                              .arg(BRWHTML::escape(BRWPageText::hopWeight(Value("10.000000"))),
                                  BRWHTML::escape(BRWPageText::weight(Value("1000.000000"))));
    // These stop the test on failure because the order checks below depend on them: a missing text
    // has index -1, which would pass as "before" any caption.
    ASSERT_TRUE(page.contains(plain));
    ASSERT_TRUE(page.contains(onePack));
    ASSERT_TRUE(page.contains(hoppy));
    // Each under its own caption, in the lists' order.
    EXPECT_LT(page.indexOf(QStringLiteral("Ready to Go")), page.indexOf(plain));
    EXPECT_LT(page.indexOf(plain), page.indexOf(QStringLiteral("One Ingredient Needed")));
    EXPECT_LT(page.indexOf(QStringLiteral("One Ingredient Needed")), page.indexOf(onePack));
    EXPECT_LT(page.indexOf(QStringLiteral("Three Ingredients Needed")), page.indexOf(hoppy));
}

// A long list goes in parts of fifty, each opening with its height in lines: 1.42 a line of text,
// 0.4 an item, 0.9 more for an item with its own list. Its items are long enough that the page is
// written in several shares at once.
TEST(SuggestABeerPage, LongListsGoInPartsWithTheirHeights)
{
    QStringList lists[4];
    QStringList &items = lists[2];
    // Three list lines in one item, its own and two nested ones, so this item is taller than the
    // rest.
    items << QStringLiteral("<li>Lacks two\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n</li>\n");
    // Adds items 1 to 119 for a total of 120, which splits into parts of 50, 50 and 20. Each
    // carries 5000 characters of filler.
    for (int n = 1; n < 120; ++n)
        items << QStringLiteral("<li>%1 %2</li>\n").arg(n).arg(QString(5000, QLatin1Char('x')));
    // Builds one expected part from the items first up to but not including end. The height is
    // passed as text so that its rounding to one decimal is checked exactly.
    const auto part = [&](const char *height, int first, int end) {
        QString text = QStringLiteral("<ul class=\"part\" style=\"contain-intrinsic-size: auto %1em\">\n")
                           .arg(QLatin1String(height));
        for (int n = first; n < end; ++n)
            text += items[n];
        return text + QStringLiteral("</ul>\n");
    };
    // 3 lines: 1.42 x 3 + 0.4 + 0.9 = 5.56, and 49 of 1.82: 94.74; then 50 x 1.82 and 20 x 1.82.
    const QString expected = part("94.7", 0, 50) + part("91.0", 50, 100) + part("36.4", 100, 120);
    const QString page = pageOf(lists);
    const qsizetype at = page.indexOf(expected);
    ASSERT_GE(at, 0);
    // Between its caption and the next.
    EXPECT_GT(at, page.indexOf(QStringLiteral("Two Ingredients Needed")));
    EXPECT_LT(at, page.indexOf(QStringLiteral("Three Ingredients Needed")));
    // The other three lists are empty and keep their placeholder.
    EXPECT_EQ(page.count(QStringLiteral("<ul><li>No Recipes</li></ul>\n")), 3);
}

TEST(InventoryPage, StockListsEveryItemAndLot)
{
    const Value delivered = Value::date(0);
    Value hops = Value::array();
    Value lots = Value::array();
    lots.append(Value::dictionary({ { "AmountInStock", "50.000000" }, { "BatchName", "Lot \"A\"" },
        { "Form", "Pellets" }, { "Alpha", "5.500000" }, { "DeliveredOn", delivered } }));
    // A lot with nothing in stock and no "Form": it must still be listed, and its form reads
    // "Whole".
    lots.append(Value::dictionary({ { "AmountInStock", "0.000000" }, { "BatchName", "B" }, { "Alpha", "6.0" },
        { "DeliveredOn", delivered } }));
    hops.append(Value::dictionary(
        { { "Ingredient", "Saaz" }, { "AmountInStock", "50.000000" }, { "Batches", lots } }));
    // An item with no stock and no "Batches" key at all, which must appear without any lot lines.
    hops.append(Value::dictionary({ { "Ingredient", "Empty <one>" }, { "AmountInStock", "0.000000" } }));

    const QString page = InventoryPages::renderToHTMLInventoryItems(hops, QStringLiteral("Hop"));
    const QString date = BRWHTML::escape(BRWPageText::date(delivered));
    EXPECT_TRUE(page.contains(QStringLiteral("<li>%1 of Saaz<br>")
                                  .arg(BRWHTML::escape(BRWPageText::hopWeight(Value("50.000000"))))));
    // The quotes around the lot name are written as they are, while those inside the name become
    // entities.
    EXPECT_TRUE(page.contains(
        QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;%1 of \"Lot &quot;A&quot;\" (Pellets, %2) added %3<br>")
            .arg(BRWHTML::escape(BRWPageText::hopWeight(Value("50.000000"))),
                BRWHTML::escape(BRWPageText::percent(Value("5.500000"))), date)));
    EXPECT_TRUE(page.contains(QStringLiteral("(Whole, ")));
    // The item closes straight after its own line, which shows that no lot line was written for
    // it.
    EXPECT_TRUE(page.contains(QStringLiteral("of Empty &lt;one&gt;<br></li>&nbsp;<br>\n")));
    // The kind "Hop" turns into the plural heading, and the date there is today's, not a delivery
    // date.
    EXPECT_TRUE(page.contains(
        QStringLiteral("Inventory - Hops as of %1").arg(BRWHTML::escape(BRWPageText::date(Value::now())))));
    EXPECT_TRUE(page.contains(QStringLiteral("You currently have the following:")));
    EXPECT_FALSE(page.contains(QStringLiteral("<*KEYNAME=")));
}

TEST(InventoryPage, KindsAndEmptyLists)
{
    Value yeasts = Value::array();
    Value lots = Value::array();
    lots.append(Value::dictionary(
        { { "AmountInStock", "1.000000" }, { "BatchName", "L1" }, { "DeliveredOn", Value::date(0) } }));
    // The item says 3 while its only lot holds 1. The page must print both as stored, so the
    // item's figure is not a sum of its lots.
    yeasts.append(Value::dictionary(
        { { "Ingredient", "US-05" }, { "AmountInStock", "3.000000" }, { "Batches", lots } }));
    const QString yeastPage = InventoryPages::renderToHTMLInventoryItems(yeasts, QStringLiteral("Yeast"));
    EXPECT_TRUE(yeastPage.contains(QStringLiteral("<li>3 packs of US-05<br>")));
    // Without form and alpha the lot name is followed directly by "added", with no brackets
    // between.
    EXPECT_TRUE(yeastPage.contains(QStringLiteral("1 pack of \"L1\" added ")));
    EXPECT_TRUE(yeastPage.contains(QStringLiteral("Inventory - Yeasts as of ")));

    // An empty list gives an empty list element, with no placeholder text, and null is passed for
    // the other two arguments.
    EXPECT_EQ(
        InventoryPages::inventoryItems(Value::array(), nullptr, nullptr), QStringLiteral("<ul>\n</ul>\n"));

    // "Water" is not a known kind. The page still has its opening sentence, but neither a heading
    // nor the items, although the list passed in is not empty.
    const QString water = InventoryPages::renderToHTMLInventoryItems(yeasts, QStringLiteral("Water"));
    EXPECT_TRUE(water.contains(QStringLiteral("You currently have the following:")));
    EXPECT_FALSE(water.contains(QStringLiteral("Inventory - ")));
    EXPECT_FALSE(water.contains(QStringLiteral("US-05")));

    // Both kinds use the ordinary weight format, not the hop weight, and the kind is printed on
    // failure to tell the two rounds apart.
    for (const char *kind : { "Fermentable", "Other" }) {
        Value items = Value::array();
        items.append(Value::dictionary({ { "Ingredient", "Item" }, { "AmountInStock", "500.000000" } }));
        EXPECT_TRUE(InventoryPages::renderToHTMLInventoryItems(items, QString::fromLatin1(kind))
                        .contains(QStringLiteral("<li>%1 of Item<br>")
                                      .arg(BRWHTML::escape(BRWPageText::weight(Value("500.000000"))))))
            << kind;
    }
}
