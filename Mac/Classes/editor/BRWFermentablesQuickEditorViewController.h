// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWAbstractQuickEditorViewController.h"

// The fermentables quick editor: the grist set by proportions instead of weights. One slider per
// fermentable sets its share, the first fermentable takes what the others leave, and the original
// gravity slider sets the target; every change works the amounts out again so that the recipe
// keeps the shares and reaches the target, and the item editor recalculates the recipe once.
class BRWFermentablesQuickEditorViewController : public BRWAbstractQuickEditorViewController
{
    Q_OBJECT
public:
    using BRWAbstractQuickEditorViewController::BRWAbstractQuickEditorViewController;

    int rowHeight() const override { return 58; }
    int numberOfRows() const override;
    void fillRow(BRWQETableViewCellView *view, int row) override;
    void sliderValueChanged(int tag) override;
    void textFieldValueChanged(int tag) override;
    void normaliseRecipe() override;

    // The top of a row's share slider, in percent (the first row shows the remainder, up to 100).
    static double sliderMaximumForRow(int row, const Value &addition);

private:
    // The amounts that keep the shares and reach the gravity target, set without a recalculation.
    void setAmountsForShares();
};
