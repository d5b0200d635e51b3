// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWServiceDiscovery.h"

#include "sync/AvahiServiceDiscovery.h"

namespace
{

// Chooses between installed factories and Avahi each time a publisher or browser is made. Both
// accessors return a function-local static, empty until setFactories assigns through the
// reference.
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

namespace BRWServiceDiscovery
{

std::unique_ptr<BRWServicePublisher> makePublisher()
{
    // The factory's result is returned as it is, so a null pointer does not fall back to Avahi.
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
