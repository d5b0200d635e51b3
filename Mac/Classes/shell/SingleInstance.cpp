// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtDebug>

namespace
{
constexpr int kTimeoutMs = 1000;
}

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

QString SingleInstance::socketPathForDataFolder(const QString &dataFolder)
{
    // Qt hands out the runtime folder only when it belongs to the user and only the user may enter it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QFileInfo folder(runtime);
    if (runtime.isEmpty() || !folder.isDir()
        || (folder.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther))) {
        qWarning() << "No private runtime folder: every start of Zymora runs on its own";
        return QString();
    }
    // A digest keeps the socket path within the length a local socket name may have.
    const QByteArray digest = QCryptographicHash::hash(
        QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8(), QCryptographicHash::Sha256);
    return runtime + QStringLiteral("/Zymora-") + QString::fromLatin1(digest.toHex().left(32));
}

bool SingleInstance::handOver(const QStringList &files)
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << files;
    socket.write(payload);
    socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::close()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a crashed instance: nobody answered handOver(), so take it over.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // A later start's file names, however long its command line, come nowhere near this;
            // a peer that sends more is cut off as it passes the bound, not read to its end.
            connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (socket->bytesAvailable() <= kMaximumHandOverBytes)
                    return;
                qWarning() << "A later start handed over more than the file names it may hand over; "
                              "none of them is opened.";
                socket->disconnect();
                socket->abort();
                socket->deleteLater();
            });
            connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
                QDataStream in(socket->readAll());
                QStringList files;
                in >> files;
                if (in.status() == QDataStream::Ok)
                    emit filesReceived(files);
                socket->deleteLater();
            });
        }
    });
    return true;
}
