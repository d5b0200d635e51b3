// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/ColumnChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

// Shows one series of columns in a chart view and passes a click on a column to the callback given
// at construction, as the column's index. Each showing builds a chart with its axes, puts it in
// the view and deletes the one before; columnPoint() maps against whichever chart is in place.
ColumnChart::ColumnChart(QWidget *parent, Charts::Clicked clicked)
    : QChartView(parent)
    , m_clicked(std::move(clicked))
{
    setRenderHint(QPainter::Antialiasing);
}

void ColumnChart::showColumns(const Charts::Columns &columns)
{
    auto *made = new QChart;
    made->legend()->hide();
    auto *series = new QBarSeries;
    auto *set = new QBarSet(QString());
    set->setColor(columns.colour);
    for (const double value : columns.values)
        *set << value;
    series->append(set);
    made->addSeries(series);
    auto *horizontal = new QCategoryAxis;
    // Columns stand centred on whole numbers, so the range reaches half a column past the first
    // and the last: 12 values give -0.5 to 11.5. With no values it is still -0.5 to 0.5, never an
    // empty range.
    horizontal->setRange(-0.5, std::max<qsizetype>(1, columns.values.size()) - 0.5);
    horizontal->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    horizontal->setGridLineVisible(false);
    for (const auto &[column, label] : columns.labels)
        horizontal->append(label, column);
    made->addAxis(horizontal, Qt::AlignBottom);
    series->attachAxis(horizontal);
    auto *vertical = new QValueAxis;
    vertical->setRange(columns.vertical.minimum, columns.vertical.maximum);
    vertical->setTickCount(std::max(2, columns.vertical.ticks));
    vertical->setLabelFormat(QStringLiteral("%.0f"));
    vertical->setTitleText(columns.verticalTitle);
    made->addAxis(vertical, Qt::AlignLeft);
    series->attachAxis(vertical);
    connect(set, &QBarSet::clicked, this, [this](int index) {
        if (m_clicked)
            m_clicked(index);
    });
    QChart *old = chart();
    // Replacing the chart hands the old one back to the caller, so it is deleted here, once the
    // view no longer uses it.
    setChart(made);
    delete old;
}

QPoint ColumnChart::columnPoint(int column, double height) const
{
    return mapFromScene(chart()->mapToPosition(QPointF(column, height)));
}
