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

TEST(ShippedMerge, DecidesItemByItem)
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
    EXPECT_EQ(uuids(chosen), QStringList({ "A", "D", "E" }));
    EXPECT_EQ(record["UserOwned"], Value::array({ "B" }));

    // After the merge the edited item stays the brewer's, even though its date now lies before the
    // new install date.
    BRWShippedMerge::finishRecord(
        record, Value::array({ item("A", ""), item("D", ""), item("E", "") }), Value::date(2000));
    EXPECT_EQ(record["UUIDs"], Value::array({ "A", "B", "C", "D", "E" }));
    EXPECT_EQ(record["InstalledOn"], Value::date(2000));
    EXPECT_EQ(uuids(BRWShippedMerge::itemsToStore(shipped, stored, record)), QStringList({ "A", "D" }));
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
