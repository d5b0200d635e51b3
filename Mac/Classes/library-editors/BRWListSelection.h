// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <functional>

class QListWidget;
class QWidget;

// Reading and setting the selected rows of the editors' one-column tables, so every editor
// selects the same way.
namespace BRWListSelection
{

// The selected rows, in ascending order.
QList<int> selectedRows(const QListWidget *tableView);
// Selects exactly these rows (clearing any other selection).
void selectRows(QListWidget *tableView, const QList<int> &rows);
// After rows were taken out of the table: selects the row at index row (the last one when the
// table is shorter now, none when it is empty) and then runs selectionChanged once. The table may
// have moved its selection onto that row by itself while the rows went, announcing nothing; what
// shows the selected row must follow it all the same.
void selectAfterRemoval(QListWidget *tableView, int row, const std::function<void()> &selectionChanged);
// Fills the table with one row view per record, without announcing selection changes.
void reloadRows(QListWidget *tableView, int count, const std::function<QWidget *(int)> &viewForRow);
// Rebuilds the row views of the selected rows only.
void reloadSelectedRows(QListWidget *tableView, const std::function<QWidget *(int)> &viewForRow);

} // namespace BRWListSelection
