// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWTypedQuantity.h"

#include <QDoubleSpinBox>

#include <optional>

// A number field of the preferences that reads what is typed through the program's one entrance
// for typed quantities, as every other field does: "1,5" and "1.5" are the same factor in both
// locales, text not read whole or out of range is refused with a beep and the kept value returns.
// The box shows its value with the pane's few decimals; what the brewer typed is taken as typed
// (1.125 stays 1.125 beside the "1.13" shown), once, and the rounded value shown is never taken.
class BRWTypedSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    // The figure the box takes: its words after the number and its range (which the box takes
    // as its own).
    explicit BRWTypedSpinBox(const BRWTypedQuantity::Figure &figure, QWidget *parent = nullptr);

    // Shows a stored value: nothing is entered by showing it.
    void showValue(double value);
    // What the brewer entered since the box last showed a value or this took it: the number typed
    // (read whole, unrounded), or the value stepped to with the arrows; none when nothing was
    // entered or the typed text was refused.
    std::optional<double> takeEntered();

protected:
    QValidator::State validate(QString &text, int &position) const override;
    double valueFromText(const QString &text) const override;
    void fixup(QString &text) const override;
    void stepBy(int steps) override;

private:
    BRWTypedQuantity::Figure m_figure;
    // The text last typed (the line edit tells typing apart from the box's own display).
    std::optional<QString> m_typed;
    double m_shown = 0;
};
