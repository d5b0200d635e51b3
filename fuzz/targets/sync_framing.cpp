// SPDX-License-Identifier: GPL-3.0-or-later
// The byte stream of a sync connection, as a peer sends it: the input goes over a real loopback
// connection into a message broker. Read independently of the broker, the input is a run of
// frames (an 8-byte little-endian length, then that many bytes); every complete frame before the
// first oversized header whose body is an "MTMessage" must arrive, in order, and nothing else.
#include "support/FuzzSupport.h"
#include "sync/MTMessageBroker.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <vector>

namespace
{

struct Recorder : MTMessageBrokerDelegate {
    std::vector<MTMessage> received;
    bool disconnected = false;
    void messageBrokerDidReceiveMessage(MTMessageBroker *, const MTMessage &message) override
    {
        received.push_back(message);
    }
    void messageBrokerDidDisconnectUnexpectedly(MTMessageBroker *) override { disconnected = true; }
};

// The messages a correct reader delivers from these bytes.
std::vector<MTMessage> expectedMessages(const QByteArray &input)
{
    std::vector<MTMessage> messages;
    qsizetype at = 0;
    while (input.size() - at >= 8) {
        const quint64 length = qFromLittleEndian<quint64>(input.constData() + at);
        at += 8;
        if (length > MTMessageBroker::maximumFrameLength() || length > quint64(input.size() - at))
            break;
        if (const auto message = MTMessage::fromArchivedData(input.mid(at, qsizetype(length))))
            messages.push_back(*message);
        at += qsizetype(length);
    }
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTcpServer server;
    if (!server.isListening() && !server.listen(QHostAddress::LocalHost, 0))
        FuzzSupport::fail("cannot listen on the loopback address");

    const QByteArray input = FuzzSupport::bytes(data, size);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!server.waitForNewConnection(2000) || !peer.waitForConnected(2000))
        FuzzSupport::fail("loopback connection failed");
    Recorder recorder;
    std::unique_ptr<MTMessageBroker> broker
        = MTMessageBroker::brokerWithSocket(server.nextPendingConnection());
    if (!broker)
        FuzzSupport::fail("no broker for a connected socket");
    broker->setDelegate(&recorder);

    peer.write(input);
    peer.flush();
    const std::vector<MTMessage> expected = expectedMessages(input);
    // The broker has all it can read once it delivered everything expected, or gave up on the
    // connection; a stall shows as a mismatch after the deadline.
    QElapsedTimer clock;
    clock.start();
    while (recorder.received.size() < expected.size() && !recorder.disconnected && clock.elapsed() < 3000) {
        peer.waitForBytesWritten(10);
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (recorder.received.size() != expected.size())
        FuzzSupport::fail("the broker did not deliver every complete frame");
    for (size_t i = 0; i < expected.size(); ++i) {
        if (recorder.received[i].tag() != expected[i].tag()
            || recorder.received[i].dataContent() != expected[i].dataContent())
            FuzzSupport::fail("the broker delivered a different message");
    }
    broker.reset();
    peer.abort();
    return 0;
}
