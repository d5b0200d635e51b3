// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class BRWItemEditorCellController;
class BRWWindowController;

// The one place where the editor's cells are made. A cell is named by its class name; the lists
// below give, in the editor's row order, each cell's class, its layout, its title and, for the
// ingredient and notes cells, the key it edits. create() makes the class registered for the name
// in BRWEditorCellFactory.cpp, or an empty titled box when none is registered yet; adding a cell
// to the editor is one line in that table (and its include).
class BRWEditorCellFactory
{
public:
    struct CellEntry {
        QString className;
        QString layout;
        QString title; // English; localized when it is set
        QString key; // ingredient list or notes key, else ""
    };

    static const QList<CellEntry> &recipeCells();
    static const QList<CellEntry> &batchCells();
    static const QList<CellEntry> &cellsFor(bool isBatch) { return isBatch ? batchCells() : recipeCells(); }

    // Makes the cell, gives it its localized title and its key.
    static BRWItemEditorCellController *create(const CellEntry &entry, BRWWindowController *windowController);
};
