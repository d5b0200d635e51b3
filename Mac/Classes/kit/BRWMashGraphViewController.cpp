// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWMashGraphViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "kit/Charts.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace
{

// The decoction heats at this many degrees a minute.
constexpr double kHeatingRate = 3.0;

Value steps(const Value &schedule)
{
    return schedule.isDictionary() ? schedule[BRWRecordKeys::Steps] : Value();
}

double number(const Value &value)
{
    return value.isString() ? NumberText::toDouble(value.toString()) : value.doubleValue();
}

double duration(const Value &step)
{
    return number(step[BRWRecordKeys::Duration]);
}

double celsius(const Value &step)
{
    return number(step[BRWRecordKeys::Temperature]);
}

bool isDecoction(const Value &step)
{
    return step[BRWRecordKeys::StepType].toString() == BRWMashGraphViewController::decoctionStepType();
}

// Whole degrees in the user's unit, as the temperature transformer shows them.
double displayed(double centigrade)
{
    const QString shown
        = BRWTemperatureValueTransformer::convertForDisplay(Value(NumberText::fromDouble(centigrade)));
    return LocalizedNumbers::floatValueFromLocalizedString(shown);
}

double totalMinutes(const Value &schedule)
{
    double total = 0;
    const Value all = steps(schedule);
    for (int i = 0; i < all.size(); ++i)
        total += duration(all[i]);
    return total;
}

} // namespace

BRWMashGraphViewController::BRWMashGraphViewController(QObject *parent)
    : QObject(parent)
{
}

BRWMashGraphViewController::~BRWMashGraphViewController() = default;

const QString &BRWMashGraphViewController::decoctionStepType()
{
    static const QString type = QStringLiteral("Pull decoction, boil, add back raising mash to");
    return type;
}

int BRWMashGraphViewController::decoctionSteps(const Value &schedule)
{
    const Value all = steps(schedule);
    int count = 0;
    for (int i = 0; i < all.size(); ++i)
        count += isDecoction(all[i]) ? 1 : 0;
    return count;
}

int BRWMashGraphViewController::lineCount(const Value &schedule)
{
    return schedule.isDictionary() ? decoctionSteps(schedule) + 1 : 0;
}

QPointF BRWMashGraphViewController::pointWithTime(double minutes, const Value &centigrade)
{
    return { minutes, displayed(number(centigrade)) };
}

QList<QPointF> BRWMashGraphViewController::linePoints(const Value &schedule, int line)
{
    QList<QPointF> points;
    const Value all = steps(schedule);
    if (all.size() == 0 || line < 0)
        return points;
    double t = duration(all[0]);
    if (line == 0) {
        points << pointWithTime(0, all[0][BRWRecordKeys::Temperature])
               << pointWithTime(t, all[0][BRWRecordKeys::Temperature]);
        for (int i = 1; i < all.size(); ++i) {
            t += duration(all[i]);
            if (isDecoction(all[i]))
                points << pointWithTime(t, all[i - 1][BRWRecordKeys::Temperature]);
            points << pointWithTime(t, all[i][BRWRecordKeys::Temperature]);
        }
        return points;
    }
    // The n-th decoction step; one that opens the schedule has nothing to be pulled from.
    int k = -1;
    for (int i = 0, seen = 0; i < all.size() && k < 0; ++i)
        if (isDecoction(all[i]) && ++seen == line)
            k = i;
    if (k <= 0)
        return points;
    for (int i = 1; i <= k; ++i)
        t += duration(all[i]);
    // A boiling point that is no number counts as 0.
    const double boiling = number(UserDefaults::standard().object(BRWRecordKeys::BoilingPointDefault));
    const double boil = std::isfinite(boiling) ? boiling : 0;
    const double start = t - duration(all[k]);
    // A mash already at or above the boil needs no heating (time never runs backwards).
    const double heating = std::max(0.0, (boil - celsius(all[k - 1])) / kHeatingRate);
    points << pointWithTime(start, all[k - 1][BRWRecordKeys::Temperature])
           << pointWithTime(start + std::min(duration(all[k]), heating), Value(boil))
           << pointWithTime(t, Value(boil)) << pointWithTime(t, all[k][BRWRecordKeys::Temperature]);
    return points;
}

int BRWMashGraphViewController::timeTickCount(const Value &schedule)
{
    const double total = totalMinutes(schedule);
    const double band = total < 80 ? 10 : 30;
    return 2 + int(std::floor(total / band));
}

double BRWMashGraphViewController::axisMaximum(const Value &schedule, int axis)
{
    if (!schedule.isDictionary())
        return 0;
    if (axis == TimeAxis) {
        const double total = totalMinutes(schedule);
        const double band = total < 80 ? 10 : 30;
        return (std::floor(total / band) + 1) * band;
    }
    if (axis != TemperatureAxis)
        return 0;
    const Value all = steps(schedule);
    double highest = 0;
    for (int i = 0; i < all.size(); ++i)
        highest = i == 0 ? celsius(all[i]) : std::max(highest, celsius(all[i]));
    if (decoctionSteps(schedule) > 0)
        highest = 100;
    return (std::floor(displayed(highest) / 10) + 1) * 10;
}

double BRWMashGraphViewController::axisMinimum(const Value &schedule, int axis)
{
    if (!schedule.isDictionary() || axis != TemperatureAxis)
        return 0;
    const Value all = steps(schedule);
    double lowest = 100;
    for (int i = 0; i < all.size(); ++i)
        lowest = std::min(lowest, celsius(all[i]));
    return (std::floor(displayed(lowest) / 10) - 1) * 10;
}

QWidget *BRWMashGraphViewController::makeGraphView(QWidget *parent)
{
    m_charts = Charts::load();
    m_graphView = m_charts ? m_charts->makeLineChart(parent, Localized_String(QStringLiteral("Time")),
                      Localized_String(QStringLiteral("Temperature")))
                           : new QWidget(parent);
    return m_graphView;
}

void BRWMashGraphViewController::refresh()
{
    if (!m_graphView || !m_charts)
        return;
    QList<Charts::Line> lines;
    for (int line = 0; line < numberOfLines(); ++line)
        lines.append({ pointsOfLine(line), line > 0 ? QColor(Qt::red) : QColor() });
    const Charts::Axis time { 0, axisMaximum(m_mashSchedule, TimeAxis), timeTickCount(m_mashSchedule) };
    // The temperature axis keeps the five tick marks it was made with.
    const Charts::Axis temperature { axisMinimum(m_mashSchedule, TemperatureAxis),
        axisMaximum(m_mashSchedule, TemperatureAxis), 5 };
    m_charts->showLines(m_graphView, lines, time, temperature);
}
