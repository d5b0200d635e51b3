// SPDX-License-Identifier: GPL-3.0-or-later
// The application's charts module: what Charts asks, answered by the chart views here.
#include "charts/ColumnChart.h"
#include "charts/LineChart.h"
#include "charts/PieChart.h"
#include "kit/Charts.h"

namespace
{

// Answers the Charts interface with the three chart views, so a caller holds plain widgets and
// need not know the view types. The make functions return a new view under the given parent. The
// others cast the widget back to the view they need; for a null widget or one of another kind they
// do nothing, or return a default point. zymoraCharts() hands out the one instance under an
// unmangled C name.
class ZymoraChartsModule final : public Charts
{
public:
    QWidget *makeLineChart(
        QWidget *parent, const QString &horizontalTitle, const QString &verticalTitle) override
    {
        return new LineChart(parent, horizontalTitle, verticalTitle);
    }
    void showLines(
        QWidget *chart, const QList<Line> &lines, const Axis &horizontal, const Axis &vertical) override
    {
        if (auto *lineChart = qobject_cast<LineChart *>(chart))
            lineChart->showLines(lines, horizontal, vertical);
    }
    QWidget *makeColumnChart(QWidget *parent, Clicked clicked) override
    {
        return new ColumnChart(parent, std::move(clicked));
    }
    void showColumns(QWidget *chart, const Columns &columns) override
    {
        if (auto *columnChart = qobject_cast<ColumnChart *>(chart))
            columnChart->showColumns(columns);
    }
    QPoint columnPoint(QWidget *chart, int column, double value) override
    {
        const auto *columnChart = qobject_cast<ColumnChart *>(chart);
        return columnChart ? columnChart->columnPoint(column, value) : QPoint();
    }
    QWidget *makePieChart(QWidget *parent, Clicked clicked) override
    {
        return new PieChart(parent, std::move(clicked));
    }
    void showSlices(QWidget *chart, const QList<Slice> &slices) override
    {
        if (auto *pie = qobject_cast<PieChart *>(chart))
            pie->showSlices(slices);
    }
    void explodeSlice(QWidget *chart, int index) override
    {
        if (auto *pie = qobject_cast<PieChart *>(chart))
            pie->explodeSlice(index);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Charts *zymoraCharts()
{
    // Made at the first call and kept until the program ends; callers share it and must not delete
    // it.
    static ZymoraChartsModule module;
    return &module;
}
