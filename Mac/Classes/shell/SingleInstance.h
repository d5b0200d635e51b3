// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One Zymora per user: the first start listens on a local socket; a later start hands its file
// arguments to the first and exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);

    // True when another instance took the files; this process should then exit.
    bool handOver(const QStringList &files);
    // Starts listening for later starts. False when the socket cannot be made.
    bool listen();

signals:
    void filesReceived(const QStringList &files);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
