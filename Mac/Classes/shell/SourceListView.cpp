// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SourceListView.h"

#include "calculations/LocalizedString.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

SourceListView::SourceListView(QWidget *parent)
    : QTreeWidget(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void SourceListView::setDropHandlers(DropTest validate, DropTest accept)
{
    m_validate = std::move(validate);
    m_accept = std::move(accept);
}

QString SourceListView::identifierAt(const QPoint &position) const
{
    const QTreeWidgetItem *item = itemAt(position);
    return item ? item->data(0, IdentifierRole).toString() : QString();
}

void SourceListView::dragEnterEvent(QDragEnterEvent *event)
{
    // The row under the pointer decides in dragMoveEvent; entering is always allowed so the
    // pointer can reach a group.
    event->acceptProposedAction();
}

void SourceListView::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (m_validate && m_validate(identifierAt(position), event->mimeData())) {
        setCurrentItem(itemAt(position), 0, QItemSelectionModel::NoUpdate);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void SourceListView::dropEvent(QDropEvent *event)
{
    const QString identifier = identifierAt(event->position().toPoint());
    if (m_validate && m_validate(identifier, event->mimeData()) && m_accept
        && m_accept(identifier, event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

QMenu *SourceListView::menuForItem(QTreeWidgetItem *item)
{
    auto *menu = new QMenu(this);
    const QString title = item ? item->text(0) : Localized_String(QStringLiteral("clicked outside"));
    QAction *entry = menu->addAction(title);
    entry->setEnabled(false);
    return menu;
}

void SourceListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Mouse) {
        event->ignore();
        return;
    }
    // The event comes through the viewport, in its coordinates.
    QMenu *menu = menuForItem(itemAt(event->pos()));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
