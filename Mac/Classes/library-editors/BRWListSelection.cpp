// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWListSelection.h"

#include "kit/BRWIngredientTVRowView.h"

#include <QItemSelection>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

// Reads, sets and repairs the row selection of list widgets and rebuilds their row views. Rows are
// passed as plain indexes, sorted on reading because the selection model gives them in no fixed
// order. The functions hold no state; those that rebuild or repair the table block its signals, so
// callers update their own views afterwards.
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
    // One combined selection replaces the old one in a single step, so listeners do not see it row
    // by row.
    tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void BRWListSelection::selectAfterRemoval(
    QListWidget *tableView, int row, const std::function<void()> &selectionChanged)
{
    {
        const QSignalBlocker blocker(tableView);
        const int count = tableView->count();
        if (count > 0) {
            // With three rows left, a wanted row 4 becomes row 2.
            const int kept = std::clamp(row, 0, count - 1);
            selectRows(tableView, { kept });
            // NoUpdate moves the current row for the keyboard without touching the selection just
            // made.
            tableView->setCurrentRow(kept, QItemSelectionModel::NoUpdate);
        } else {
            tableView->clearSelection();
        }
    }
    // Runs after the blocker has gone out of scope, so signals work again for the callback.
    selectionChanged();
}

void BRWListSelection::reloadRows(
    QListWidget *tableView, int count, const std::function<QWidget *(int)> &viewForRow)
{
    const QSignalBlocker blocker(tableView);
    tableView->clear();
    for (int row = 0; row < count; ++row) {
        // Giving the table as parent appends the entry at once; setItemWidget needs an entry that
        // is already in the list.
        auto *entry = new QListWidgetItem(tableView);
        QWidget *view = viewForRow(row);
        entry->setSizeHint(QSize(0, BRWIngredientTVRowView::rowHeight(40, view)));
        tableView->setItemWidget(entry, view);
    }
}

void BRWListSelection::reloadSelectedRows(
    QListWidget *tableView, const std::function<QWidget *(int)> &viewForRow)
{
    for (int row : selectedRows(tableView))
        if (tableView->item(row))
            tableView->setItemWidget(tableView->item(row), viewForRow(row));
}
