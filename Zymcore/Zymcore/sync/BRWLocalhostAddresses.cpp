// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWLocalhostAddresses.h"
#include "platform/WorkerThreads.h"

#include <QMutex>
#include <QNetworkInterface>
#include <QPointer>

namespace
{
// Gathers the IPv4 addresses of the active interfaces on a worker thread and hands them to a
// completion, unless an installed map answers instead. The mutex guards that map, which the worker
// reads while another thread may set it.
QMutex gMutex;
std::optional<BRWLocalhostAddresses::Addresses> gTestAddresses;
} // namespace

void BRWLocalhostAddresses::setAddressesForTesting(std::optional<Addresses> addresses)
{
    QMutexLocker lock(&gMutex);
    gTestAddresses = std::move(addresses);
}

BRWLocalhostAddresses::Addresses BRWLocalhostAddresses::currentAddresses()
{
    {
        QMutexLocker lock(&gMutex);
        // An installed empty map still counts and reports no addresses; only nullopt leads on to
        // the real interfaces.
        if (gTestAddresses)
            return *gTestAddresses;
    }
    Addresses addresses;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.insert(interface.name(), entry.ip().toString());
    }
    return addresses;
}

void BRWLocalhostAddresses::getLocalhostAddressWithCompletion(
    QObject *context, std::function<void(const Addresses &)> completion)
{
    // Becomes null if the context is destroyed while the worker runs.
    const QPointer<QObject> target(context);
    WorkerThreads::start([target, completion = std::move(completion)] {
        const Addresses addresses = currentAddresses();
        WorkerThreads::handBack(target, [completion, addresses] { completion(addresses); });
    });
}
