// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class QLineEdit;

// The cell that names the item: a recipe's "RecipeTitle" or a batch's own "BatchTitle" (a batch's
// title is not its recipe's).
class BRWTitleCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWTitleCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QLineEdit *titleTextField() const { return m_titleTextField; }
    void prepareCell() override;
    void updateCell() override;
    // The field's action: the typed title goes into the item; an empty title is refused.
    void valueChanged();

private:
    QString titleKey() const;

    QLineEdit *m_titleTextField = nullptr;
};
