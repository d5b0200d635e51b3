// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/Charts.h"

#include <QChartView>

class QPieSeries;

// A pie whose slices answer clicks and one of which can be drawn out (the history's ingredients).
class PieChart : public QChartView
{
    Q_OBJECT
public:
    PieChart(QWidget *parent, Charts::Clicked clicked);

    void showSlices(const QList<Charts::Slice> &slices);
    void explodeSlice(int index);

private:
    QPieSeries *m_series = nullptr;
};
