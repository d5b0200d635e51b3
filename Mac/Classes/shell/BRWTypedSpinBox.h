// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWTypedQuantity.h"

#include <QDoubleSpinBox>

// A number field of the preferences that reads what is typed through the program's one entrance
// for typed quantities, as every other field does: "1,5" and "1.5" are the same factor in both
// locales, text not read whole or out of range is refused with a beep and the kept value returns.
class BRWTypedSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    // The figure the box takes: its words after the number and its range (which the box takes
    // as its own).
    explicit BRWTypedSpinBox(const BRWTypedQuantity::Figure &figure, QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &text, int &position) const override;
    double valueFromText(const QString &text) const override;
    void fixup(QString &text) const override;

private:
    BRWTypedQuantity::Figure m_figure;
};
