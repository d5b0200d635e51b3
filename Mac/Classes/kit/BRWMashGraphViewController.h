// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class Charts;

// Turns a mash schedule into a temperature-over-time graph. Line 0 is the main mash; each
// decoction step adds a line for the portion pulled from the mash, heated to the boil at 3 degrees
// a minute, boiled, and added back. The recipe editor's mash cell and the mash schedule editor each
// hold one and drive it alike: setMashSchedule(), then refresh(). The figures are worked out by the
// static functions below, so they can be asked for without a chart; refresh() hands them to the
// graph view (a line chart of the charts module) as lines and axis ranges. Temperatures are whole
// degrees in the user's unit.
class BRWMashGraphViewController : public QObject
{
    Q_OBJECT
public:
    enum Axis { TemperatureAxis = 0, TimeAxis = 1 };

    explicit BRWMashGraphViewController(QObject *parent = nullptr);
    ~BRWMashGraphViewController() override;

    // Makes the graph view in parent and keeps it: white background, blue grid, labelled axes.
    // Without the charts module (its loading failed, and said why) it is an empty widget.
    QWidget *makeGraphView(QWidget *parent);
    Value mashSchedule() const { return m_mashSchedule; }
    void setMashSchedule(const Value &schedule) { m_mashSchedule = schedule; }
    // The graph view shows the schedule's lines and ranges anew.
    void refresh();

    int numberOfLines() const { return lineCount(m_mashSchedule); }
    QList<QPointF> pointsOfLine(int line) const { return linePoints(m_mashSchedule, line); }

    static const QString &decoctionStepType();
    static int decoctionSteps(const Value &schedule);
    static int lineCount(const Value &schedule);
    static QList<QPointF> linePoints(const Value &schedule, int line);
    // The ranges of an axis (0 for any other axis, or without a schedule).
    static double axisMaximum(const Value &schedule, int axis);
    static double axisMinimum(const Value &schedule, int axis);
    // The number of tick marks of the time axis that goes with its maximum.
    static int timeTickCount(const Value &schedule);
    // (time, temperature) with the Celsius temperature as whole degrees in the user's unit.
    static QPointF pointWithTime(double minutes, const Value &centigrade);

private:
    QPointer<QWidget> m_graphView;
    // The module that made the graph view; null without one.
    Charts *m_charts = nullptr;
    Value m_mashSchedule;
};
