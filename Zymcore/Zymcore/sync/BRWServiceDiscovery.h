// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// One DNS-SD service as the sync sides see it: its name, type and domain, and once resolved its
// port, addresses and TXT record.
struct BRWSyncService {
    QString name;
    QString type;
    QString domain;
    quint16 port = 0;
    QList<QHostAddress> addresses;
    QMap<QString, QByteArray> txt;

    // Identifies the service on the network (name, type and domain).
    QString key() const { return name + QLatin1Char('\x1f') + type + QLatin1Char('\x1f') + domain; }
    // The TXT fields the sync service publishes.
    // not a record key: a field of the service's TXT record
    QString uuid() const { return QString::fromUtf8(txt.value(QStringLiteral("UUID"))); }
    QString bundleIdentifier() const
    {
        return QString::fromUtf8(txt.value(QStringLiteral("CFBundleIdentifier")));
    }
    // "Device" as a number: "Mac" 0, "iPhone" 1, "iPad" 2, anything else 3.
    int deviceType() const;
    static QByteArray deviceTypeText(int type);
    QString partnerID() const { return uuid() + QLatin1Char('-') + bundleIdentifier(); }
};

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
void setFactories(PublisherFactory publisher, BrowserFactory browser);
} // namespace BRWServiceDiscovery
