// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWViewController.h"
#include "platform/Value.h"

class BRWPopoverViewControllerDelegate;
class BRWQETableViewCellView;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;

// What the quick editors share: the panel, opened from an ingredient list's quick-edit button, in
// which the brewer tunes a recipe with sliders. It works in place on the very recipe the editor
// shows (for a batch its "ModifiedRecipe"): a statistic at the top (its slider used by the
// fermentables editor), one row per addition, and a recalculation when it opens. A move sets the
// amounts it asks for without recalculating and is reported to the cell, which has the editor
// recalculate and store it: one recalculation a move.
//
// Opening and closing only look. Opening recalculates the shown recipe (and in a batch tells which
// additions the stock can supply) but stores nothing; each move the brewer makes is reported and
// stored as it is made. A panel closed without a move puts back what opening changed in the shown
// item (a recipe without gravity is given a starting point); closing never stores. Nothing is
// stored from the destructor.
//
// Tags: a row's slider and value field carry the row's index, the statistic's carry 1000; a tag
// above 999 is the statistic.
class BRWAbstractQuickEditorViewController : public BRWViewController
{
    Q_OBJECT
public:
    static constexpr int kStatisticTag = 1000;

    BRWAbstractQuickEditorViewController(BRWWindowController *windowController,
        const Value &representedObject, bool isBatch, const QString &ingredientKeyName,
        QWidget *parent = nullptr);
    ~BRWAbstractQuickEditorViewController() override;

    Value recipe() const { return m_recipe; }
    Value representedObject() const { return m_representedObject; }
    bool isBatch() const { return m_isBatch; }
    BRWPopoverViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(BRWPopoverViewControllerDelegate *delegate) { m_delegate = delegate; }

    // The opening steps: normalise, recalculate, (batch) check stock, the statistic, rows.
    void awakeFromNib();
    // The closing steps: once; without a move, the shown item as it was when the panel opened.
    void closeEditor();

    virtual int rowHeight() const { return 0; }
    virtual int numberOfRows() const { return 0; }
    virtual void fillRow(BRWQETableViewCellView *, int) { }
    virtual void sliderValueChanged(int) { }
    virtual void textFieldValueChanged(int) { }
    virtual void normaliseRecipe() { }

    BRWQETableViewCellView *rowView(int row) const;
    QSlider *statSlider() const { return m_statSlider; }
    QLineEdit *statTextField() const { return m_statTextField; }

protected:
    void hideEvent(QHideEvent *event) override;
    // Recalculates the recipe and, for a batch, the batch.
    void recalculateItem();
    void reportAmount();
    void showBitterness();
    // In a batch whose stock was not yet adjusted: lots reallocated to that ingredient from row on
    // (every ingredient for a row below 0), then the availabilities.
    bool reallocateFromRow(int row, bool presentAdvisories);
    void reloadRows();
    // A number typed into a row's field (0 when it holds none), held to the row slider's range,
    // moves the slider and is taken as a slider move.
    void takeTypedValue(int row);

private:
    bool itemIsStillCurrent() const;

    Value m_recipe;
    Value m_representedObject;
    Value m_asOpened; // the item before the panel opened
    bool m_isBatch = false;
    bool m_closed = false;
    bool m_moved = false; // the brewer made a change through the panel
    QString m_ingredientKeyName;
    BRWPopoverViewControllerDelegate *m_delegate = nullptr;
    QListWidget *m_tableView = nullptr;
    QLabel *m_statTitleTextField = nullptr;
    QLineEdit *m_statTextField = nullptr;
    QSlider *m_statSlider = nullptr;
};
