// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One Zymora per data folder: the first start listens on a local socket; a later start hands its
// file arguments to the first and exits.
//
// The socket lives in the user's runtime folder (XDG_RUNTIME_DIR, which only the user can enter),
// so no other local user can take its name first, and its name comes from the whole data folder
// path, so two profiles whose home folders merely share a name never hand files to each other.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);

    // The socket path for a data folder: "<runtime folder>/Zymora-<digest of the folder's
    // absolute path>"; empty when the user has no private runtime folder.
    static QString socketPathForDataFolder(const QString &dataFolder);

    // True when another instance took the files; this process should then exit.
    bool handOver(const QStringList &files);
    // Starts listening for later starts. False when the socket cannot be made.
    bool listen();
    // Stops listening and removes the socket, as the program ends.
    void close();

    // What a later start may hand over: its file names, as the system bounds a command line
    // (a few megabytes), written as UTF-16.
    static constexpr qint64 kMaximumHandOverBytes = 16LL * 1024 * 1024;

signals:
    void filesReceived(const QStringList &files);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
