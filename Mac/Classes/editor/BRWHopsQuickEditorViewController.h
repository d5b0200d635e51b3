// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWAbstractQuickEditorViewController.h"

// The hops quick editor: one slider per hop addition sets the bitterness it gives, in IBU, and the
// addition's amount follows in proportion; the recipe's total bitterness is shown at the top.
class BRWHopsQuickEditorViewController : public BRWAbstractQuickEditorViewController
{
    Q_OBJECT
public:
    using BRWAbstractQuickEditorViewController::BRWAbstractQuickEditorViewController;

    int rowHeight() const override { return 75; }
    int numberOfRows() const override;
    void fillRow(BRWQETableViewCellView *view, int row) override;
    void sliderValueChanged(int tag) override;
    void textFieldValueChanged(int tag) override;

    // Boil-equivalent minutes of an addition: its "Minutes" plus the hop stand's, except in the
    // fermenter or dry-hopped.
    static double effectiveMinutes(const Value &addition, const Value &recipe);
    // The slider's top in IBU: 100 past 31 minutes, 25 past 16, else 10.
    static double sliderMaximumForMinutes(double minutes);

private:
    QString subtitle(const Value &addition) const;
};
