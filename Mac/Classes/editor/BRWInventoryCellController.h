// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class QLabel;
class QPushButton;

// What a batch's ingredients cost, drawn from the inventory lots that supply them, and the one
// action that deducts the brewed batch from the inventory. The deduction is asked for first and
// offered once: the button is disabled when the batch has been deducted.
class BRWInventoryCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWInventoryCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QPushButton *adjustButton() const { return m_adjustButton; }
    QLabel *costLabel() const { return m_costLabel; }

    void prepareCell() override;
    void updateCell() override;
    void adjustInventory();

    // The batch's "Cost" (hundredths of the currency unit) in the user's currency format.
    static QString costText(const Value &batch);
    // How much the additions not yet deducted draw from inventory lots (their lots' "Amount"),
    // in their own units added up: zero when the inventory holds none of them.
    static double drawnFromStock(const Value &batch);

private:
    QPushButton *m_adjustButton = nullptr;
    QLabel *m_costLabel = nullptr;
};
