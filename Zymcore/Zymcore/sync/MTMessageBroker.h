// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sync/MTMessage.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class MTMessageBroker;
#include <QTcpSocket>

// What a broker reports. Every operation is optional: the defaults do nothing.
class MTMessageBrokerDelegate
{
public:
    virtual ~MTMessageBrokerDelegate() = default;
    // The whole frame of the message has been handed to the network.
    virtual void messageBrokerDidSendMessage(MTMessageBroker *, const MTMessage &) { }
    // One complete message has arrived.
    virtual void messageBrokerDidReceiveMessage(MTMessageBroker *, const MTMessage &) { }
    // The connection ended without this side asking for it (or a frame was refused).
    virtual void messageBrokerDidDisconnectUnexpectedly(MTMessageBroker *) { }
};

// Frames sync messages over one connected TCP socket: each message goes out as an 8-byte
// little-endian length and a keyed archive of that length; incoming frames are read one after
// another and each complete message is reported. One broker serves one connection and owns its
// socket; discarding the broker closes the connection without any report.
//
// The bytes come from a peer on the network, so a header announcing more than
// frameLengthLimit() bytes closes the connection at once (nothing is allocated for it), and
// a body that does not decode as an "MTMessage" is dropped. A large frame is decoded on a worker
// thread, the frames after it waiting in the socket, so every message still arrives in order.
class MTMessageBroker : public QObject
{
    Q_OBJECT
public:
    static constexpr quint64 kDefaultMaximumFrameLength = 64ull * 1024 * 1024;

    // A broker for a connected socket, which it takes over (reparents and deletes at the end);
    // nothing when the socket is missing or not connected.
    static std::unique_ptr<MTMessageBroker> brokerWithSocket(QTcpSocket *socket);
    ~MTMessageBroker() override;

    void sendMessage(const MTMessage &message);
    // The same with the message's frame made already, on any thread (a message of megabytes
    // takes a while to archive): its 8-byte header and archive, as frame() makes them.
    void sendFrame(const MTMessage &message, const QByteArray &frame);
    static QByteArray frame(const MTMessage &message);

    void setIsPaused(bool paused);

    MTMessageBrokerDelegate *delegate() const { return m_delegate; }
    void setDelegate(MTMessageBrokerDelegate *delegate) { m_delegate = delegate; }
    QTcpSocket *socket() const { return m_socket; }
    // Messages whose frame has not yet been fully written, oldest first.
    // Only the tests call this and connectionLostUnexpectedly(): they check the framing's queue and loss.
    const std::deque<MTMessage> &messageQueue() const { return m_messageQueue; }
    bool connectionLostUnexpectedly() const { return m_connectionLostUnexpectedly; }

    // The largest body accepted.
    static quint64 maximumFrameLength();
    // A tighter bound for this connection alone (0: none), for the frames read from now on.
    void setFrameLengthLimit(quint64 length) { m_frameLengthLimit = length; }
    quint64 frameLengthLimit() const;
    // The length of the frame that closed the connection for exceeding frameLengthLimit(), or 0.
    quint64 rejectedFrameLength() const { return m_rejectedFrameLength; }

    // The 8-byte header of a frame.
    static QByteArray lengthHeader(quint64 length);

private:
    explicit MTMessageBroker(QTcpSocket *socket);
    void readFrames();
    void deliver(const QByteArray &body);
    void decodeAside(const QByteArray &body);
    void deliver(const std::optional<MTMessage> &message, const QString &error);
    void bytesWritten(qint64 count);
    void socketDisconnected();
    void failConnection(const QString &reason);
    void reportDisconnect();

    QPointer<QTcpSocket> m_socket;
    MTMessageBrokerDelegate *m_delegate = nullptr;
    std::deque<MTMessage> m_messageQueue;
    std::deque<qint64> m_frameEnds; // cumulative byte offset at which each queued frame ends
    qint64 m_bytesQueued = 0;
    qint64 m_bytesWritten = 0;
    bool m_paused = false;
    bool m_connectionLostUnexpectedly = false;
    bool m_reportedDisconnect = false;
    bool m_reading = false;
    bool m_decoding = false; // a large frame's message is being decoded on a worker thread
    bool m_disconnectWaiting = false; // the end is reported once that message is delivered
    bool m_readingBody = false;
    quint64 m_bodyLength = 0;
    quint64 m_frameLengthLimit = 0;
    quint64 m_rejectedFrameLength = 0;
    QByteArray m_buffer;
};
