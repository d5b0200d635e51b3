// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorFixture.h"

#include "platform/Value.h"

#include <QString>

class BRWIngredientCellController;
class BRWItemEditorDetailViewController;
class QLineEdit;

// The editor fixture with metric units and library items made to measure.
class IngredientFixture : public EditorFixture
{
protected:
    void SetUp() override;

    // A library item of the kind, stored, with the given keys over the library's new-item values.
    static Value libraryItem(const QString &listKey, const Value &keys);
    // The inventory item of a library ingredient with one lot per (stock, keys) given.
    static void stock(const QString &uuid, const QString &type, const Value &lots);
    static BRWIngredientCellController *cell(
        BRWItemEditorDetailViewController &editor, const QString &listKey);
};
