// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWListSelection.h"

#include <QItemSelection>
#include <QListWidget>

#include <algorithm>

QList<int> BRWListSelection::selectedRows(const QListWidget *tableView)
{
    QList<int> rows;
    for (const QModelIndex &index : tableView->selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void BRWListSelection::selectRows(QListWidget *tableView, const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = tableView->model()->index(row, 0);
        selection.select(index, index);
    }
    tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}
