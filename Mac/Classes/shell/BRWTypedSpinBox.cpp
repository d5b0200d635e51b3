// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWTypedSpinBox.h"

#include "calculations/BRWTypedQuantity.h"

#include "kit/TypedFields.h"

#include <QLineEdit>

BRWTypedSpinBox::BRWTypedSpinBox(const BRWTypedQuantity::Figure &figure, QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_figure(figure)
{
    setRange(figure.range.minimum, figure.range.maximum);
    // The value follows the text only when editing ends: "1.2 kg" typed key by key would
    // otherwise take 1.2 on the way and keep it when the whole is refused.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { m_typed = text; });
}

void BRWTypedSpinBox::showValue(double value)
{
    setValue(value);
    m_typed.reset();
    m_shown = this->value();
}

std::optional<double> BRWTypedSpinBox::takeEntered()
{
    const std::optional<QString> typed = m_typed;
    m_typed.reset();
    const double shown = m_shown;
    m_shown = value();
    if (typed)
        return BRWTypedQuantity::value(*typed, m_figure);
    if (value() != shown)
        return value();
    return std::nullopt;
}

void BRWTypedSpinBox::stepBy(int steps)
{
    // Stepping starts from the value the box holds; the number typed before is not taken then.
    m_typed.reset();
    QDoubleSpinBox::stepBy(steps);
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
    TypedFields::refuse();
}
