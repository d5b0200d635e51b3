// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

// Files dropped on a window from the desktop or a file manager. Their addresses are read from the
// drop's "text/uri-list" bytes as they stand, never through QUrl's text, so a name that is not UTF-8
// keeps its bytes and is reached through a readable link. A drop over a part of the window that takes
// drops of its own (a text field, the source list's groups) goes to that part instead.
class FileDrop : public QObject
{
    Q_OBJECT
public:
    explicit FileDrop(QWidget *window);

    // The local files a drop's data names, each as a path that opens it; none for a drop of no files.
    static QStringList droppedFiles(const QMimeData *data);

signals:
    void filesDropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
