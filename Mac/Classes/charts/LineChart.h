// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/Charts.h"

#include <QChartView>

class QValueAxis;

// A graph of lines over two value axes (the mash graph's temperature over time).
class LineChart : public QChartView
{
    Q_OBJECT
public:
    LineChart(QWidget *parent, const QString &horizontalTitle, const QString &verticalTitle);

    void showLines(
        const QList<Charts::Line> &lines, const Charts::Axis &horizontal, const Charts::Axis &vertical);

private:
    QValueAxis *m_horizontal = nullptr;
    QValueAxis *m_vertical = nullptr;
};
