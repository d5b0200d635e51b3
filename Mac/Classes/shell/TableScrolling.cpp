// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TableScrolling.h"

#include <QHeaderView>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTableView>

#include <cmath>

namespace TableScrolling
{

bool isRowVisible(const QTableView *table, int row)
{
    if (!table || !table->model() || row < 0 || row >= table->model()->rowCount(table->rootIndex()))
        return false;
    const int top = table->rowViewportPosition(row);
    const int height = table->rowHeight(row);
    return top >= 0 && top + height <= table->viewport()->height();
}

void scrollRowToVisible(QTableView *table, int row, bool animate)
{
    if (!table || !table->model() || row < 0 || row >= table->model()->rowCount(table->rootIndex()))
        return;
    if (isRowVisible(table, row))
        return;
    const QModelIndex index = table->model()->index(row, 0, table->rootIndex());
    if (!animate) {
        table->scrollTo(index, QAbstractItemView::EnsureVisible);
        return;
    }
    // Row positions in content coordinates: the bar's value plus the position in the viewport,
    // valid with per-pixel scrolling.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScrollBar *bar = table->verticalScrollBar();
    const int rowTop = bar->value() + table->rowViewportPosition(row);
    const int offset
        = std::max(0, int(std::lround((table->rowHeight(row) - table->viewport()->height()) * 0.5)));
    auto *animation = new QPropertyAnimation(bar, "value", table);
    animation->setDuration(250);
    animation->setEndValue(std::min(bar->maximum(), rowTop + offset));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void scrollToTop(QAbstractItemView *view)
{
    if (view)
        view->scrollToTop();
}

} // namespace TableScrolling
