// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>

#include <functional>

class QPoint;
class QWidget;

// What the application asks of Qt Charts: the mash graph's lines, the history's columns and pies.
// They live in the application's charts module (ZymoraCharts, see ProgramModules), loaded when
// the first chart is made, so the program's start never loads Qt Charts and the OpenGL libraries
// it links, whose symbols the loader would otherwise bind before the window could show. The
// charts are handed plain figures; the widgets made are the module's and are driven only through
// these functions.
class Charts
{
public:
    static constexpr const char *ModuleName = "ZymoraCharts";
    // The function the module exports: it gives its one instance.
    static constexpr const char *EntryName = "zymoraCharts";
    using Entry = Charts *(*)();
    // Called with the index of the column or slice clicked.
    using Clicked = std::function<void(int index)>;

    // A value axis: its range and the number of its tick marks (2 at the least).
    struct Axis {
        double minimum = 0;
        double maximum = 0;
        int ticks = 2;
    };
    // A line through its points, in its colour (an invalid colour leaves the chart's own).
    struct Line {
        QList<QPointF> points;
        QColor colour;
    };
    // Column i stands at i; the labels name some columns (by index) under the horizontal axis.
    struct Columns {
        QList<double> values;
        QColor colour;
        QList<QPair<int, QString>> labels;
        QString verticalTitle;
        Axis vertical;
    };
    struct Slice {
        QString label;
        double value = 0;
        QColor colour;
    };

    // The module, loaded at the first call (main thread); null, with the reason logged, when it
    // cannot be.
    static Charts *load();

    // A line graph in parent: white background, no legend, two titled axes with five tick marks,
    // blue grid lines and whole numbers as labels; it shows no line until showLines().
    virtual QWidget *makeLineChart(
        QWidget *parent, const QString &horizontalTitle, const QString &verticalTitle)
        = 0;
    // Replaces the lines of a chart that makeLineChart made, and sets its axes.
    virtual void showLines(
        QWidget *chart, const QList<Line> &lines, const Axis &horizontal, const Axis &vertical)
        = 0;

    // A column chart in parent, without a legend; a click on a column calls clicked.
    virtual QWidget *makeColumnChart(QWidget *parent, Clicked clicked) = 0;
    // Replaces its columns and axes: the vertical axis labelled in whole numbers, the horizontal
    // one from half a column before the first to half a column after the last, without grid lines.
    virtual void showColumns(QWidget *chart, const Columns &columns) = 0;
    // Where in the chart widget (its own coordinates) a column reaches the height value.
    virtual QPoint columnPoint(QWidget *chart, int column, double value) = 0;

    // A pie chart in parent, without a legend; a click on a slice calls clicked.
    virtual QWidget *makePieChart(QWidget *parent, Clicked clicked) = 0;
    // Replaces its slices.
    virtual void showSlices(QWidget *chart, const QList<Slice> &slices) = 0;
    // Draws the slice at index out from the pie, and every other one in.
    virtual void explodeSlice(QWidget *chart, int index) = 0;

protected:
    ~Charts() = default;
};
