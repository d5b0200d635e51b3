// SPDX-License-Identifier: GPL-3.0-or-later
// The merge by date that libraries, the recipe index and the groups share, and the lists of
// items to push, pull and delete that the recipe index merge fills.
#include "MemorySyncStore.h"
#include "SyncStoreFixture.h"
#include "sync/BRWSyncMerge.h"

#include <gtest/gtest.h>

using namespace SyncFixtures;

namespace
{

const Value kLastSync = daysAgo(10);
// One moment for the cases of equal dates: two calls of daysAgo() are microseconds apart.
const Value kTwoDaysAgo = daysAgo(2);

Value entry(int n, const Value &date, const QStringList &images = {}, const Value &batches = Value())
{
    Value e = Value::dictionary(
        { { "UUID", uuidFor(n) }, { "DateLastModified", date }, { "Images", Value::arrayFrom(images) } });
    if (!batches.isNull())
        e.set("Batches", batches);
    return e;
}

Value file(std::initializer_list<Value> entries)
{
    Value f = Value::dictionary();
    for (const Value &e : entries)
        f.set(e["UUID"].toString(), e);
    return f;
}

QStringList listed(const Value &list)
{
    QStringList items;
    for (const Value &item : list.items())
        items << QStringLiteral("%1:%2").arg(item["Type"].intValue()).arg(item["UUID"].toString().right(3));
    return items;
}

struct Merger {
    MemorySyncStore store;
    BRWSyncServer server { nullptr, &store };
};

} // namespace

TEST(SyncMergeRule, ChoosesKeepsAndDropsByDate)
{
    const struct {
        const char *name;
        Value received;
        Value local;
        Value lastSync;
        Value expected; // the chosen entry's name, or null when dropped
        QStringList deleted;
    } cases[] = {
        { "both, partner later", entry(1, daysAgo(1)).mutableCopy(), entry(1, daysAgo(2)), kLastSync,
            "received", {} },
        { "both, local later", entry(1, daysAgo(3)), entry(1, daysAgo(2)), kLastSync, "local", {} },
        { "both, equal dates keep the local entry", entry(1, kTwoDaysAgo), entry(1, kTwoDaysAgo), kLastSync,
            "local", {} },
        { "partner only, changed since", entry(1, daysAgo(1)), Value(), kLastSync, "received", {} },
        { "partner only, changed exactly at the last sync", entry(1, kLastSync), Value(), kLastSync, Value(),
            { "0:001" } },
        { "local only, unchanged since", Value(), entry(1, daysAgo(20)), kLastSync, Value(), { "0:001" } },
        { "first exchange deletes nothing", Value(), entry(1, daysAgo(2000)), SyncVocabulary::distantPast(),
            "local", {} },
        { "missing date counts as the distant past", Value::dictionary({ { "UUID", uuidFor(1) } }),
            entry(1, daysAgo(20)), kLastSync, "local", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Merger merger;
        Value received = c.received.isNull() ? Value::dictionary() : file({ c.received.mutableCopy() });
        Value local = c.local.isNull() ? Value::dictionary() : file({ c.local.mutableCopy() });
        if (received.size())
            received.map().begin()->second.set("Name", "received");
        if (local.size())
            local.map().begin()->second.set("Name", "local");
        const Value merged = merger.server.mergeDataFile(received, local, c.lastSync, false);
        if (c.expected.isNull()) {
            EXPECT_TRUE(merged.isEmpty());
        } else {
            EXPECT_EQ(merged[uuidFor(1)]["Name"], c.expected);
        }
        EXPECT_EQ(listed(merger.server.filesToDelete()), c.deleted);
        EXPECT_TRUE(merger.server.filesToPush().isEmpty());
        EXPECT_TRUE(merger.server.filesToPull().isEmpty());
    }
}

TEST(SyncMergeRule, RecipeIndexFillsPushPullAndDeleteLists)
{
    const Value recent = daysAgo(1);
    const Value older = daysAgo(3);
    const Value stale = daysAgo(30);
    Merger merger;
    const Value received = file({
        // Changed on the partner: its new picture pulled, the one only here deleted.
        entry(1, recent, { uuidFor(101) }),
        // Equal dates: not transferred, but the batches are merged one by one.
        entry(2, older, {},
            Value::array({ entry(21, recent), entry(22, older), entry(23, stale),
                entry(24, recent, { uuidFor(124) }) })),
        // Only on the partner and untouched since the last exchange: deleted with its picture.
        entry(3, stale, { uuidFor(103) }, Value::array({ entry(31, stale) })),
    });
    const Value local = file({
        entry(1, older, { uuidFor(111) }),
        entry(2, older, {},
            Value::array({ entry(21, older), entry(22, recent), entry(25, recent), entry(26, stale) })),
        // Only here and new: pushed with its picture.
        entry(4, recent, { uuidFor(104) }),
    });
    const Value merged = merger.server.mergeDataFile(received, local, kLastSync, true);

    EXPECT_EQ(merged.keys(), (QStringList { uuidFor(1), uuidFor(2), uuidFor(4) }));
    EXPECT_EQ(
        listed(merger.server.filesToPull()), (QStringList { "2:101", "0:001", "1:021", "1:024", "2:124" }));
    EXPECT_EQ(listed(merger.server.filesToPush()), (QStringList { "1:022", "1:025", "2:104", "0:004" }));
    EXPECT_EQ(
        listed(merger.server.filesToDelete()), (QStringList { "2:111", "1:023", "1:026", "2:103", "0:003" }));
    // Matched batches first, in the partner's order, then the new ones by date.
    QStringList batches;
    for (const Value &batch : merged[uuidFor(2)]["Batches"].items())
        batches << batch["UUID"].toString().right(3);
    EXPECT_EQ(batches, (QStringList { "021", "022", "024", "025" }));
    EXPECT_EQ(merged[uuidFor(2)]["Batches"][0]["DateLastModified"], recent);
}

TEST(SyncMergeRule, PureMergeIsSymmetricWhereTheRuleIs)
{
    // Two small libraries over one last exchange; every case of the rule but equal dates appears.
    const Value a
        = file({ entry(1, daysAgo(1)), entry(2, daysAgo(3)), entry(3, daysAgo(2)), entry(4, daysAgo(20)) });
    const Value b
        = file({ entry(1, daysAgo(2)), entry(2, daysAgo(1)), entry(5, daysAgo(20)), entry(6, daysAgo(5)) });
    const BRWSyncMerge::Result ab = BRWSyncMerge::merge(a, b, kLastSync, false);
    const BRWSyncMerge::Result ba = BRWSyncMerge::merge(b, a, kLastSync, false);
    // 1 and 2 take the later change; 3 and 6 are new on one side; 4 and 5 were deleted on the
    // other side since the last exchange.
    EXPECT_EQ(ab.merged.keys(), (QStringList { uuidFor(1), uuidFor(2), uuidFor(3), uuidFor(6) }));
    EXPECT_EQ(ab.merged, ba.merged);
    EXPECT_EQ(ab.merged[uuidFor(1)]["DateLastModified"], a[uuidFor(1)]["DateLastModified"]);
    EXPECT_EQ(ab.merged[uuidFor(2)]["DateLastModified"], b[uuidFor(2)]["DateLastModified"]);
    EXPECT_EQ(listed(ab.filesToDelete), (QStringList { "0:004", "0:005" }));
    EXPECT_EQ(listed(ba.filesToDelete), listed(ab.filesToDelete));
    EXPECT_TRUE(ab.filesToPush.isEmpty() && ab.filesToPull.isEmpty());

    // Equal dates are the one asymmetric case: the local entry stays.
    Value sameA = file({ entry(7, kTwoDaysAgo) });
    Value sameB = file({ entry(7, kTwoDaysAgo) });
    sameA[uuidFor(7)].set("Name", "A");
    sameB[uuidFor(7)].set("Name", "B");
    EXPECT_EQ(BRWSyncMerge::merge(sameA, sameB, kLastSync, false).merged[uuidFor(7)]["Name"], "B");
    EXPECT_EQ(BRWSyncMerge::merge(sameB, sameA, kLastSync, false).merged[uuidFor(7)]["Name"], "A");

    // The recipe index: what one order pulls, the other pushes.
    const BRWSyncMerge::Result rab = BRWSyncMerge::merge(a, b, kLastSync, true);
    const BRWSyncMerge::Result rba = BRWSyncMerge::merge(b, a, kLastSync, true);
    EXPECT_EQ(listed(rab.filesToPull), listed(rba.filesToPush));
    EXPECT_EQ(listed(rab.filesToPush), listed(rba.filesToPull));
    EXPECT_EQ(listed(rab.filesToPull), (QStringList { "0:001", "0:003" }));
    EXPECT_EQ(listed(rab.filesToPush), (QStringList { "0:002", "0:006" }));
}

TEST(SyncMergeRule, RemovalIsAllowedOnlyForOfferedItemsUnchangedSinceTheLastExchange)
{
    const Value local = file({ entry(1, daysAgo(20)), entry(2, daysAgo(1)), entry(3, kLastSync) });
    const std::set<QString> offeredAll { uuidFor(1), uuidFor(2), uuidFor(3) };
    const std::set<QString> offeredOne { uuidFor(2) };
    const struct {
        const char *name;
        Value result;
        const std::set<QString> *offered;
        QString refused;
    } cases[] = {
        { "nothing removed", local, &offeredAll, QString() },
        { "unchanged items removed, the changed one kept", file({ entry(2, daysAgo(1)) }), &offeredAll,
            QString() },
        { "an item changed since removed", file({ entry(1, daysAgo(20)), entry(3, kLastSync) }), &offeredAll,
            uuidFor(2) },
        { "an item never offered removed", file({ entry(2, daysAgo(1)) }), &offeredOne, uuidFor(1) },
        { "unasked library: unchanged items may go", file({ entry(2, daysAgo(1)) }), nullptr, QString() },
        { "unasked library: a changed item may not", Value::dictionary(), nullptr, uuidFor(2) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            BRWSyncMerge::forbiddenRemoval(local, c.result, kLastSync, QString(), c.offered).uuid, c.refused);
    }
    EXPECT_EQ(BRWSyncMerge::forbiddenRemoval(
                  file({ entry(1, daysAgo(20)) }), Value::dictionary(), kLastSync, QString(), &offeredAll)
                  .uuid,
        QString());
}

// With what each item was at the end of the last exchange, "changed since" is told by that
// record alone, whatever the time of day the exchange ended: item 2 (dated after the last
// exchange's end by a clock running ahead) is unchanged since, item 1 (dated before it) was
// changed since, item 3 came since.
TEST(SyncMergeRule, WithARecordChangedSinceIsToldByTheRecordNotTheClock)
{
    const Value twentyDaysAgo = daysAgo(20);
    const Value aDayAgo = daysAgo(1);
    const Value aMonthAgo = daysAgo(30);
    const Value local = file({ entry(1, twentyDaysAgo), entry(2, aDayAgo), entry(3, aMonthAgo) });
    // The record: identity -> date as exchanged, by kind.
    const Value record = Value::dictionary(
        { { "Hops", Value::dictionary({ { uuidFor(1), daysAgo(25) }, { uuidFor(2), aDayAgo } }) } });
    const BRWSyncBaseline since(record, kLastSync);
    const struct {
        const char *name;
        Value result;
        QString refused;
    } cases[] = {
        { "the unchanged item removed", file({ entry(1, twentyDaysAgo), entry(3, aMonthAgo) }), QString() },
        { "the item changed since removed", file({ entry(2, aDayAgo), entry(3, aMonthAgo) }), uuidFor(1) },
        { "the item made since removed", file({ entry(1, twentyDaysAgo), entry(2, aDayAgo) }), uuidFor(3) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BRWSyncMerge::forbiddenRemoval(local, c.result, since, "Hops", nullptr).uuid, c.refused);
    }
    // The merging side's merge goes by the same record: the partner lacks all three, so the
    // unchanged item goes and the other two stay (and are sent).
    const BRWSyncMerge::Result merged = BRWSyncMerge::merge(Value::dictionary(), local, since, false, "Hops");
    EXPECT_EQ(merged.merged.keys(), (QStringList { uuidFor(1), uuidFor(3) }));
}

// An item both sides hold: with a record of the last exchange, the side that changed it since
// wins whatever the two clocks say; where both changed it, the later change wins and the merge
// names the item as a conflict.
TEST(SyncMergeRule, TheRecordDecidesBetweenTwoCopiesAndNamesRealConflicts)
{
    const Value atLastSync = daysAgo(5);
    const Value record = Value::dictionary({ { "Hops", Value::dictionary({ { uuidFor(1), atLastSync } }) } });
    const BRWSyncBaseline since(record, daysAgo(4));
    const BRWSyncBaseline noRecord(daysAgo(4));
    // A partner's clock an hour behind: its change is dated before this side's copy.
    const Value partnerChangeBehind = daysAgo(5.0 - 1.0 / 48);
    const struct {
        const char *name;
        const BRWSyncBaseline *since;
        Value received, local;
        bool receivedWins;
        int conflicts;
    } cases[] = {
        { "changed on the partner only, dated before this side's copy", &since, partnerChangeBehind,
            atLastSync, true, 0 },
        { "changed here only, dated before the partner's copy", &since, atLastSync, daysAgo(5.5), false, 0 },
        { "unchanged on both sides", &since, atLastSync, atLastSync, false, 0 },
        { "changed on both sides, the partner's later", &since, daysAgo(1), daysAgo(2), true, 1 },
        { "changed on both sides, this side's later", &since, daysAgo(2), daysAgo(1), false, 1 },
        { "no record: the later date", &noRecord, daysAgo(1), daysAgo(2), true, 0 },
        { "no record: equal dates keep the local copy", &noRecord, atLastSync, atLastSync, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Value conflicts = Value::array();
        EXPECT_EQ(BRWSyncMerge::receivedWins(
                      *c.since, "Hops", uuidFor(1), entry(1, c.received), entry(1, c.local), &conflicts),
            c.receivedWins);
        ASSERT_EQ(conflicts.size(), c.conflicts);
        if (c.conflicts) {
            EXPECT_EQ(conflicts[0]["KeptReceived"].boolValue(), c.receivedWins);
        }
    }
    // Changed on both sides into two versions dated the same moment: the local one stays, and the
    // item is named all the same; two equal copies are no conflict.
    Value renamed = entry(1, daysAgo(1));
    renamed.set("Name", "Renamed there");
    for (const bool differ : { true, false }) {
        Value conflicts = Value::array();
        EXPECT_FALSE(BRWSyncMerge::receivedWins(since, "Hops", uuidFor(1),
            differ ? renamed : entry(1, renamed["DateLastModified"]), entry(1, renamed["DateLastModified"]),
            &conflicts));
        EXPECT_EQ(conflicts.size(), differ ? 1 : 0);
    }
}

// A recipe or batch changed on both sides: the later copy wins, and a picture the other copy got
// since the last exchange joins it and travels, where the rule by dates alone (no record) deletes
// it on both sides; a picture both held and one side deleted stays deleted.
TEST(SyncMergeRule, APictureAddedSinceJoinsTheLaterCopy)
{
    const Value atLastSync = daysAgo(5);
    const Value record = Value::dictionary({ { "Recipes", Value::dictionary({ { uuidFor(1), atLastSync } }) },
        { "Batches", Value::dictionary({ { uuidFor(2), atLastSync } }) },
        { "Pictures", Value::dictionary({ { uuidFor(10), atLastSync } }) } });
    const BRWSyncBaseline since(record, daysAgo(4));
    const BRWSyncBaseline noRecord(daysAgo(4));
    const Value earlier = daysAgo(2);
    const Value later = daysAgo(1);
    const QString p10 = uuidFor(10), p11 = uuidFor(11), p12 = uuidFor(12);
    const auto withBatch = [&](const Value &batchDate, const QStringList &images) {
        return entry(1, atLastSync, {}, Value::array({ entry(2, batchDate, images) }));
    };
    const struct {
        const char *name;
        const BRWSyncBaseline *since;
        Value received, local;
        QStringList images; // of the merged recipe, or of its batch
        QStringList push, pull, remove;
    } cases[] = {
        { "the partner's later copy, a picture new here", &since, entry(1, later, { p10 }),
            entry(1, earlier, { p10, p12 }), { p10, p12 }, { "2:012" }, { "0:001" }, {} },
        { "this side's later copy, a picture new there", &since, entry(1, earlier, { p10, p11 }),
            entry(1, later, { p10 }), { p10, p11 }, { "0:001" }, { "2:011" }, {} },
        { "the partner's later copy without a picture both held", &since, entry(1, later),
            entry(1, earlier, { p10 }), {}, {}, { "0:001" }, { "2:010" } },
        { "no record: the earlier copy's new picture goes", &noRecord, entry(1, earlier, { p10, p11 }),
            entry(1, later, { p10 }), { p10 }, { "0:001" }, {}, { "2:011" } },
        { "the partner's later batch, a picture new here", &since, withBatch(later, { p10 }),
            withBatch(earlier, { p10, p12 }), { p10, p12 }, { "2:012" }, { "1:002" }, {} },
        { "this side's later batch, a picture new there", &since, withBatch(earlier, { p10, p11 }),
            withBatch(later, { p10 }), { p10, p11 }, { "1:002" }, { "2:011" }, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BRWSyncMerge::Result result
            = BRWSyncMerge::merge(file({ c.received }), file({ c.local }), *c.since, true);
        const Value recipe = result.merged[uuidFor(1)];
        const Value owner = recipe["Batches"].size() ? recipe["Batches"][0] : recipe;
        QStringList images;
        for (const Value &image : owner["Images"].items())
            images << image.toString();
        EXPECT_EQ(images, c.images);
        EXPECT_EQ(listed(result.filesToPush), c.push);
        EXPECT_EQ(listed(result.filesToPull), c.pull);
        EXPECT_EQ(listed(result.filesToDelete), c.remove);
    }
}
