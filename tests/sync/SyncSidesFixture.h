// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listening and connecting sides with a stand-in for DNS-SD: services are "published" into a
// list and "found" when a test says so; connections go over 127.0.0.1.
#include "SyncStoreFixture.h"

#include "../support/TestSupport.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "sync/BRWLocalhostAddresses.h"
#include "sync/BRWSyncMainStore.h"
#include "sync/BRWSyncMaster.h"
#include "sync/BRWSyncNotifications.h"
#include "sync/BRWSyncSlave.h"

#include <QTimer>

#include <map>

// Stands in for service discovery so that the listening and connecting sides can be tested without
// a daemon. Publishers and browsers made through the factories that SetUp installs meet in the
// static fields here: publishing appends to a list, and the newest browser leaves a pointer
// through which a test announces services by hand. Replies go out from the event loop, so a test
// has to let it run before looking for them. The fields outlive a test, which is why SetUp clears
// the list, the count and the failure before installing the factories.
struct FakeDiscovery {
    static inline std::vector<BRWSyncService> published;
    static inline int publishCount = 0;
    // While this is not empty, both publishing and browsing fail with this text. It is read when
    // the call is made, so changing it afterwards does not alter a reply already queued.
    static inline QString failure;
    static inline class FakeBrowser *browser = nullptr;
};

class FakePublisher : public BRWServicePublisher
{
public:
    void publish(const BRWSyncService &service) override
    {
        const QString failure = FakeDiscovery::failure;
        ++FakeDiscovery::publishCount;
        // A failed attempt still raises publishCount but lists nothing, so a test can tell a retry
        // from a success.
        if (failure.isEmpty())
            FakeDiscovery::published.push_back(service);
        // The reply comes only after publish has returned. With this as the timer's context, it is
        // dropped if the publisher is destroyed first.
        QTimer::singleShot(0, this, [this, failure] {
            if (failure.isEmpty())
                emit didPublish();
            else
                emit didNotPublish(failure);
        });
    }
    void stop() override { FakeDiscovery::published.clear(); }
};

class FakeBrowser : public BRWServiceBrowser
{
public:
    FakeBrowser() { FakeDiscovery::browser = this; }
    ~FakeBrowser() override
    {
        // A newer browser may have taken the pointer already, and the end of an older one must not
        // clear it.
        if (FakeDiscovery::browser == this)
            FakeDiscovery::browser = nullptr;
    }
    void browse(const QString &type, const QString &) override
    {
        browsedType = type;
        // Without the discovery daemon browsing fails as publishing does.
        const QString failure = FakeDiscovery::failure;
        if (!failure.isEmpty())
            QTimer::singleShot(0, this, [this, failure] { emit didFail(failure); });
    }
    void stop() override { }
    void resolve(const BRWSyncService &service, int) override
    {
        // Finding a service does not make it resolvable: a test enters it under its key in this
        // map. The time limit passed in is ignored, so an absent key brings neither a result nor a
        // failure.
        const auto found = resolvable.find(service.key());
        if (found == resolvable.end())
            return; // stays unresolved until the test says otherwise
        const BRWSyncService resolved = found->second;
        QTimer::singleShot(0, this, [this, resolved] { emit didResolve(resolved); });
    }
    void find(const BRWSyncService &service) { emit didFindService(service); }
    void remove(const BRWSyncService &service) { emit didRemoveService(service); }
    QString browsedType;
    std::map<QString, BRWSyncService> resolvable;
};

// Counts the exported notifications by name.
struct NotificationLog {
    // names and userInfos grow together, one entry each per notification, so an index into one
    // fits the other; lastUserInfo relies on that.
    std::map<QString, int> counts;
    std::vector<Value> addedServices;
    std::vector<Value> userInfos; // of every notification, in order
    QStringList slaveStatuses;
    QStringList masterStatuses;
    QStringList names;
    NotificationLog()
    {
        NotificationCenter::defaultCenter().addObserver(
            this, QString(), nullptr, [this](const Notification &n) {
                ++counts[n.name];
                userInfos.push_back(n.userInfo);
                names << n.name;
                if (n.name == BRWSyncMasterDidAddService)
                    addedServices.push_back(n.userInfo[BRWSyncMasterServiceKey]);
                if (n.name == BRWSyncSlaveDidChangeStatus)
                    slaveStatuses << n.userInfo[BRWSyncSlaveStatus].toString();
                if (n.name == BRWSyncMasterDidChangeStatus)
                    masterStatuses << n.userInfo[BRWSyncMasterStatus].toString();
            });
    }
    ~NotificationLog() { NotificationCenter::defaultCenter().removeObserver(this); }
    // The user information of the last notification of that name.
    Value lastUserInfo(const QString &name) const
    {
        for (int i = int(names.size()) - 1; i >= 0; --i)
            if (names[i] == name)
                return userInfos[size_t(i)];
        return Value();
    }
    int operator[](const QString &name) const
    {
        // Looks up without inserting, so a name that was never posted reads as 0 and the log stays
        // unchanged.
        const auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
};

class SyncSides : public SyncStoreTest
{
protected:
    void SetUp() override
    {
        SyncStoreTest::SetUp();
        FakeDiscovery::published.clear();
        FakeDiscovery::publishCount = 0;
        FakeDiscovery::failure.clear();
        BRWServiceDiscovery::setFactories(
            [] { return std::make_unique<FakePublisher>(); }, [] { return std::make_unique<FakeBrowser>(); });
        BRWLocalhostAddresses::setAddressesForTesting(
            BRWLocalhostAddresses::Addresses { { "eth0", "192.0.2.10" } });
        BRWSyncSlave::setListenAddressForTesting(QHostAddress(QHostAddress::LocalHost));
        AlertService::installPresenter(nullptr);
        AlertService::clearRecorded();
    }
    // Both sides end while the fake factories and the store are still in place; only then does the
    // base class reset the services and leave the home folder.
    void TearDown() override
    {
        BRWSyncSlave::sharedInstance().stop();
        BRWSyncSlave::setStoreForTesting(nullptr);
        master.reset();
        SyncTest::settle(20);
        BRWServiceDiscovery::setFactories(nullptr, nullptr);
        BRWLocalhostAddresses::setAddressesForTesting(std::nullopt);
        AlertService::installPresenter(nullptr);
        SyncStoreTest::TearDown();
    }
    // Starts the listening side and offers its service to the browser as another device's.
    BRWSyncService startSlaveAsPeer()
    {
        BRWSyncSlave &slave = BRWSyncSlave::sharedInstance();
        slave.start();
        EXPECT_TRUE(TestSupport::waitFor([&] { return slave.published(); }));
        EXPECT_EQ(FakeDiscovery::published.size(), 1u);
        // The size check above does not stop the function, so an empty list yields a default
        // service instead of a read past the end.
        BRWSyncService service
            = FakeDiscovery::published.empty() ? BRWSyncService() : FakeDiscovery::published[0];
        service.name = "Brewing Laptop";
        service.txt["UUID"] = "C0000000-0000-4000-8000-00000000000C";
        // The slave listens on the IPv4 loopback address only, so the IPv6 one listed first does
        // not reach it and the connecting side has to get to the second.
        service.addresses = { QHostAddress("::1"), QHostAddress(QHostAddress::LocalHost) };
        return service;
    }
    void fillStore()
    {
        BRWSyncMainStore &store = BRWSyncMainStore::sharedInstance();
        using namespace SyncFixtures;
        store.replaceLibrary(0, Value::dictionary({ { uuidFor(1), libraryItem(1, "Pilsner", daysAgo(1)) } }));
        store.addRecipe(recipe(10, "Desktop Ale", daysAgo(1)));
        store.save(nullptr);
    }
    std::unique_ptr<BRWSyncMaster> master;
};
