// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MemorySyncStore.h"
#include "SyncTestSupport.h"

#include "support/FreshHome.h"
#include "sync/BRWSyncServer.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A coordinator as a test sees it: approves as told, answers the last-sync date, counts.
struct TestCoordinator : BRWSyncServerDelegate {
    bool allow = true;
    Value lastSync = SyncVocabulary::distantPast();
    QStringList statuses;
    int finalized = 0;
    int resets = 0;
    int approvals = 0;
    std::function<void(const QString &)> onStatus;
    void serverStatusMessage(const QString &text, int, int ofTasks) override
    {
        statuses << (ofTasks == 1 ? text : text + QStringLiteral(" #%1").arg(ofTasks));
        if (onStatus)
            onStatus(text);
    }
    void allowNewSyncPartner(const Value &, std::function<void(bool)> response) override
    {
        ++approvals;
        response(allow);
    }
    Value dateLastSyncWithPartner(const Value &) override { return lastSync; }
    // A side of this program keeps what each item was at the end of an exchange; a handheld that
    // goes by dates alone keeps nothing.
    bool keepsItems = false;
    // A handheld takes what the partner's result and delete list say, guarding nothing of its own.
    bool byDatesAlone = false;
    bool goesByDatesAlone() override { return byDatesAlone; }
    Value itemsAtLastSync;
    Value itemsAtLastSyncWithPartner(const Value &) override
    {
        return keepsItems ? itemsAtLastSync : Value();
    }
    void keepItemsAtLastSync(const Value &, const Value &record) override
    {
        if (keepsItems)
            itemsAtLastSync = record;
    }
    Value presented;
    Value presentedToPartner(const Value &) override { return keepsItems ? presented : Value(); }
    void keepPresented(const Value &, const Value &set) override
    {
        if (keepsItems)
            presented = set;
    }
    Value undelivered;
    Value undeliveredToPartner(const Value &) override { return keepsItems ? undelivered : Value(); }
    void keepUndelivered(const Value &, const Value &set) override
    {
        if (keepsItems)
            undelivered = set;
    }
    // An exchange under way, as the program's sides note it in the defaults.
    bool underWay = false;
    bool exchangeBegins(const Value &) override
    {
        const bool ended = !underWay;
        underWay = true;
        return ended;
    }
    // Told when this side has ended an exchange (a test may cut the connection there).
    std::function<void()> onFinalize;
    void finalizeSyncWithPartner(const Value &) override
    {
        ++finalized;
        underWay = false;
        if (onFinalize)
            onFinalize();
    }
    // The partner's result kept though its last message never came.
    int cutKept = 0;
    void cutSyncKeptWithPartner(const Value &) override
    {
        ++cutKept;
        underWay = false;
        lastSync = Value::now();
    }
    void resetSyncDueToSyncErrorWithPartner(const Value &) override
    {
        ++resets;
        underWay = false;
    }
};

// A fresh home and store for each test, the internal end notifications counted, and short
// time-outs so that silent peers end the test quickly.
class SyncStoreTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Another case in the same test: an empty home and store, new coordinators, nothing counted.
    void startAfresh();

    // Connects two engines over 127.0.0.1: `connecting` on the program's store (or `store`),
    // `listening` on `peerStore`.
    bool connectEngines(BRWSyncDataStore *connectingStore, BRWSyncDataStore *listeningStore);
    bool waitForEnds(int count, int timeoutMs = 10000);

    std::unique_ptr<SyncTest::LoopbackPair> sockets;
    std::unique_ptr<BRWSyncServer> connecting;
    std::unique_ptr<BRWSyncServer> listening;
    TestCoordinator connectingCoordinator;
    TestCoordinator listeningCoordinator;
    int completed = 0;
    int errored = 0;
    int aborted = 0;

private:
    FreshHome m_home;
};

namespace SyncFixtures
{
// Seconds since 2001 for "days ago".
Value daysAgo(double days);
QString uuidFor(int n);
Value libraryItem(int n, const QString &name, const Value &date);
Value recipe(int n, const QString &title, const Value &date);
Value batch(int n, const QString &name, const Value &date);
Value group(int n, const QString &name, const Value &date, const QStringList &contents);
QByteArray png(Qt::GlobalColor color);
} // namespace SyncFixtures
