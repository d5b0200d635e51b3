// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

// Where the application hands the files it is asked to open. The import and export manager puts
// one import operation per file on the main operation queue and reports through the queue-status
// and import-failure notifications; until that manager is part of the build, this queue stands in:
// it keeps the files in order, logs them and, one per event-loop turn, reports each as not
// imported (no reader is available), so the busy window and the final report behave as they will.
class ImportHandOver : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QList<QUrl> &)>;

    static ImportHandOver &shared();

    void importFilesAtURLs(const QList<QUrl> &urls);
    // Replaces the hand-over (the real import manager, or a recording one).
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // The files handed over so far, oldest first.
    const QList<QUrl> &queuedFiles() const { return m_queued; }

private:
    ImportHandOver() = default;
    void standInImport(const QList<QUrl> &urls);
    void processNext();

    Handler m_handler;
    QList<QUrl> m_queued;
    QList<QUrl> m_pending;
};
