// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/MTMessageBroker.h"

#include "platform/WorkerThreads.h"

#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

Q_LOGGING_CATEGORY(lcBroker, "zymora.sync.broker")

namespace
{
constexpr qint64 kReadChunk = 1 << 20;
// A frame from this size on (a library or a recipe index of thousands of entries) is decoded on a
// worker thread: archives of megabytes take the window's thread tens of milliseconds.
constexpr qsizetype kDecodeAside = 256 * 1024;
} // namespace

quint64 MTMessageBroker::maximumFrameLength()
{
    return kDefaultMaximumFrameLength;
}

quint64 MTMessageBroker::frameLengthLimit() const
{
    const quint64 global = maximumFrameLength();
    return m_frameLengthLimit ? std::min(m_frameLengthLimit, global) : global;
}

QByteArray MTMessageBroker::lengthHeader(quint64 length)
{
    QByteArray header(8, '\0');
    qToLittleEndian<quint64>(length, header.data());
    return header;
}

std::unique_ptr<MTMessageBroker> MTMessageBroker::brokerWithSocket(QTcpSocket *socket)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return nullptr;
    return std::unique_ptr<MTMessageBroker>(new MTMessageBroker(socket));
}

MTMessageBroker::MTMessageBroker(QTcpSocket *socket)
    : m_socket(socket)
{
    socket->disconnect(); // any earlier owner's connections end here
    socket->setParent(this);
    // The exchange is a conversation of one message and its answer: a frame held back until the
    // peer acknowledges the last one (which it delays, having nothing to send) would cost every
    // step some 40 ms.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &MTMessageBroker::readFrames);
    connect(socket, &QTcpSocket::bytesWritten, this, &MTMessageBroker::bytesWritten);
    connect(socket, &QTcpSocket::disconnected, this, &MTMessageBroker::socketDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError) { m_connectionLostUnexpectedly = true; });
    // Bytes that came before the broker took over are read now.
    QMetaObject::invokeMethod(this, &MTMessageBroker::readFrames, Qt::QueuedConnection);
}

MTMessageBroker::~MTMessageBroker()
{
    m_delegate = nullptr;
    if (!m_socket)
        return;
    // A graceful close, so that the last frames written (the exchange's end) still reach the
    // peer; a peer that does not close its side in time is cut off.
    QTcpSocket *socket = m_socket;
    socket->disconnect(this);
    socket->setParent(nullptr);
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    QTimer::singleShot(5000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

QByteArray MTMessageBroker::frame(const MTMessage &message)
{
    // Header and body leave in one piece, so that no frame is split before the network sees it.
    const QByteArray archive = message.archivedData();
    return lengthHeader(quint64(archive.size())) + archive;
}

void MTMessageBroker::sendMessage(const MTMessage &message)
{
    sendFrame(message, frame(message));
}

void MTMessageBroker::sendFrame(const MTMessage &message, const QByteArray &frame)
{
    m_messageQueue.push_back(message);
    m_bytesQueued += frame.size();
    m_frameEnds.push_back(m_bytesQueued);
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return; // a closed connection drops what is written
    m_socket->write(frame);
}

void MTMessageBroker::bytesWritten(qint64 count)
{
    m_bytesWritten += count;
    while (!m_frameEnds.empty() && m_frameEnds.front() <= m_bytesWritten) {
        const MTMessage sent = m_messageQueue.front();
        m_messageQueue.pop_front();
        m_frameEnds.pop_front();
        QPointer<MTMessageBroker> self(this);
        if (m_delegate)
            m_delegate->messageBrokerDidSendMessage(this, sent);
        if (!self)
            return;
    }
}

void MTMessageBroker::setIsPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    // Resuming goes on with the next frame; while a delivery runs, its loop does that itself.
    if (!paused && !m_reading)
        QMetaObject::invokeMethod(this, &MTMessageBroker::readFrames, Qt::QueuedConnection);
}

void MTMessageBroker::readFrames()
{
    if (m_reading)
        return;
    QPointer<MTMessageBroker> self(this);
    m_reading = true;
    // Reads only as much as the current frame needs (in chunks, for as long as the socket holds
    // bytes), so a paused broker leaves the rest in the socket and a flooding peer is held back
    // by TCP itself.
    while (self && m_socket && !m_paused && !m_decoding && !m_reportedDisconnect) {
        if (!m_readingBody) {
            m_buffer.append(m_socket->read(8 - m_buffer.size()));
            if (m_buffer.size() < 8)
                break;
            const quint64 length = qFromLittleEndian<quint64>(m_buffer.constData());
            m_buffer.clear();
            if (length > frameLengthLimit()) {
                m_rejectedFrameLength = length;
                failConnection(QStringLiteral("a frame of %1 bytes exceeds the limit").arg(length));
                break;
            }
            if (length == 0)
                continue; // nothing to deliver; the next header follows
            m_bodyLength = length;
            m_readingBody = true;
        }
        const qint64 missing = qint64(m_bodyLength) - m_buffer.size();
        m_buffer.append(m_socket->read(std::min(missing, kReadChunk)));
        if (quint64(m_buffer.size()) < m_bodyLength) {
            // The socket announces bytes only once: what it already holds is read now.
            if (m_socket->bytesAvailable() > 0)
                continue;
            break;
        }
        const QByteArray body = m_buffer;
        m_buffer.clear();
        m_readingBody = false;
        m_bodyLength = 0;
        if (body.size() >= kDecodeAside)
            decodeAside(body);
        else
            deliver(body);
    }
    if (self)
        m_reading = false;
}

void MTMessageBroker::deliver(const QByteArray &body)
{
    if (!m_delegate)
        return;
    QString error;
    const auto message = MTMessage::fromArchivedData(body, &error);
    deliver(message, error);
}

void MTMessageBroker::decodeAside(const QByteArray &body)
{
    m_decoding = true;
    QPointer<MTMessageBroker> self(this);
    WorkerThreads::startAndHandBack([self, body]() -> std::function<void()> {
        QString error;
        std::optional<MTMessage> message = MTMessage::fromArchivedData(body, &error);
        return [self, message = std::move(message), error] {
            if (!self)
                return; // the connection went meanwhile
            // Delivered as the reading loop delivers: no frame is read while it is handled.
            self->m_decoding = false;
            self->m_reading = true;
            self->deliver(message, error);
            if (!self)
                return;
            self->m_reading = false;
            self->readFrames(); // the frames that waited behind it
            if (self && self->m_disconnectWaiting && !self->m_decoding)
                self->reportDisconnect();
        };
    });
}

void MTMessageBroker::deliver(const std::optional<MTMessage> &message, const QString &error)
{
    if (!m_delegate)
        return;
    if (!message) {
        qCWarning(lcBroker) << "dropped a frame that is not a sync message:" << error;
        return;
    }
    m_delegate->messageBrokerDidReceiveMessage(this, *message);
}

void MTMessageBroker::socketDisconnected()
{
    // What arrived before the close is still delivered, in order.
    readFrames();
    m_connectionLostUnexpectedly = true;
    reportDisconnect();
}

void MTMessageBroker::failConnection(const QString &reason)
{
    qCWarning(lcBroker) << "closing the sync connection:" << reason;
    m_connectionLostUnexpectedly = true;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    QMetaObject::invokeMethod(this, &MTMessageBroker::reportDisconnect, Qt::QueuedConnection);
}

void MTMessageBroker::reportDisconnect()
{
    if (m_reportedDisconnect || !m_connectionLostUnexpectedly)
        return;
    // What arrived before the end is delivered before it is reported.
    m_disconnectWaiting = m_decoding;
    if (m_disconnectWaiting)
        return;
    m_reportedDisconnect = true;
    if (m_delegate)
        m_delegate->messageBrokerDidDisconnectUnexpectedly(this);
}
