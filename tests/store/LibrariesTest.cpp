// SPDX-License-Identifier: GPL-3.0-or-later
// The ingredient, water and supplier libraries: new-item defaults, how item dictionaries are
// stored (number text, flags, beer types, older keys), the placeholder lists and bad input.
#include "LibraryTestSupport.h"

#include "store/BRWEntity.h"
#include "store/BRWFermentableEntity.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWSuppliers.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"

namespace
{

// Stores the dictionary into a new entity and reads it back.
Value roundTrip(StoreContext *context, const char *entityClass, const Value &dictionary)
{
    // Each call inserts another entity, even when the dictionary repeats a UUID or has none, so
    // the records of earlier calls stay in the store and count in the list checks of the same
    // test.
    auto *entity = context->insert<BRWEntity>(entityClass);
    entity->updateWithDictionaryRepresentation(dictionary);
    return entity->dictionaryRepresentation();
}

} // namespace

using LibrariesTest = LibraryTest;

TEST_F(LibrariesTest, NewItemsCarryTheirDefaults)
{
    // The libraries are held by reference because the loop works on the shared instances
    // themselves. Only the listed keys are compared, so a default missing here goes unchecked.
    struct Case {
        BRWCachingModel &library;
        std::vector<std::pair<const char *, const char *>> expected;
    } cases[] = {
        { BRWFermentables::sharedInstance(),
            { { "Ingredient", "New Ingredient" }, { "Extract", "75.000000" }, { "Moisture", "0.000000" },
                { "Color", "0.000000" }, { "IsGrain", "1" }, { "MustBeMashed", "1" },
                { "Description", "" } } },
        { BRWHops::sharedInstance(),
            { { "Variety", "New Hop" }, { "Alpha", "0.000000" }, { "Description", "" } } },
        { BRWYeasts::sharedInstance(),
            { { "Name", "New Yeast" }, { "BeerType", "Ale" }, { "YeastType", "Liquid" },
                { "Attenuation", "75.000000" }, { "Description", "" } } },
        { BRWOtherIngredients::sharedInstance(),
            { { "Ingredient", "New Ingredient" }, { "Description", "" } } },
        { BRWWaters::sharedInstance(),
            { { "Name", "New Water" }, { "Calcium", "0.000000" }, { "Carbonate", "0.000000" },
                { "Sulfate", "0.000000" }, { "Notes", "" } } },
        { BRWSuppliers::sharedInstance(),
            { { "Name", "New Supplier" }, { "Homepage", "" }, { "Phone", "" } } },
    };
    for (Case &c : cases) {
        // The item is read back by its UUID, so the defaults compared are those the store holds
        // and not just those in the dictionary that createItem returned.
        const Value created = c.library.createItem();
        // A generated identity is 32 hex digits and 4 hyphens, 36 characters. The test stops here
        // on failure because the lookup below needs it.
        ASSERT_EQ(created["UUID"].toString().size(), 36);
        const Value stored = c.library.itemWithUUID(created["UUID"].toString());
        // Values are compared as text, format included: an Extract of "75" would fail against
        // "75.000000", while the flags are a bare "1".
        for (const auto &[key, text] : c.expected)
            EXPECT_EQ(stored[key], Value(text)) << c.library.entityClass().toStdString() << " " << key;
        EXPECT_TRUE(stored["DateLastModified"].isDate());
        EXPECT_EQ(undo->undoActionName(), "Add Item");
    }
}

TEST_F(LibrariesTest, StoredTextsOfIngredients)
{
    // A number in a changeable dictionary is repaired into "%f" text first; in an unchangeable one
    // the flag reading turns it into "1".
    Value mutableFermentable = Value::dictionary(
        { { "UUID", "F1" }, { "Ingredient", "Pale" }, { "IsGrain", 1 }, { "Extract", 80.5 } });
    // The number 1 has already become "1.000000" when the flag is read, and text passes through
    // the flag reading as it stands.
    EXPECT_EQ(roundTrip(context, "BRWFermentableEntity", mutableFermentable)["IsGrain"], Value("1.000000"));
    Value fixedFermentable = Value::dictionary(
        { { "UUID", "F2" }, { "Ingredient", "Pale" }, { "IsGrain", 0 }, { "Extract", 80.5 } });
    // This has to happen before the round trip: it keeps the numbers as numbers until the entity
    // reads them. The flag 0 then gives "0", while 80.5 still gets its six decimals.
    fixedFermentable.setMutable(false);
    const Value fixed = roundTrip(context, "BRWFermentableEntity", fixedFermentable);
    EXPECT_EQ(fixed["IsGrain"], Value("0"));
    EXPECT_EQ(fixed["Extract"], Value("80.500000"));
    EXPECT_EQ(fixed["Moisture"], Value("0.000000"));
    // This passes when the key is absent as well as when the text is empty; only a description
    // with content fails.
    EXPECT_FALSE(fixed.contains("Description") && fixed["Description"] != Value(""));

    // A missing flag leaves the stored one.
    auto *entity = context->insert<BRWEntity>("BRWFermentableEntity");
    // The flag is stored as "0" because a new item has "1": if the second update fell back to the
    // default, the difference would show.
    entity->updateWithDictionaryRepresentation(
        Value::dictionary({ { "UUID", "F3" }, { "MustBeMashed", "0" } }));
    entity->updateWithDictionaryRepresentation(
        Value::dictionary({ { "UUID", "F3" }, { "Ingredient", "Sugar" } }));
    EXPECT_EQ(entity->dictionaryRepresentation()["MustBeMashed"], Value("0"));
    // A number other than zero counts as set, even a fraction. An array gives null and not "0",
    // which keeps "no readable flag" apart from "not set".
    EXPECT_EQ(BRWFermentableEntity::objectToBoolString(Value(2.5)), Value("1"));
    EXPECT_TRUE(BRWFermentableEntity::objectToBoolString(Value::array()).isNull());

    // Text is accepted only when it reads as a number from its start: "4.55" becomes "4.550000",
    // but "about 7" gives zero and not 7.
    struct HopCase {
        Value alpha;
        const char *stored;
    } hops[] = { { Value(12.3), "12.300000" }, { Value("4.55"), "4.550000" }, { Value(), "0.000000" },
        { Value("about 7"), "0.000000" }, { Value::dictionary(), "0.000000" } };
    for (const HopCase &c : hops) {
        Value hop = Value::dictionary({ { "UUID", "H" }, { "Variety", "Cascade" } });
        // A null in the table means that the key is left out, so this case covers a missing Alpha
        // and not a stored null.
        if (!c.alpha.isNull())
            hop.set("Alpha", c.alpha);
        EXPECT_EQ(roundTrip(context, "BRWHopEntity", hop)["Alpha"], Value(c.stored));
    }

    // The two types follow different rules. An unlisted beer type such as "Wheat" falls back to
    // "Ale", while the yeast type keeps the text "Slant". Numbers are replaced by the default in
    // both.
    struct YeastCase {
        Value beerType, yeastType;
        const char *storedBeer, *storedYeast;
    } yeasts[] = { { Value("Wheat"), Value("Slant"), "Ale", "Slant" }, { Value(), Value(), "Ale", "Liquid" },
        { Value("Lager"), Value("Dry"), "Lager", "Dry" }, { Value(3), Value(4), "Ale", "Liquid" } };
    for (const YeastCase &c : yeasts) {
        Value yeast = Value::dictionary({ { "UUID", "Y" }, { "Name", "Y" } });
        if (!c.beerType.isNull())
            yeast.set("BeerType", c.beerType);
        if (!c.yeastType.isNull())
            yeast.set("YeastType", c.yeastType);
        // Without this the numbers 3 and 4 would be turned into text before the entity saw them,
        // and the last case would no longer test a value of the wrong type.
        yeast.setMutable(false);
        const Value stored = roundTrip(context, "BRWYeastEntity", yeast);
        EXPECT_EQ(stored["BeerType"], Value(c.storedBeer));
        EXPECT_EQ(stored["YeastType"], Value(c.storedYeast));
    }
}

TEST_F(LibrariesTest, WrongTypesAreStoredWithDefaults)
{
    const Value hop = roundTrip(context, "BRWHopEntity",
        Value::dictionary({ { "UUID", "H" }, { "Variety", Value::array({ 1, 2 }) },
            { "Alpha", Value::date(5) }, { "DateLastModified", "yesterday" }, { "Description", 42 } }));
    // A name of the wrong type becomes empty text, not the "New Hop" that createItem gives.
    EXPECT_EQ(hop["Variety"], Value(""));
    EXPECT_EQ(hop["Alpha"], Value("0.000000"));
    // The text "yesterday" is not kept; the key still comes back holding a date.
    EXPECT_TRUE(hop["DateLastModified"].isDate());
    // Without a name key the name is empty, and the dictionary form still carries it.
    const Value other
        = roundTrip(context, "BRWOtherIngredientEntity", Value::dictionary({ { "UUID", "O" } }));
    EXPECT_EQ(other["Ingredient"], Value(""));
    EXPECT_EQ(other["Description"], Value(""));
    const Value water = roundTrip(context, "BRWWaterEntity",
        Value::dictionary({ { "Name", 7 }, { "Calcium", "lots" }, { "Notes", Value::array() } }));
    EXPECT_EQ(water["Calcium"], Value("0.000000"));
    EXPECT_EQ(water["Notes"], Value(""));
}

TEST_F(LibrariesTest, WaterProfiles)
{
    const Value town = roundTrip(
        context, "BRWWaterEntity", Value::dictionary({ { "Town", "Burton" }, { "Carbonate", 120 } }));
    // "Town" supplies the name only when "Name" is missing. With both present, as in the next
    // store, "Name" wins and the result is "Dublin".
    EXPECT_EQ(town["Name"], Value("Burton"));
    EXPECT_EQ(town["Carbonate"], Value("120.000000"));
    EXPECT_EQ(town["UUID"].toString().size(), 36);
    EXPECT_EQ(roundTrip(context, "BRWWaterEntity",
                  Value::dictionary({ { "Town", "Burton" }, { "Name", "Dublin" } }))["Name"],
        Value("Dublin"));

    // Without "UUID" each store makes a new profile.
    BRWWaters &waters = BRWWaters::sharedInstance();
    const Value noIdentity = Value::dictionary({ { "Name", "Soft" } });
    roundTrip(context, "BRWWaterEntity", noIdentity);
    roundTrip(context, "BRWWaterEntity", noIdentity);
    // The four are Burton, Dublin and the two Soft profiles; the fixture starts with an empty
    // store.
    EXPECT_EQ(waters.allItems().size(), 4);
    // The lookup is case-sensitive: "Dublin" is found and "dublin" gives null.
    EXPECT_EQ(waters.waterWithName("Dublin")["Name"], Value("Dublin"));
    EXPECT_TRUE(waters.waterWithName("dublin").isNull());
}

TEST_F(LibrariesTest, PlaceholderLists)
{
    // The first checks run before a placeholder exists: it is null then, and the list without it
    // is empty.
    BRWYeasts &yeasts = BRWYeasts::sharedInstance();
    EXPECT_TRUE(yeasts.noChosenYeast().isNull());
    EXPECT_TRUE(yeasts.allItemsWithoutNoChosenYeastOption().isEmpty());
    roundTrip(
        context, "BRWYeastEntity", Value::dictionary({ { "UUID", "Y0" }, { "Name", " No Yeast Chosen" } }));
    // The store now holds one yeast, but it is the placeholder, so both the list and the summaries
    // leave it out.
    EXPECT_TRUE(yeasts.allItemsWithoutNoChosenYeastOption().isEmpty());
    EXPECT_TRUE(yeasts.summariesforAllItemsWithoutNoChosenYeastOption().empty());
    roundTrip(context, "BRWYeastEntity", Value::dictionary({ { "UUID", "Y1" }, { "Name", "US-05" } }));
    roundTrip(context, "BRWYeastEntity", Value::dictionary({ { "UUID", "Y2" }, { "Name", "Twin" } }));
    roundTrip(context, "BRWYeastEntity", Value::dictionary({ { "UUID", "Y3" }, { "Name", "Twin" } }));
    const Value none = yeasts.noChosenYeast();
    // The leading space belongs to the name and has to survive storing.
    EXPECT_EQ(none["Name"], Value(" No Yeast Chosen"));
    EXPECT_FALSE(none.isMutable());
    // Four yeasts are stored, and taking off the placeholder leaves three. Both yeasts named
    // "Twin" count.
    EXPECT_EQ(yeasts.allItemsWithoutNoChosenYeastOption().size(), 3);
    EXPECT_EQ(yeasts.yeastForName("US-05")["UUID"], Value("Y1"));
    // Two yeasts share this name, so the lookup gives null instead of picking one of them.
    EXPECT_TRUE(yeasts.yeastForName("Twin").isNull());

    BRWWaters &waters = BRWWaters::sharedInstance();
    roundTrip(context, "BRWWaterEntity",
        Value::dictionary({ { "UUID", "W0" }, { "Name", " No Water Profile Chosen" } }));
    EXPECT_TRUE(waters.allItemsWithoutNoChosenWaterOption().isEmpty());
    roundTrip(context, "BRWWaterEntity", Value::dictionary({ { "UUID", "W1" }, { "Name", "Pilsen" } }));
    const auto summaries = waters.summariesForAllItemsWithoutNoChosenWaterOption();
    // The test stops here if the size is wrong, since the next line reads the first element.
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].uuid(), "W1");
}

TEST_F(LibrariesTest, StyleRecordsInTheStore)
{
    const Value record = Value::dictionary({ { "Name", "Dry Stout" }, { "Category", "15B" },
        { "Type", "Ale" }, { "MinOG", "1.036" }, { "MaxIBU", "50+" }, { "MinABV", 4 } });
    const Value stored = roundTrip(context, "BRWStyleCategoryEntity", record);
    EXPECT_EQ(stored["UUID"].toString().size(), 36);
    EXPECT_EQ(stored["Category"], Value("15B"));
    // Style limits stay as the text they came in: "1.036" is not padded to six decimals, and
    // "50+", which is no plain number, is kept whole.
    EXPECT_EQ(stored["MinOG"], Value("1.036"));
    EXPECT_EQ(stored["MaxIBU"], Value("50+"));
    EXPECT_TRUE(stored["DateLastModified"].isDate());
    // A limit that was not given stays absent. This differs from the hop's Alpha, which is filled
    // with zero text.
    EXPECT_FALSE(stored.contains("MaxOG"));
    // A style set without a name gets an empty one, while the identity it was given is kept.
    const Value set = roundTrip(context, "BRWStyleEntity", Value::dictionary({ { "UUID", "S" } }));
    EXPECT_EQ(set["Name"], Value(""));
    EXPECT_EQ(set["UUID"], Value("S"));
}
