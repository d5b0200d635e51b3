// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The computer's IPv4 addresses by interface, gathered off the main thread; the listening side
// starts only when some network interface other than the loopback one holds an IPv4 address.
class BRWLocalhostAddresses
{
public:
    using Addresses = QMap<QString, QString>; // interface name -> dotted IPv4 address

    // Runs completion on the thread of `context` (the main thread for the sync sides) unless
    // the context has gone by then.
    static void getLocalhostAddressWithCompletion(
        QObject *context, std::function<void(const Addresses &)> completion);
    // The interfaces that are up, running and not loopback, with their last IPv4 address.
    static Addresses currentAddresses();
    // Tests answer with a fixed map instead of the real interfaces.
    static void setAddressesForTesting(std::optional<Addresses> addresses);
};
