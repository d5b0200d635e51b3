// SPDX-License-Identifier: GPL-3.0-or-later
// The style guidelines: the shipped sets, their category order, full names, look-ups and the
// behaviour when a set's resource is missing.
#include "platform/UserDefaults.h"
#include "store/BRWStyles.h"
#include "store/ShippedResource.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

namespace
{

// Tests style look-ups on two kinds of data: small sets built here and handed over with setData(),
// and the shipped sets, which a BRWStyles finds for itself when given none. Orders are compared as
// display names through fullNames(), so one list shows both the sorting and the naming. The tests
// that change the user default or the resource search folder put them back at their end, since
// other tests in the same process read them too.
Value style(const char *category, const char *name, const char *uuid = "")
{
    return Value::dictionary({ { "Category", category }, { "Name", name }, { "UUID", uuid } });
}

// Files the styles under the key "1", so tests that use this data must ask for set 1. The order
// given is kept, which matters where the first match wins.
Value setOf(std::initializer_list<Value> styles)
{
    Value data = Value::dictionary();
    data.set("1", Value::array(styles));
    return data;
}

QStringList fullNames(const Value &styles)
{
    QStringList names;
    for (const Value &s : styles.items())
        names << BRWStyles::fullNameForStyle(s);
    return names;
}

} // namespace

TEST(Styles, PreferredSetFromTheUserDefault)
{
    // Only a stored zero, as a number or as text, selects set 0. With nothing stored, or with 1, 2
    // or 7, the answer is 1.
    struct Case {
        Value stored;
        int expected;
    } cases[] = { { Value(), 1 }, { Value(1), 1 }, { Value(7), 1 }, { Value(2), 1 }, { Value(0), 0 },
        { Value("0"), 0 } };
    for (const Case &c : cases) {
        // Cleared on each pass, so a value from the pass before can't answer for the next; the
        // null case then stores nothing at all.
        UserDefaults::standard().resetForTesting();
        if (!c.stored.isNull())
            UserDefaults::standard().set(BRWPreferredStyleGuidelinesKey, c.stored);
        EXPECT_EQ(BRWStyles::userPreferredStyleGuidelines(), c.expected) << c.stored.toString().toStdString();
    }
    UserDefaults::standard().resetForTesting();
}

TEST(Styles, TitlesAndFullNames)
{
    EXPECT_EQ(BRWStyles::titleForStyleGuidelines(0), "BJCP 2008");
    // There is no set 5, and such a number takes the title of the second set.
    EXPECT_EQ(BRWStyles::titleForStyleGuidelines(5), "BJCP 2015");
    EXPECT_EQ(BRWStyles::allTitlesForStyleGuidelines(), Value::array({ "BJCP 2008", "BJCP 2015" }));
    EXPECT_EQ(BRWStyles::fullNameForStyle(style("10A", "American Pale Ale")), "10A - American Pale Ale");
    // Without a category the " - " goes too, leaving the bare name.
    EXPECT_EQ(BRWStyles::fullNameForStyle(style("", "American Pale Ale")), "American Pale Ale");
}

TEST(Styles, CategoryOrder)
{
    BRWStyles styles;
    // Categories sort by number and then letter, so 2B comes before 10A, where plain text order
    // would put 10A first. Within 2A the names sort without regard to case: "apple" precedes "Two
    // A", though capitals come first in byte order and it was added later. A style with no
    // category leads.
    styles.setData(setOf({ style("10A", "Ten"), style("2B", "Two B"), style("2A", "Two A"), style("", "None"),
        style("2A", "apple"), style("1", "One") }));
    EXPECT_EQ(fullNames(styles.allStylesInGuidelines(1)),
        QStringList({ "None", "1 - One", "2A - apple", "2A - Two A", "2B - Two B", "10A - Ten" }));
    // Both lists run in the same order, so an index into the names also fits the styles.
    EXPECT_EQ(
        styles.allStyleNamesInGuidelines(1), Value::arrayFrom(fullNames(styles.allStylesInGuidelines(1))));
}

// Looked up one at a time or many at once, a UUID finds the first style that carries it, and a
// UUID no style carries finds nothing.
TEST(Styles, LookUpsByUUIDAgree)
{
    BRWStyles styles;
    styles.setData(setOf({ style("1", "First", "A"), style("2", "Second", "A"), style("3", "Third", "B") }));
    const QHash<QString, Value> byUUID = styles.stylesByUUID(1);
    const struct {
        const char *uuid;
        const char *name;
    } cases[] = { { "A", "First" }, { "B", "Third" }, { "C", nullptr }, { "", nullptr } };
    for (const auto &c : cases) {
        // A null name stands for no match. Reading "Name" from a look-up that found nothing gives
        // null as well, so one comparison serves both outcomes.
        const Value expected = c.name ? Value(c.name) : Value();
        EXPECT_EQ(styles.styleWithUUID(c.uuid, 1)["Name"], expected) << c.uuid;
        EXPECT_EQ(byUUID.value(c.uuid)["Name"], expected) << c.uuid;
    }
    // Three styles share two UUIDs, so the table has two entries; asking it for "C" and "" above
    // added none.
    EXPECT_EQ(byUUID.size(), 2);
}

TEST(Styles, ShippedSetsAreCompleteAndOrdered)
{
    BRWStyles styles;
    struct Case {
        int set;
        int count;
        const char *first;
        const char *last;
    } cases[] = { { 0, 98, "1A - Lite American Lager", "28D - Other Specialty Cider/Perry" },
        { 1, 112, "1A - American Light Lager", "34C - Experimental Beer" } };
    for (const Case &c : cases) {
        const Value all = styles.allStylesInGuidelines(c.set);
        // Stops the test on a wrong count, before first(), last() and all[3] rely on the records
        // being there.
        ASSERT_EQ(all.size(), c.count);
        const QStringList names = fullNames(all);
        EXPECT_EQ(names.first().toStdString(), c.first);
        EXPECT_EQ(names.last().toStdString(), c.last);
        QSet<QString> uuids;
        for (const Value &s : all.items()) {
            // The length of a UUID written with hyphens and without braces.
            EXPECT_EQ(s["UUID"].toString().size(), 36);
            uuids.insert(s["UUID"].toString());
            for (const char *key : { "MinOG", "MaxOG", "MinIBU", "MaxIBU", "MinColor", "MaxABV", "Type" })
                EXPECT_TRUE(s[key].isString()) << key;
        }
        // As many distinct UUIDs as styles means none repeats. A repeat would hide the later style
        // from look-ups, which return the first match.
        EXPECT_EQ(uuids.size(), c.count);
        // Look-ups hand out the loaded records themselves.
        const Value american = styles.styleWithUUID(all[3]["UUID"].toString(), c.set);
        // Tests identity and not equal content: a copy with the same fields would fail.
        EXPECT_TRUE(american.isSameContainer(all[3]));
        EXPECT_TRUE(styles.styleWithName(all[3]["Name"].toString(), c.set).isSameContainer(all[3]));
        // The table of many look-ups finds every record the single look-up finds.
        const QHash<QString, Value> byUUID = styles.stylesByUUID(c.set);
        EXPECT_EQ(byUUID.size(), c.count);
        for (const Value &s : all.items())
            EXPECT_TRUE(byUUID.value(s["UUID"].toString()).isSameContainer(s))
                << s["Name"].toString().toStdString();
    }
    EXPECT_TRUE(styles.styleWithUUID("", 1).isNull());
    // Set 7 does not exist and is answered from set 1, where this style is 21A.
    EXPECT_EQ(styles.styleWithName("American IPA", 7)["Category"], Value("21A"));
}

TEST(Styles, NoChosenStyle)
{
    const Value none = BRWStyles::noChosenStyle();
    // The record can't be changed, so a caller that wants to edit it needs its own copy.
    EXPECT_FALSE(none.isMutable());
    EXPECT_EQ(none["UUID"], Value(""));
    EXPECT_EQ(none["Name"], Value("No Style Chosen"));
    // The leading space belongs to the value, and trimmed text would not match.
    EXPECT_EQ(none["Type"], Value(" None"));
    EXPECT_EQ(none["MaxABV"], Value("0"));
    EXPECT_EQ(BRWStyles::fullNameForStyle(none), "No Style Chosen");
}

TEST(Styles, ClosestName)
{
    BRWStyles styles;
    // "PALE ALE" scores 1.0 by similarity like the exact "Pale Ale"; the exact one wins.
    styles.setData(setOf({ style("1A", "PALE ALE"), style("1B", "Pale Ale"), style("2A", "Porter") }));
    EXPECT_EQ(styles.styleWithNameMostSimilarToString("Pale Ale", 1)["Category"], Value("1B"));
    EXPECT_EQ(styles.styleWithNameMostSimilarToString("Portr", 1)["Category"], Value("2A"));
    // Equal scores: the first wins.
    EXPECT_EQ(
        BRWStyles::indexOfMostSimilarObjectToString("Crystal", Value::array({ "CRYSTAL", "crystal" }), {}),
        0);
    // With nothing to choose from there is no valid index, so callers must check the result before
    // using it.
    EXPECT_EQ(BRWStyles::indexOfMostSimilarObjectToString("x", Value::array(), {}), -1);
    EXPECT_EQ(BRWStyles::indexOfMostSimilarObjectToString("x", Value(), {}), BRWStyles::NotFound);
    // Over the real set, a misspelt name finds its style.
    BRWStyles shipped;
    EXPECT_EQ(shipped.styleWithNameMostSimilarToString("Amercan IPA", 1)["Category"], Value("21A"));
}

TEST(Styles, MissingResourceIsRetried)
{
    QTemporaryDir empty;
    ShippedResource::setSearchFolderForTesting(empty.path());
    BRWStyles styles;
    EXPECT_TRUE(styles.allStylesInGuidelines(0).isEmpty());
    EXPECT_TRUE(styles.styleWithName("Dry Stout", 0).isNull());
    EXPECT_TRUE(styles.styleWithNameMostSimilarToString("Dry Stout", 0).isNull());
    // The failed load leaves no entry behind. An empty list kept here would pass for a loaded set
    // and prevent the retry below.
    EXPECT_TRUE(styles.data()["0"].isNull());
    // An empty path brings back the normal search. The same BRWStyles is asked again, so finding
    // 13A shows that it loads anew after a failure.
    ShippedResource::setSearchFolderForTesting({});
    EXPECT_EQ(styles.styleWithName("Dry Stout", 0)["Category"], Value("13A"));
}
