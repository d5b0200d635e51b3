// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sync/BRWSyncService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Publishes one service. The sync listening side uses it; tests replace it with a fake.
class BRWServicePublisher : public QObject
{
    Q_OBJECT
public:
    ~BRWServicePublisher() override = default;
    // Starts publishing; the outcome arrives as didPublish or didNotPublish.
    virtual void publish(const BRWSyncService &service) = 0;
    // Withdraws the service at once.
    virtual void stop() = 0;
signals:
    void didPublish();
    void didNotPublish(const QString &error);
};

// Browses for services of one type and resolves them.
class BRWServiceBrowser : public QObject
{
    Q_OBJECT
public:
    ~BRWServiceBrowser() override = default;
    virtual void browse(const QString &type, const QString &domain) = 0;
    virtual void stop() = 0;
    // The outcome arrives as didResolve or didNotResolve, the latter also after timeoutMs.
    virtual void resolve(const BRWSyncService &service, int timeoutMs) = 0;
signals:
    void didFindService(const BRWSyncService &service);
    void didRemoveService(const BRWSyncService &service);
    void didResolve(const BRWSyncService &service);
    void didNotResolve(const BRWSyncService &service);
    // Browsing cannot go on (no mDNS daemon, for instance).
    void didFail(const QString &error);
};

// Makes the publishers and browsers: Avahi (AvahiServiceDiscovery) unless tests installed other
// factories.
namespace BRWServiceDiscovery
{
using PublisherFactory = std::function<std::unique_ptr<BRWServicePublisher>()>;
using BrowserFactory = std::function<std::unique_ptr<BRWServiceBrowser>()>;
std::unique_ptr<BRWServicePublisher> makePublisher();
std::unique_ptr<BRWServiceBrowser> makeBrowser();
// Null factories restore the Avahi ones.
// Only the tests call this: they stand in for the Avahi daemon.
void setFactories(PublisherFactory publisher, BrowserFactory browser);
} // namespace BRWServiceDiscovery
