// SPDX-License-Identifier: GPL-3.0-or-later
// The partner records of the sync sides: what each item was at the last exchange lies in a file of
// its own, moved there from an earlier version's record, and goes when the partner's record goes.
#include "platform/DefaultsFiles.h"
#include "platform/UserDefaults.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/BRWSyncPartners.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>

#include <gtest/gtest.h>

namespace
{

const QString kID = QStringLiteral("E0000000-0000-4000-8000-00000000000E-com.example.pocket");
const QString kItemsName = QStringLiteral("ItemsAtLastSync-") + kID;

Value partnerInfo()
{
    return Value::dictionary({ { "UUID", "E0000000-0000-4000-8000-00000000000E" },
        { "CFBundleIdentifier", "com.example.pocket" }, { "CFBundleVersion", "1" } });
}

Value items(double stamp)
{
    return Value::dictionary({ { "Recipes",
        Value::dictionary(
            { { "B000000C-0000-4000-8000-000000000001", Value::date(800000000.0 + stamp) } }) } });
}

// The folder of the defaults' file values.
QString filesFolder()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("marrowdale.com"),
        QStringLiteral("Zymora"));
    return QFileInfo(settings.fileName()).absolutePath() + QStringLiteral("/Zymora");
}

// The items as the disk holds them, read by a reader of its own.
Value itemsOnDisk(const QString &name = kItemsName)
{
    UserDefaults::standard().flushFileValues();
    return DefaultsFiles(filesFolder()).value(name);
}

class SyncPartners : public ::testing::Test
{
protected:
    void SetUp() override { UserDefaults::standard().resetForTesting(); }
    void TearDown() override { UserDefaults::standard().resetForTesting(); }
};

} // namespace

TEST_F(SyncPartners, AnEarlierVersionsItemsMoveToAFileOfTheirOwn)
{
    UserDefaults &defaults = UserDefaults::standard();
    const Value lastSync = Value::date(800000100.0);
    // As an earlier version kept them, then as it kept them again after running once more.
    for (const double stamp : { 0.0, 5.0 }) {
        Value record = partnerInfo().mutableCopy();
        record.set("LastSync", lastSync);
        record.set("ItemsAtLastSync", items(stamp));
        defaults.set("SyncDevices", Value::dictionary({ { kID, record } }));
        EXPECT_EQ(BRWSyncPartners::itemsAtLastSync(partnerInfo()), items(stamp)) << stamp;
        const Value kept = defaults.object("SyncDevices")[kID];
        EXPECT_FALSE(kept.contains("ItemsAtLastSync")) << stamp;
        EXPECT_EQ(kept["LastSync"], lastSync) << stamp;
        EXPECT_EQ(itemsOnDisk(), items(stamp)) << stamp;
    }
}

TEST_F(SyncPartners, ItemsAreReadAtOnceAndGoWithTheirPartnersRecord)
{
    Value records = BRWSyncPartners::loadRecords();
    BRWSyncPartners::addRecord(records, partnerInfo());
    BRWSyncPartners::storeRecords(records);
    BRWSyncPartners::setItemsAtLastSync(partnerInfo(), items(0));
    EXPECT_EQ(BRWSyncPartners::itemsAtLastSync(partnerInfo()), items(0));
    BRWSyncPartners::setItemsAtLastSync(partnerInfo(), items(1));
    EXPECT_EQ(BRWSyncPartners::itemsAtLastSync(partnerInfo()), items(1));
    EXPECT_EQ(itemsOnDisk(), items(1));

    // A failed exchange removes the record: a later record of the partner starts without items.
    BRWSyncPartners::removeRecord(partnerInfo());
    EXPECT_TRUE(itemsOnDisk().isNull());
    records = BRWSyncPartners::loadRecords();
    EXPECT_FALSE(BRWSyncPartners::addRecord(records, partnerInfo()));
    BRWSyncPartners::storeRecords(records);
    EXPECT_TRUE(BRWSyncPartners::itemsAtLastSync(partnerInfo()).isNull());
}

// What an exchange gave the partner to keep on its last message stays beside the record, until the
// next exchange's end replaces it (null clears it) or the record goes.
TEST_F(SyncPartners, WhatThePartnerMayLackGoesWithItsRecord)
{
    const Value sent = Value::dictionary({ { "Recipes",
        Value::dictionary({ { "R1", Value::dictionary({ { "Sent", Value::date(1000.5) } }) } }) } });
    Value records = BRWSyncPartners::loadRecords();
    BRWSyncPartners::addRecord(records, partnerInfo());
    BRWSyncPartners::storeRecords(records);
    EXPECT_TRUE(BRWSyncPartners::undelivered(partnerInfo()).isNull());
    BRWSyncPartners::setUndelivered(partnerInfo(), sent);
    EXPECT_EQ(BRWSyncPartners::undelivered(partnerInfo()), sent);
    EXPECT_EQ(itemsOnDisk("SyncUndelivered-" + kID), sent);
    BRWSyncPartners::setUndelivered(partnerInfo(), Value());
    EXPECT_TRUE(BRWSyncPartners::undelivered(partnerInfo()).isNull());
    BRWSyncPartners::setUndelivered(partnerInfo(), sent);
    BRWSyncPartners::removeRecord(partnerInfo());
    EXPECT_TRUE(BRWSyncPartners::undelivered(partnerInfo()).isNull());
    EXPECT_TRUE(itemsOnDisk("SyncUndelivered-" + kID).isNull());
}

// What an exchange had the partner delete is on the list too, though the record no longer names
// it: the list still reads beside a record that names fewer items than the partner deleted.
TEST_F(SyncPartners, DeletionsSentStayWithinWhatTheRecordReads)
{
    Value records = BRWSyncPartners::loadRecords();
    BRWSyncPartners::addRecord(records, partnerInfo());
    BRWSyncPartners::storeRecords(records);
    const Value record
        = Value::dictionary({ { "Hops", Value::dictionary({ { "H1", Value::date(1000.5) } }) } });
    const Value partner = Value::dictionary({ { "Hops",
        Value::dictionary({ { "H1", Value::date(1000.5) }, { "H2", Value::date(900.5) },
            { "H3", Value::date(900.5) } }) } });
    BRWSyncPartners::setItemsAtLastSync(partnerInfo(), record);
    BRWSyncPartners::setUndelivered(
        partnerInfo(), BRWSyncBaseline::undeliveredBy(record, partner, BRWSyncBaseline()));
    const Value kept = BRWSyncPartners::undelivered(partnerInfo());
    ASSERT_TRUE(kept.isDictionary());
    EXPECT_EQ(BRWSyncBaseline::entryCount(kept), 1);
}

// An exchange under way is noted on the disk until its end is kept: the next exchange learns
// whether the one before it ended (a kill, or a lost last message, leaves the note behind).
TEST_F(SyncPartners, AnExchangeThatDidNotEndIsToldToTheNext)
{
    const struct {
        const char *name;
        std::function<void()> end;
        bool ended;
    } cases[] = {
        { "kept", [] { BRWSyncPartners::setLastSyncNow(partnerInfo()); }, true },
        { "rolled back", [] { BRWSyncPartners::removeRecord(partnerInfo()); }, true },
        { "cut off", [] {}, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().resetForTesting();
        EXPECT_TRUE(BRWSyncPartners::beginExchange(partnerInfo())); // the first
        c.end();
        EXPECT_EQ(BRWSyncPartners::beginExchange(partnerInfo()), c.ended);
        EXPECT_FALSE(BRWSyncPartners::beginExchange(partnerInfo())); // this one is under way
    }
}

// A list of what the partner may lack that was kept and no longer reads as that list is not
// taken for none: the sync side then distrusts its record.
TEST_F(SyncPartners, AKeptListThatNoLongerReadsIsToldFromNone)
{
    const QString name = QStringLiteral("SyncUndelivered-") + kID;
    const Value sent = Value::dictionary({ { "Recipes",
        Value::dictionary({ { "R1", Value::dictionary({ { "Sent", Value::date(1000.5) } }) },
            { "R2", Value::dictionary({ { "Sent", Value::date(1001.5) } }) } }) } });
    const Value fewer = Value::dictionary({ { "Recipes",
        Value::dictionary({ { "R1", Value::dictionary({ { "Sent", Value::date(1000.5) } }) } }) } });
    // The record of that exchange: three recipes, two of which it gave.
    const Value record = Value::dictionary({ { "Recipes",
        Value::dictionary({ { "R1", Value::date(1000.5) }, { "R2", Value::date(1001.5) },
            { "R3", Value::date(900.5) } }) } });
    const Value more = Value::dictionary({ { "Recipes",
        Value::dictionary({ { "R1", Value::dictionary({ { "Sent", Value::date(1000.5) } }) },
            { "R2", Value::dictionary({ { "Sent", Value::date(1001.5) } }) },
            { "R3", Value::dictionary({ { "Sent", Value::date(900.5) } }) },
            { "R4", Value::dictionary({ { "Sent", Value::date(901.5) } }) } }) } });
    const struct {
        const char *name;
        std::function<QByteArray(const QByteArray &whole)> bytes; // the file as it is found
        Value kept = Value(); // what was kept, when not `sent`
        bool reads = false;
    } cases[] = {
        { "whole", [](const QByteArray &whole) { return whole; }, Value(), true },
        { "removed", [](const QByteArray &) { return QByteArray(); } },
        { "cut in half", [](const QByteArray &whole) { return whole.left(whole.size() / 2); } },
        { "damaged", [](const QByteArray &whole) { return QByteArray(whole).replace("bplist", "bpl!st"); } },
        { "another partner's",
            [&sent](const QByteArray &) {
                return DefaultsFiles::encode(QStringLiteral("SyncUndelivered-another"), sent);
            } },
        { "an entry short",
            [&name, &fewer](const QByteArray &) { return DefaultsFiles::encode(name, fewer); } },
        { "naming more than the record", [](const QByteArray &whole) { return whole; }, more },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults &defaults = UserDefaults::standard();
        defaults.resetForTesting();
        Value records = BRWSyncPartners::loadRecords();
        BRWSyncPartners::addRecord(records, partnerInfo());
        BRWSyncPartners::storeRecords(records);
        BRWSyncPartners::setItemsAtLastSync(partnerInfo(), record);
        const Value kept = c.kept.isNull() ? sent : c.kept;
        BRWSyncPartners::setUndelivered(partnerInfo(), kept);
        defaults.flushFileValues();
        const QString path = DefaultsFiles(filesFolder()).pathFor(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        // As the program finds it when it starts again.
        defaults.forgetFileValuesForTesting();
        const QByteArray found = c.bytes(whole);
        if (found.isEmpty())
            QFile::remove(path);
        else
            ASSERT_TRUE(DefaultsFiles::writeWhole(path, found));
        const Value read = BRWSyncPartners::undelivered(partnerInfo());
        if (c.reads)
            EXPECT_EQ(read, kept);
        else
            EXPECT_TRUE(read.isBool() && !read.boolValue()) << read.toString().toStdString();
    }
    // None kept: none read, as before.
    UserDefaults::standard().resetForTesting();
    EXPECT_TRUE(BRWSyncPartners::undelivered(partnerInfo()).isNull());
}
