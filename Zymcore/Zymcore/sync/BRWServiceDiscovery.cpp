// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWServiceDiscovery.h"

#include "sync/AvahiServiceDiscovery.h"

namespace
{

BRWServiceDiscovery::PublisherFactory &publisherFactory()
{
    static BRWServiceDiscovery::PublisherFactory factory;
    return factory;
}

BRWServiceDiscovery::BrowserFactory &browserFactory()
{
    static BRWServiceDiscovery::BrowserFactory factory;
    return factory;
}

} // namespace

int BRWSyncService::deviceType() const
{
    const QByteArray device = txt.value(QStringLiteral("Device"));
    if (device == "Mac")
        return 0;
    if (device == "iPhone")
        return 1;
    if (device == "iPad")
        return 2;
    return 3;
}

QByteArray BRWSyncService::deviceTypeText(int type)
{
    switch (type) {
    case 0:
        return QByteArrayLiteral("Mac");
    case 1:
        return QByteArrayLiteral("iPhone");
    case 2:
        return QByteArrayLiteral("iPad");
    default:
        return QByteArray();
    }
}

namespace BRWServiceDiscovery
{

std::unique_ptr<BRWServicePublisher> makePublisher()
{
    if (publisherFactory())
        return publisherFactory()();
    return AvahiServiceDiscovery::makePublisher();
}

std::unique_ptr<BRWServiceBrowser> makeBrowser()
{
    if (browserFactory())
        return browserFactory()();
    return AvahiServiceDiscovery::makeBrowser();
}

void setFactories(PublisherFactory publisher, BrowserFactory browser)
{
    publisherFactory() = std::move(publisher);
    browserFactory() = std::move(browser);
}

} // namespace BRWServiceDiscovery
