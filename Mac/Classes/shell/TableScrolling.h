// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractItemView;
class QTableView;

// Scrolling helpers for the program's lists.
namespace TableScrolling
{

// True when the row lies wholly inside the visible part of the list (a vertical test).
bool isRowVisible(const QTableView *table, int row);
// Brings the row into view; with animation the row's top slides to the top of the visible area
// (a row taller than the view is centred). A visible row does not move the list.
void scrollRowToVisible(QTableView *table, int row, bool animate);
// Scrolls to the first row.
void scrollToTop(QAbstractItemView *view);

} // namespace TableScrolling
