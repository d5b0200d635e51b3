// SPDX-License-Identifier: GPL-3.0-or-later
// The program with a stand-in for DNS-SD, for trying sync by hand where no mDNS daemon runs: the
// listening side listens on 127.0.0.1 and "publishes" by writing its port to the file named by
// ZYMORA_LOOPBACK_PORT_FILE; the sync sheet finds no peers. A peer on this computer (such as
// tests/sync/peers/pocket_peer.py) connects to that port.
#include "shell/ZymoraApplication.h"
#include "sync/BRWServiceDiscovery.h"
#include "sync/BRWSyncSlave.h"

#include <QFile>
#include <QTimer>

namespace
{

class PortFilePublisher : public BRWServicePublisher
{
public:
    void publish(const BRWSyncService &service) override
    {
        QFile file(QString::fromLocal8Bit(qgetenv("ZYMORA_LOOPBACK_PORT_FILE")));
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(QByteArray::number(service.port) + '\n') > 0;
        QTimer::singleShot(0, this, [this, written] {
            if (written)
                emit didPublish();
            else
                emit didNotPublish(QStringLiteral("ZYMORA_LOOPBACK_PORT_FILE cannot be written"));
        });
    }
    void stop() override { }
};

class QuietBrowser : public BRWServiceBrowser
{
public:
    void browse(const QString &, const QString &) override { }
    void stop() override { }
    void resolve(const BRWSyncService &service, int) override
    {
        QTimer::singleShot(0, this, [this, service] { emit didNotResolve(service); });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    BRWServiceDiscovery::setFactories([] { return std::make_unique<PortFilePublisher>(); },
        [] { return std::make_unique<QuietBrowser>(); });
    BRWSyncSlave::setListenAddressForTesting(QHostAddress(QHostAddress::LocalHost));
    return ZymoraApplication::run(argc, argv);
}
