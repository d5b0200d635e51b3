// SPDX-License-Identifier: GPL-3.0-or-later
// The close-match rule that links an imported ingredient to a library item, and the index that
// applies it.
#include "FormatsFixture.h"

#include "formats/import/BRWIngredientNameIndex.h"

TEST(IngredientNameIndex, CloseMatchRule)
{
    const struct {
        const char *name;
        const char *other;
        bool close;
    } cases[] = {
        { "Simpsons - Maris Otter", "Simpsons - Black Malt", false },
        { "Coffee, Dark Roast", "Cardamom, Green", false },
        { "Goldings, East Kent", "East Kent Goldings", true }, // order and punctuation do not count
        { "cascade", "US Cascade", true }, // every word of the shorter is in the longer
        { "Caramel/Crystal Malt - 60L", "caramel crystal malt 60l", true },
        { "Crystal 60", "Caramel/Crystal Malt - 60L", false }, // "60" is not the word "60L"
        { "Pale", "Pale Ale Malt", true },
        { "", "Pale Malt", false },
        { "- / -", "Pale Malt", false }, // no words at all
        { "Wheat Malt", "Wheat", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BRWIngredientNameIndex::isCloseMatch(c.name, c.other), c.close)
            << c.name << " / " << c.other;
    EXPECT_EQ(BRWIngredientNameIndex::words("Pale Malt (2 Row) Bel"),
        QStringList({ "PALE", "MALT", "2", "ROW", "BEL" }));
}

TEST(IngredientNameIndex, BestMatchOrder)
{
    const auto item = [](const char *name, const char *grain) {
        return Value::dictionary({ { "Ingredient", name }, { "IsGrain", grain } });
    };
    // Library order: by name, as the library hands its items out.
    const BRWIngredientNameIndex index(
        Value::array({ item("Honey", "0"), item("Honey Malt", "1"), item("Munich Malt", "1"),
            item("Simpsons - Black Malt", "1"), item("Weyermann - Munich I", "1") }),
        "Ingredient");
    EXPECT_EQ(index.size(), 5);
    const auto grain = [](const Value &v) { return v["IsGrain"].toString() == "1"; };
    const struct {
        const char *name;
        int expected;
        bool preferGrain;
    } cases[] = {
        { "honey malt", 1, false }, // the same words beat any other close match
        { "Munich", 2, false }, // fewest words not shared: Munich Malt before Weyermann - Munich I
        { "Simpsons - Maris Otter", -1, false }, // no close match
        { "Orange Blossom Honey", 0, false }, // "Honey" holds only words of the longer name
        { "Honey Malt Blend", 1, false },
        { "Honey Blend", 0, true }, // only Honey is close; a preference never makes a match
        { "Malt", 1, true }, // every item with "Malt"; grains preferred, then fewest extra words
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            index.bestMatch(c.name, c.preferGrain ? std::function<bool(const Value &)>(grain) : nullptr),
            c.expected)
            << c.name;
    EXPECT_EQ(index.item(3)["Ingredient"].toString(), "Simpsons - Black Malt");
    EXPECT_TRUE(index.item(9).isNull());
}
