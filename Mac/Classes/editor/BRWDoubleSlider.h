// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

// A slider over a range of doubles (a gravity, a percentage, IBU), held as whole steps. It commits
// once per gesture: when a drag is released, or at once for a click on the track or a key, so that
// one drag is one change of the recipe (one store, one undo step). While dragging it only tells
// where it is (moving). Setting the value from code never commits.
class BRWDoubleSlider : public QSlider
{
    Q_OBJECT
public:
    explicit BRWDoubleSlider(QWidget *parent = nullptr);

    // The range and the size of one step (0.001 of gravity, 0.1 IBU, ...).
    void setDoubleRange(double minimum, double maximum, double step);
    double doubleMinimum() const { return m_minimum; }
    double doubleValue() const;
    // Held within the range; no signal.
    void setDoubleValue(double value);

signals:
    void moving(double value);
    void committed(double value);

private:
    int stepsFor(double value) const;

    double m_minimum = 0;
    double m_maximum = 1;
    double m_step = 0.01;
};
