// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"
#include "kit/BRWDatePicker.h"

#include <QPointer>

class QPushButton;

// The four dates of a batch's life (brewed, racked, packaged, ready), each on a button that opens
// a date picker. When the picker closes, later dates are moved forward so that the four are in
// order; a date is never moved back.
class BRWDatesCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWDatesCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    // The date key of the button with each tag, 0 to 3.
    static const QStringList &dateKeys();
    QPushButton *button(int tag) const { return m_buttons.value(tag); }
    BRWDatePicker *datePicker() const { return m_datePicker; }

    void prepareCell() override;
    void setItem(const Value &item) override;
    void updateCell() override;
    void dateButtonClicked(int tag);
    // Closing the cell's own picker puts the dates in order and reports a change when it moved any.
    void datePickerDidClose();

    // Raises each date that is earlier than the one before it to that date. A missing date is left
    // missing and skipped: the next date is compared with the last one present. Answers whether
    // any date moved.
    static bool keepDatesInOrder(Value batch);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPushButton *> m_buttons;
    QPointer<BRWDatePicker> m_datePicker;
};
