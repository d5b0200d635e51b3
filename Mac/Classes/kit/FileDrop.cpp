// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/FileDrop.h"

#include "platform/ReadablePaths.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace
{

const QString kUriList = QStringLiteral("text/uri-list");

bool namesFiles(const QMimeData *data)
{
    return data && data->hasFormat(kUriList)
        && !ReadablePaths::nativePathsOfUriList(data->data(kUriList)).isEmpty();
}

} // namespace

FileDrop::FileDrop(QWidget *window)
    : QObject(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QStringList FileDrop::droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasFormat(kUriList))
        return files;
    for (const QByteArray &path : ReadablePaths::nativePathsOfUriList(data->data(kUriList)))
        files << ReadablePaths::choose(path).path;
    return files;
}

bool FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (!namesFiles(drag->mimeData()))
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = droppedFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        emit filesDropped(files);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
