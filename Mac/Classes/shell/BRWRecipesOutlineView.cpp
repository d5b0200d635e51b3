// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWRecipesOutlineView.h"

#include "shell/RecipePasteboard.h"

#include <QDrag>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace
{

constexpr int ImageSide = 64;

QFont badgeFont()
{
    QFont font;
    font.setBold(true);
    font.setPointSize(11);
    return font;
}

} // namespace

BRWRecipesOutlineView::BRWRecipesOutlineView(QWidget *parent)
    : QTreeView(parent)
{
    setUniformRowHeights(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // The outline itself takes no drop.
    setAcceptDrops(false);
}

QModelIndexList BRWRecipesOutlineView::selectedRowsInOrder() const
{
    if (!selectionModel())
        return {};
    QModelIndexList rows = selectionModel()->selectedRows();
    // Outline order: a recipe, then its batches, then the next recipe.
    const auto key = [](const QModelIndex &index) {
        return index.parent().isValid() ? std::pair(index.parent().row(), index.row() + 1)
                                        : std::pair(index.row(), 0);
    };
    std::sort(rows.begin(), rows.end(),
        [&](const QModelIndex &a, const QModelIndex &b) { return key(a) < key(b); });
    return rows;
}

int BRWRecipesOutlineView::recipeCount(const QModelIndexList &rows) const
{
    if (!m_delegate)
        return 0;
    int count = 0;
    for (const QModelIndex &row : rows)
        if (m_delegate->isRecipeItem(row))
            ++count;
    return count;
}

QSize BRWRecipesOutlineView::sizeOfBadgeForNumber(qulonglong number)
{
    const int textWidth = QFontMetrics(badgeFont()).horizontalAdvance(QString::number(number));
    return QSize(std::max(22, textWidth + 10), 14);
}

void BRWRecipesOutlineView::drawBadgeForNumber(QPainter &painter, qulonglong number, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 7, 7);
    painter.fillPath(shape, Qt::red);
    painter.setPen(Qt::white);
    painter.setFont(badgeFont());
    painter.drawText(rect, Qt::AlignCenter, QString::number(number));
    painter.restore();
}

QImage BRWRecipesOutlineView::dragIcon()
{
    // A glass of amber beer with a head of foam, 32 by 32.
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath glass;
    glass.moveTo(7, 6);
    glass.lineTo(25, 6);
    glass.lineTo(23, 30);
    glass.lineTo(9, 30);
    glass.closeSubpath();
    painter.fillPath(glass, QColor(0xd9, 0x8c, 0x1f));
    painter.setBrush(QColor(0xfb, 0xf6, 0xe8));
    painter.setPen(Qt::NoPen);
    for (const QPointF centre : { QPointF(10, 6), QPointF(16, 4.5), QPointF(22, 6) })
        painter.drawEllipse(centre, 4.5, 4.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x5a, 0x3a, 0x10), 1.5));
    painter.drawPath(glass);
    return icon;
}

QImage BRWRecipesOutlineView::dragImageForCount(int count)
{
    QImage image(ImageSide, ImageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The icon's corner sits 16 points from the left and from the bottom.
    const QImage icon = dragIcon();
    painter.drawImage(QPointF(16, ImageSide - 16 - icon.height()), icon);
    if (count >= 2) {
        const QSize size = sizeOfBadgeForNumber(qulonglong(count));
        const QPointF centre(48, ImageSide - 48);
        drawBadgeForNumber(painter, qulonglong(count),
            QRectF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(),
                size.height()));
    }
    return image;
}

QMimeData *BRWRecipesOutlineView::mimeData(const QModelIndexList &rows) const
{
    if (!m_delegate)
        return nullptr;
    return RecipePasteboard::mimeData(m_delegate->draggedUUIDs(rows));
}

void BRWRecipesOutlineView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList rows = selectedRowsInOrder();
    if (rows.isEmpty())
        return;
    QMimeData *data = mimeData(rows);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(dragImageForCount(recipeCount(rows))));
    drag->setHotSpot(QPoint(ImageSide / 2, ImageSide / 2));
    drag->exec(supportedActions | Qt::CopyAction, Qt::CopyAction);
}

void BRWRecipesOutlineView::keyPressEvent(QKeyEvent *event)
{
    const bool deleteKey = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (deleteKey && selectionModel() && selectionModel()->hasSelection()) {
        if (m_delegate)
            m_delegate->deleteRows(selectedRowsInOrder());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
