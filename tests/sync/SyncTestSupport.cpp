// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "../support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

namespace SyncTest
{

bool LoopbackPair::connect()
{
    if (!server.listen(QHostAddress::LocalHost, 0))
        return false;
    ownedClient = std::make_unique<QTcpSocket>();
    client = ownedClient.get();
    client->connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!TestSupport::waitFor([&] {
            return server.hasPendingConnections() && client->state() == QAbstractSocket::ConnectedState;
        }))
        return false;
    accepted = server.nextPendingConnection();
    accepted->setParent(nullptr);
    return accepted != nullptr;
}

QByteArray frame(const QByteArray &body)
{
    return MTMessageBroker::lengthHeader(quint64(body.size())) + body;
}

QByteArray frame(const MTMessage &message)
{
    return frame(message.archivedData());
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace SyncTest
