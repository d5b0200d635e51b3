// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sync/BRWServiceDiscovery.h"

#include <memory>

// DNS-SD publishing and browsing over the Avahi daemon: the publishers and browsers the program
// uses unless tests installed others (BRWServiceDiscovery::setFactories).
class AvahiServiceDiscovery
{
public:
    static std::unique_ptr<BRWServicePublisher> makePublisher();
    static std::unique_ptr<BRWServiceBrowser> makeBrowser();
};
