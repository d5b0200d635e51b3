// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sync/MTMessageBroker.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace SyncTest
{

// Two connected sockets over 127.0.0.1: `accepted` is the listening end, `client` the other.
struct LoopbackPair {
    QTcpServer server;
    QTcpSocket *client = nullptr;
    QTcpSocket *accepted = nullptr;
    std::unique_ptr<QTcpSocket> ownedClient;
    bool connect();
};

// Records what a broker reports.
struct RecordingDelegate : MTMessageBrokerDelegate {
    std::vector<MTMessage> received;
    std::vector<MTMessage> sent;
    int disconnects = 0;
    std::function<void(MTMessageBroker *, const MTMessage &)> onReceive;
    void messageBrokerDidSendMessage(MTMessageBroker *, const MTMessage &message) override
    {
        sent.push_back(message);
    }
    void messageBrokerDidReceiveMessage(MTMessageBroker *broker, const MTMessage &message) override
    {
        received.push_back(message);
        if (onReceive)
            onReceive(broker, message);
    }
    void messageBrokerDidDisconnectUnexpectedly(MTMessageBroker *) override { ++disconnects; }
};

// A whole frame of a message, as a peer writes it.
QByteArray frame(const MTMessage &message);
QByteArray frame(const QByteArray &body);
// Lets the event loop run for a while (for "nothing more happens" checks).
void settle(int ms = 100);

} // namespace SyncTest
