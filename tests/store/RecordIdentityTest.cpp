// SPDX-License-Identifier: GPL-3.0-or-later
// An identity that a file, a list or a pack holds as a number is stored as its plain integer text
// on every path into the store, so a second import finds the item of the first; a number that is
// no whole number names no record.
#include "LibraryTestSupport.h"

#include "calculations/NSDictionaryExtensions.h"
#include "calculations/RecordIdentity.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWProfiles.h"
#include "store/BRWShippedMerge.h"
#include "store/BRWSuppliers.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"

namespace
{

struct IdentityCase {
    const char *name;
    Value identity;
    const char *stored; // null: no record
};

const IdentityCase identityCases[] = {
    { "whole number", Value(12345), "12345" },
    { "whole number held as a real", Value(12345.0), "12345" },
    { "negative whole number", Value(-7.0), "-7" },
    { "2^53", Value(9007199254740992.0), "9007199254740992" },
    { "text", Value("12345"), "12345" },
    { "fraction", Value(12345.5), nullptr },
    { "beyond 2^53", Value(1e300), nullptr },
    { "flag", Value(true), nullptr },
};

} // namespace

TEST(RecordIdentity, OfValues)
{
    for (const IdentityCase &c : identityCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordIdentity::of(c.identity), c.stored ? Value(c.stored) : Value());
    }
}

// The repair every record gets before it is stored: identity keys take the identity, other numbers
// their "%f" text as before.
TEST(RecordIdentity, RepairOfARecordTree)
{
    for (const IdentityCase &c : identityCases) {
        SCOPED_TRACE(c.name);
        Value step = Value::dictionary({ { "UUID", c.identity }, { "StepTemp", 66 } });
        Value record = Value::dictionary({ { "UUID", c.identity }, { "StyleUUID", c.identity },
            { "Amount", 2 }, { "Steps", Value::array({ step }) } });
        NSDictionaryExtensions::correctForSerialization(record);
        for (const Value &tree : { record, step }) {
            EXPECT_EQ(tree.contains("UUID"), c.stored != nullptr);
            EXPECT_EQ(tree["UUID"], c.stored ? Value(c.stored) : Value());
        }
        EXPECT_EQ(record["StyleUUID"], c.stored ? Value(c.stored) : Value());
        EXPECT_EQ(record["Amount"], Value("2.000000"));
        EXPECT_EQ(step["StepTemp"], Value("66.000000"));
    }
}

using RecordIdentityTest = LibraryTest;

// The bulk insertion behind ingredient packs and shipped lists, for every library it serves, and
// the child records of a schedule and of an inventory item. Stored twice, one item remains.
TEST_F(RecordIdentityTest, EveryLibraryStoresANumberIdentityAsItsText)
{
    struct Library {
        const char *name;
        BRWCachingModel &library;
    };
    const Library libraries[] = {
        { "fermentables", BRWFermentables::sharedInstance() },
        { "hops", BRWHops::sharedInstance() },
        { "yeasts", BRWYeasts::sharedInstance() },
        { "other ingredients", BRWOtherIngredients::sharedInstance() },
        { "waters", BRWWaters::sharedInstance() },
        { "equipment profiles", BRWProfiles::sharedInstance() },
        { "suppliers", BRWSuppliers::sharedInstance() },
        { "mash schedules", BRWMashSchedules::sharedInstance() },
    };
    for (const IdentityCase &c : identityCases) {
        for (const Library &l : libraries) {
            SCOPED_TRACE(std::string(c.name) + ", " + l.name);
            const auto identities = [&] {
                QStringList uuids;
                const Value items = l.library.allItems();
                for (const Value &item : items.items())
                    uuids << item["UUID"].toString();
                return uuids;
            };
            const QStringList before = identities();
            for (int time = 0; time < 2; ++time) {
                const Value item = Value::dictionary({ { "UUID", c.identity }, { "Name", "Imported" } });
                l.library.addItemsFromArray(Value::array({ item }));
            }
            QStringList added;
            for (const QString &uuid : identities())
                if (!before.contains(uuid))
                    added << uuid;
            EXPECT_EQ(added, c.stored ? QStringList({ c.stored }) : QStringList());
            if (c.stored)
                l.library.removeItemWithUUID(QString::fromLatin1(c.stored));
        }
    }
}

TEST_F(RecordIdentityTest, ChildRecordsTakeANumberIdentityAsItsText)
{
    for (const IdentityCase &c : identityCases) {
        SCOPED_TRACE(c.name);
        BRWMashSchedules &schedules = BRWMashSchedules::sharedInstance();
        Value schedule = schedules.createItem();
        schedule.set(
            "Steps", Value::array({ Value::dictionary({ { "UUID", c.identity }, { "StepTemp", "66" } }) }));
        schedules.updateItem(schedule);
        const Value step = schedules.itemWithUUID(schedule["UUID"].toString())["Steps"][0];
        if (c.stored)
            EXPECT_EQ(step["UUID"], Value(c.stored));
        else
            EXPECT_EQ(step["UUID"].toString().size(), 36) << "a new identity";
        schedules.removeItemWithUUID(schedule["UUID"].toString());
    }
}

// A shipped list may hold its identities as numbers too: they are merged as their text.
TEST(RecordIdentity, ShippedListItems)
{
    for (const IdentityCase &c : identityCases) {
        SCOPED_TRACE(c.name);
        Value record;
        const Value shipped = Value::array({ Value::dictionary({ { "UUID", c.identity } }) });
        const Value chosen = BRWShippedMerge::itemsToStore(shipped, Value::array(), record);
        ASSERT_EQ(chosen.size(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(chosen[0]["UUID"], Value(c.stored));
            // Stored under that text, the item is the one the list placed.
            BRWShippedMerge::finishRecord(record, chosen, Value::now());
            const Value stored = Value::array({ Value::dictionary({ { "UUID", c.stored } }) });
            EXPECT_EQ(BRWShippedMerge::itemsToStore(shipped, stored, record).size(), 1);
        }
    }
}
