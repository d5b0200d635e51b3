// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWDoubleSlider.h"

#include <QSignalBlocker>

#include <cmath>

BRWDoubleSlider::BRWDoubleSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTracking(true);
    connect(this, &QSlider::sliderMoved, this, [this](int) { emit moving(doubleValue()); });
    connect(this, &QSlider::sliderReleased, this, [this] { emit committed(doubleValue()); });
    // A click on the track or a key moves the value without a drag: commit at once.
    connect(this, &QSlider::valueChanged, this, [this](int) {
        if (!isSliderDown())
            emit committed(doubleValue());
    });
}

void BRWDoubleSlider::setDoubleRange(double minimum, double maximum, double step)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step > 0 ? step : 0.01;
    const QSignalBlocker blocker(this);
    setRange(0, stepsFor(maximum));
    setPageStep(qMax(1, QSlider::maximum() / 10));
}

int BRWDoubleSlider::stepsFor(double value) const
{
    if (!std::isfinite(value))
        value = m_minimum;
    const double clamped = qBound(m_minimum, value, m_maximum);
    return int(std::lround((clamped - m_minimum) / m_step));
}

double BRWDoubleSlider::doubleValue() const
{
    return m_minimum + value() * m_step;
}

void BRWDoubleSlider::setDoubleValue(double value)
{
    const QSignalBlocker blocker(this);
    setValue(stepsFor(value));
}
