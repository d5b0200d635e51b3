// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWTypedSpinBox.h"

#include "calculations/BRWTypedQuantity.h"

#include <QApplication>

BRWTypedSpinBox::BRWTypedSpinBox(const BRWTypedQuantity::Figure &figure, QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_figure(figure)
{
    setRange(figure.range.minimum, figure.range.maximum);
    // The value follows the text only when editing ends: "1.2 kg" typed key by key would
    // otherwise take 1.2 on the way and keep it when the whole is refused.
    setKeyboardTracking(false);
}

QValidator::State BRWTypedSpinBox::validate(QString &text, int &) const
{
    // Anything may stand in the field while it is typed; only what is read whole is taken.
    return BRWTypedQuantity::value(text, m_figure) ? QValidator::Acceptable : QValidator::Intermediate;
}

double BRWTypedSpinBox::valueFromText(const QString &text) const
{
    return BRWTypedQuantity::value(text, m_figure).value_or(value());
}

void BRWTypedSpinBox::fixup(QString &) const
{
    // The field goes back to the kept value (the spin box corrects to the previous value).
    QApplication::beep();
}
