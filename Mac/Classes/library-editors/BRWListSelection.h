// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QListWidget;

// Reading and setting the selected rows of the editors' one-column tables, so every editor
// selects the same way.
namespace BRWListSelection {

// The selected rows, in ascending order.
QList<int> selectedRows(const QListWidget *tableView);
// Selects exactly these rows (clearing any other selection).
void selectRows(QListWidget *tableView, const QList<int> &rows);

} // namespace BRWListSelection
