// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/LineChart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace
{

// Draws lines over two value axes that are made once, with the chart, and kept. Each showing
// replaces the series and sets new ranges and tick counts on the same axes, so titles, grid and
// label format carry over.
QValueAxis *makeAxis(QChart *chart, const QString &title, Qt::Alignment where)
{
    auto *axis = new QValueAxis(chart);
    axis->setTitleText(title);
    axis->setTickCount(5);
    axis->setMinorTickCount(0);
    axis->setGridLineColor(Qt::blue);
    axis->setGridLineVisible(true);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axis, where);
    return axis;
}

void setAxis(QValueAxis *axis, const Charts::Axis &to)
{
    axis->setRange(to.minimum, to.maximum);
    // An axis needs a tick at each end, so 0 or 1 is raised to 2.
    axis->setTickCount(std::max(2, to.ticks));
}

} // namespace

LineChart::LineChart(QWidget *parent, const QString &horizontalTitle, const QString &verticalTitle)
    : QChartView(parent)
{
    auto *made = new QChart;
    made->setBackgroundBrush(Qt::white);
    made->legend()->hide();
    m_horizontal = makeAxis(made, horizontalTitle, Qt::AlignBottom);
    m_vertical = makeAxis(made, verticalTitle, Qt::AlignLeft);
    setChart(made);
    setRenderHint(QPainter::Antialiasing);
}

void LineChart::showLines(
    const QList<Charts::Line> &lines, const Charts::Axis &horizontal, const Charts::Axis &vertical)
{
    // This deletes the old series but leaves the axes in the chart, so both axis members stay
    // valid.
    chart()->removeAllSeries();
    for (const Charts::Line &line : lines) {
        auto *series = new QLineSeries(chart());
        series->append(line.points);
        if (line.colour.isValid())
            series->setColor(line.colour);
        // The series joins the chart first, as it can be attached only to axes of the chart it
        // belongs to.
        chart()->addSeries(series);
        series->attachAxis(m_horizontal);
        series->attachAxis(m_vertical);
    }
    setAxis(m_horizontal, horizontal);
    setAxis(m_vertical, vertical);
}
