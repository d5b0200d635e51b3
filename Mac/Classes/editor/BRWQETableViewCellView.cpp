// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWQETableViewCellView.h"

#include "kit/ElidedLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

BRWQETableViewCellView::BRWQETableViewCellView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    m_title = new ElidedLabel(this);
    m_subtitle = new ElidedLabel(this);
    m_value = new QLineEdit(this);
    m_value->setFixedWidth(90);
    m_slider = new QSlider(Qt::Horizontal, this);
    // With tracking on, the slider sends valueChanged() during a drag and not just on release.
    m_slider->setTracking(true);
    layout->addWidget(m_title, 0, 0);
    layout->addWidget(m_value, 0, 1);
    layout->addWidget(m_subtitle, 1, 0, 1, 2);
    layout->addWidget(m_slider, 2, 0, 1, 2);
}

// Converted to double before the division, so position 355 reads 35.5 and not 35.
double BRWQETableViewCellView::sliderValue() const
{
    return double(m_slider->value()) / kTenths;
}

// Rounds to the nearest tenth: 12.34 becomes position 123 and reads back as 12.3. QSlider holds
// the position within its range, so set the limits first. A value that is not finite becomes 0.
void BRWQETableViewCellView::setSliderValue(double value)
{
    // Values set by code send no valueChanged(), so its listeners hear of the user's moves only.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(std::isfinite(value) ? int(std::lround(value * kTenths)) : 0);
}

double BRWQETableViewCellView::sliderMaximum() const
{
    return double(m_slider->maximum()) / kTenths;
}

// A maximum below the current position pulls the position down with it, and the blocker keeps that
// silent; read sliderValue() again if it matters.
void BRWQETableViewCellView::setSliderMaximum(double maximum)
{
    const QSignalBlocker blocker(m_slider);
    m_slider->setMaximum(int(std::lround(maximum * kTenths)));
}

void BRWQETableViewCellView::setSliderMinimum(double minimum)
{
    const QSignalBlocker blocker(m_slider);
    m_slider->setMinimum(int(std::lround(minimum * kTenths)));
}

double BRWQETableViewCellView::sliderMinimum() const
{
    return double(m_slider->minimum()) / kTenths;
}
