// SPDX-License-Identifier: GPL-3.0-or-later
// Which shipped items a newer list may store: new ones and untouched ones, never the brewer's
// edits, never the ones the brewer deleted.
#include "store/BRWShippedMerge.h"

#include <gtest/gtest.h>

namespace
{

Value item(const char *uuid, const char *name, const Value &date = Value())
{
    Value v = Value::dictionary({ { "UUID", uuid }, { "Variety", name } });
    if (!date.isNull())
        v.set("DateLastModified", date);
    return v;
}

QStringList uuids(const Value &items)
{
    QStringList list;
    for (const Value &v : items.items())
        list << v["UUID"].toString();
    return list;
}

} // namespace

// A record from before digests were kept decides by date alone: only an item dated before the
// install is untouched; one dated at its very moment may be an edit made within it.
TEST(ShippedMerge, DecidesItemByItemByDateWithoutDigests)
{
    const Value installedOn = Value::date(1000);
    Value record = Value::dictionary(
        { { "InstalledOn", installedOn }, { "UUIDs", Value::array({ "A", "B", "C", "D" }) } });
    const Value stored = Value::array({
        item("A", "untouched", Value::date(999)),
        item("B", "edited", Value::date(1001)),
        // C was deleted by the brewer.
        item("D", "same second", Value::date(1000)),
        item("U", "the brewer's own", Value::date(5000)),
    });
    const Value shipped = Value::array({ item("A", "a2"), item("B", "b2"), item("C", "c2"), item("D", "d2"),
        item("E", "new"), Value("not a dictionary"), item("", "no identity"),
        Value::dictionary({ { "Variety", "no UUID key" } }) });
    const Value chosen = BRWShippedMerge::itemsToStore(shipped, stored, record);
    EXPECT_EQ(uuids(chosen), QStringList({ "A", "E" }));
    EXPECT_EQ(record["UserOwned"], Value::array({ "B", "D" }));

    // After the merge the edited items stay the brewer's, even though their dates now lie before
    // the new install date; the stored ones are told by their digests from now on.
    BRWShippedMerge::finishRecord(
        record, Value::array({ item("A", "a2"), item("E", "new") }), Value::date(2000));
    EXPECT_EQ(record["UUIDs"], Value::array({ "A", "B", "C", "D", "E" }));
    EXPECT_EQ(record["InstalledOn"], Value::date(2000));
    EXPECT_EQ(record["Installed"].keys(), QStringList({ "A", "E" }));
    const Value nowStored = Value::array({ item("A", "a2", Value::date(2000)), item("B", "edited"),
        item("D", "same second"), item("E", "new", Value::date(2000)) });
    EXPECT_EQ(uuids(BRWShippedMerge::itemsToStore(shipped, nowStored, record)), QStringList({ "A", "E" }));
}

// With digests the item itself tells whether the brewer changed it, whatever its date says: an
// edit in the very second of the install, or dated before it by a clock set back, stays the
// brewer's; an untouched item is brought up to date even when a clock dated it later.
TEST(ShippedMerge, TellsAnEditByTheItemNotByItsDate)
{
    struct Case {
        const char *name;
        const char *storedVariety; // as the brewer left it; "installed" when untouched
        double storedDate;
        bool updated;
    };
    const Case cases[] = {
        { "untouched, dated before the install", "installed", 999, true },
        { "untouched, dated at the install", "installed", 1000, true },
        { "untouched, dated after the install by another clock", "installed", 4000, true },
        { "edited in the second of the install", "edited", 1000, false },
        { "edited, dated before the install by a clock set back", "edited", 10, false },
        { "edited later", "edited", 3000, false },
        { "edited back to what was installed", "installed", 3000, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Value record;
        BRWShippedMerge::finishRecord(
            record, Value::array({ item("A", "installed", Value::date(1000)) }), Value::date(1000));
        const Value stored = Value::array({ item("A", c.storedVariety, Value::date(c.storedDate)) });
        const Value chosen
            = BRWShippedMerge::itemsToStore(Value::array({ item("A", "corrected") }), stored, record);
        EXPECT_EQ(uuids(chosen), c.updated ? QStringList({ "A" }) : QStringList());
        EXPECT_EQ(record["UserOwned"], c.updated ? Value::array() : Value::array({ "A" }));
    }
}

// The digest is of the item's values, not of the kinds they were read as, nor of its date.
TEST(ShippedMerge, DigestsOfStoredItems)
{
    const Value a = Value::dictionary({ { "UUID", "A" }, { "Alpha", "5.000000" }, { "N", 2 },
        { "Steps", Value::array({ Value::dictionary({ { "Temperature", 66.0 } }) }) },
        { "DateLastModified", Value::date(1) } });
    Value same = a.duplicate();
    same.set("N", 2.0);
    same.set("DateLastModified", Value::date(2));
    same.set("Gone", Value());
    EXPECT_EQ(BRWShippedMerge::digestOf(a), BRWShippedMerge::digestOf(same));
    struct Change {
        const char *key;
        Value value;
    };
    for (const Change &change : { Change { "Alpha", "5.0" }, Change { "Alpha", 5 }, Change { "N", 3 },
             Change { "Steps", Value::array() }, Change { "Notes", "" } }) {
        SCOPED_TRACE(change.key);
        Value changed = a.duplicate();
        changed.set(change.key, change.value);
        EXPECT_NE(BRWShippedMerge::digestOf(a), BRWShippedMerge::digestOf(changed));
    }
}

// Records already written keep their digests: each is the 64-bit XXH3 of the item's canonical
// text, here written out by hand (keys in order, "s" and the UTF-8 length before every text) and
// hashed on its own.
TEST(ShippedMerge, DigestsKeepTheirValues)
{
    struct Case {
        const char *name;
        Value item;
        const char *digest;
    };
    const Case cases[] = {
        // {s5:Alphas8:5.000000s1:Nn2.000000;s5:Steps[{s11:Temperaturen66.000000;}]s4:UUIDs1:A}
        { "numbers and containers",
            Value::dictionary({ { "UUID", "A" }, { "Alpha", "5.000000" }, { "N", 2 },
                { "Steps", Value::array({ Value::dictionary({ { "Temperature", 66.0 } }) }) },
                { "DateLastModified", Value::date(1) } }),
            "d4b5dd9bbe925ed5" },
        // {s6:Brewedd1.500000;s5:Flags[n1.000000;z]s4:Logob2:abs4:Names7:Märzen}
        { "dates, flags, nothing, data and UTF-8",
            Value::dictionary({ { "Brewed", Value::date(1.5) }, { "Flags", Value::array({ true, Value() }) },
                { "Logo", QByteArray("ab") }, { "Name", QStringLiteral("M\u00e4rzen") } }),
            "c2e429850aa683a0" },
        // {s5:Notess5000:xx…xs5:Storys6000:éé…é}, longer than any buffer on the way
        { "long texts",
            Value::dictionary({ { "Notes", QString(5000, u'x') }, { "Story", QString(3000, QChar(0xe9)) } }),
            "a4f86d31d5c2fc2e" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BRWShippedMerge::digestOf(c.item), QString::fromLatin1(c.digest));
    }
}

TEST(ShippedMerge, WithoutARecordStoredItemsAreKept)
{
    Value record;
    const Value stored = Value::array({ item("A", "old", Value::date(10)) });
    const Value chosen
        = BRWShippedMerge::itemsToStore(Value::array({ item("A", "a"), item("B", "b") }), stored, record);
    EXPECT_EQ(uuids(chosen), QStringList({ "B" }));
    EXPECT_TRUE(record.isDictionary());
}

TEST(ShippedMerge, ListForms)
{
    EXPECT_EQ(BRWShippedMerge::itemsOfList(Value::dictionary({ { "X", item("X", "x") } })).size(), 1);
    EXPECT_EQ(BRWShippedMerge::itemsOfList(Value::array({ item("X", "x"), item("Y", "y") })).size(), 2);
    EXPECT_TRUE(BRWShippedMerge::itemsOfList(Value("text")).isNull());
    EXPECT_TRUE(BRWShippedMerge::itemsOfList(Value()).isNull());
}
