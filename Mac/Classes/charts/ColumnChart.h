// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/Charts.h"

#include <QChartView>

// A column chart whose columns answer clicks (the history's batches month by month). Each
// showColumns() draws a chart anew.
class ColumnChart : public QChartView
{
    Q_OBJECT
public:
    ColumnChart(QWidget *parent, Charts::Clicked clicked);

    void showColumns(const Charts::Columns &columns);
    // Where, in this widget, the column reaches the height.
    QPoint columnPoint(int column, double height) const;

private:
    Charts::Clicked m_clicked;
};
