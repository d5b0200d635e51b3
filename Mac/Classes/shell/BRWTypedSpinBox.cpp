// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWTypedSpinBox.h"

#include "calculations/BRWTypedQuantity.h"

#include <QApplication>

namespace
{
std::optional<double> typedValue(const QString &text, double minimum, double maximum)
{
    return BRWTypedQuantity::value(text, &BRWTypedQuantity::plainNumber, { minimum, maximum });
}
} // namespace

QValidator::State BRWTypedSpinBox::validate(QString &text, int &) const
{
    // Anything may stand in the field while it is typed; only what is read whole is taken.
    return typedValue(text, minimum(), maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
}

double BRWTypedSpinBox::valueFromText(const QString &text) const
{
    return typedValue(text, minimum(), maximum()).value_or(value());
}

void BRWTypedSpinBox::fixup(QString &) const
{
    // The field goes back to the kept value (the spin box corrects to the previous value).
    QApplication::beep();
}
