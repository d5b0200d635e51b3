// SPDX-License-Identifier: GPL-3.0-or-later
// The mash graph's lines and axis ranges, worked out by hand from the schedules below.
#include "EditorFixture.h"

#include "kit/BRWMashGraphViewController.h"
#include "platform/UserDefaults.h"

#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

namespace
{

using Graph = BRWMashGraphViewController;

const char *const kStrike = "Heat to strike and dough in";
const char *const kRest = "Rest at";
const char *const kDecoction = "Pull decoction, boil, add back raising mash to";
const char *const kMashOut = "Raise to and Mash out at";

struct Step {
    const char *type;
    const char *temperature;
    const char *minutes;
};

Value schedule(std::initializer_list<Step> steps)
{
    Value all = Value::array();
    for (const Step &step : steps)
        all.append(Value::dictionary({ { "StepType", step.type }, { "Temperature", step.temperature },
            { "Duration", step.minutes } }));
    return Value::dictionary({ { "ScheduleName", "Test" }, { "UUID", "S" }, { "Steps", all } });
}

void expectPoints(const QList<QPointF> &actual, const QList<QPointF> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 0.01);
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 0.01);
    }
}

class MashGraph : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(2));
        UserDefaults::standard().set(QStringLiteral("Boiling Point"), Value("100"));
    }
    // Strike 72 °C 5 min, rest 63 °C 30 min, decoction to 72 °C 40 min, mash out 77 °C 10 min.
    static Value decoctionExample()
    {
        return schedule({ { kStrike, "72", "5" }, { kRest, "63", "30" }, { kDecoction, "72", "40" },
            { kMashOut, "77", "10" } });
    }
};

TEST_F(MashGraph, TheDecoctionExampleDrawsTheMashAndThePulledPortion)
{
    const Value example = decoctionExample();
    EXPECT_EQ(Graph::lineCount(example), 2);
    expectPoints(Graph::linePoints(example, 0),
        { { 0, 72 }, { 5, 72 }, { 35, 63 }, { 75, 63 }, { 75, 72 }, { 85, 77 } });
    // (100 - 63) / 3 = 12.33 minutes of heating after the pull at minute 35.
    expectPoints(Graph::linePoints(example, 1), { { 35, 63 }, { 47.33, 100 }, { 75, 100 }, { 75, 72 } });
    // 85 minutes: 30-minute bands, floor(85 / 30) = 2.
    EXPECT_EQ(Graph::axisMaximum(example, Graph::TimeAxis), 90);
    EXPECT_EQ(Graph::timeTickCount(example), 4);
    EXPECT_EQ(Graph::axisMinimum(example, Graph::TimeAxis), 0);
    EXPECT_EQ(Graph::axisMaximum(example, Graph::TemperatureAxis), 110);
    EXPECT_EQ(Graph::axisMinimum(example, Graph::TemperatureAxis), 50);
}

TEST_F(MashGraph, InfusionSchedulesAndTheTimeBands)
{
    const Value single = schedule({ { kRest, "66", "60" } });
    EXPECT_EQ(Graph::lineCount(single), 1);
    expectPoints(Graph::linePoints(single, 0), { { 0, 66 }, { 60, 66 } });
    EXPECT_EQ(Graph::axisMaximum(single, Graph::TimeAxis), 70);
    EXPECT_EQ(Graph::timeTickCount(single), 8);
    EXPECT_EQ(Graph::axisMaximum(single, Graph::TemperatureAxis), 70);
    EXPECT_EQ(Graph::axisMinimum(single, Graph::TemperatureAxis), 50);

    // An infusion step after the first: a straight line to its temperature at its end.
    expectPoints(
        Graph::linePoints(schedule({ { kRest, "50", "20" }, { "Raise by infusion to", "66", "60" } }), 0),
        { { 0, 50 }, { 20, 50 }, { 80, 66 } });

    struct Band {
        const char *minutes;
        double maximum;
        int ticks;
    };
    for (const Band &band : { Band { "80", 90, 4 }, Band { "79", 80, 9 } }) {
        SCOPED_TRACE(band.minutes);
        const Value one = schedule({ { kRest, "66", band.minutes } });
        EXPECT_EQ(Graph::axisMaximum(one, Graph::TimeAxis), band.maximum);
        EXPECT_EQ(Graph::timeTickCount(one), band.ticks);
    }
}

TEST_F(MashGraph, DecoctionCornerCases)
{
    // Two decoctions: three lines, each pulled portion with four points.
    const Value twice
        = schedule({ { kRest, "50", "20" }, { kDecoction, "63", "30" }, { kDecoction, "72", "30" } });
    ASSERT_EQ(Graph::lineCount(twice), 3);
    // Heating from 50: 50 / 3 = 16.67 minutes.
    expectPoints(Graph::linePoints(twice, 1), { { 20, 50 }, { 36.67, 100 }, { 50, 100 }, { 50, 63 } });
    // Heating from 63: 37 / 3 = 12.33 minutes.
    expectPoints(Graph::linePoints(twice, 2), { { 50, 63 }, { 62.33, 100 }, { 80, 100 }, { 80, 72 } });

    // A decoction shorter than its heating reaches the boil only at its end: (100 - 50) / 3 > 10.
    expectPoints(Graph::linePoints(schedule({ { kRest, "50", "20" }, { kDecoction, "63", "10" } }), 1),
        { { 20, 50 }, { 30, 100 }, { 30, 100 }, { 30, 63 } });

    // A decoction as the first step has nothing to be pulled from.
    EXPECT_TRUE(Graph::linePoints(schedule({ { kDecoction, "63", "10" } }), 1).isEmpty());

    // No schedule: no lines and every range 0; no steps: no points.
    EXPECT_EQ(Graph::lineCount(Value()), 0);
    EXPECT_EQ(Graph::axisMaximum(Value(), Graph::TemperatureAxis), 0);
    EXPECT_EQ(Graph::axisMinimum(Value(), Graph::TimeAxis), 0);
    EXPECT_TRUE(Graph::linePoints(schedule({}), 0).isEmpty());

    // A boiling point that is no number counts as 0.
    UserDefaults::standard().set(QStringLiteral("Boiling Point"), Value("hot"));
    expectPoints(Graph::linePoints(schedule({ { kRest, "60", "20" }, { kDecoction, "66", "30" } }), 1),
        { { 20, 60 }, { 20, 0 }, { 50, 0 }, { 50, 66 } });
}

TEST_F(MashGraph, FahrenheitGivesWholeDegreesFahrenheit)
{
    UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(1));
    const Value example = decoctionExample();
    // 72 °C = 161.6 °F shown as 162; 63 °C = 145.4 °F as 145; the boil 212 °F.
    expectPoints(Graph::linePoints(example, 1), { { 35, 145 }, { 47.33, 212 }, { 75, 212 }, { 75, 162 } });
    EXPECT_EQ(Graph::axisMaximum(example, Graph::TemperatureAxis), 220);
    EXPECT_EQ(Graph::axisMinimum(example, Graph::TemperatureAxis), 130);
}

TEST_F(MashGraph, TheChartShowsOneSeriesPerLine)
{
    // The graph view comes from the charts module, which the program loads at its first chart.
    QWidget parent;
    Graph graph;
    auto *view = qobject_cast<QChartView *>(graph.makeGraphView(&parent));
    ASSERT_NE(view, nullptr) << "the charts module did not make a chart";
    ASSERT_EQ(view->parentWidget(), &parent);
    graph.setMashSchedule(decoctionExample());
    graph.refresh();
    const auto series = view->chart()->series();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(static_cast<QLineSeries *>(series[0])->count(), 6);
    EXPECT_EQ(static_cast<QLineSeries *>(series[1])->count(), 4);
    EXPECT_EQ(static_cast<QLineSeries *>(series[1])->color(), QColor(Qt::red));
    // The example's ranges: 0 to 90 minutes in 4 ticks, 50 to 110 degrees in 5.
    const auto time = view->chart()->axes(Qt::Horizontal);
    const auto temperature = view->chart()->axes(Qt::Vertical);
    ASSERT_EQ(time.size(), 1);
    ASSERT_EQ(temperature.size(), 1);
    const auto *minutes = static_cast<QValueAxis *>(time[0]);
    const auto *degrees = static_cast<QValueAxis *>(temperature[0]);
    EXPECT_EQ(minutes->titleText(), QStringLiteral("Time"));
    EXPECT_EQ(degrees->titleText(), QStringLiteral("Temperature"));
    EXPECT_EQ(minutes->min(), 0);
    EXPECT_EQ(minutes->max(), 90);
    EXPECT_EQ(minutes->tickCount(), 4);
    EXPECT_EQ(degrees->min(), 50);
    EXPECT_EQ(degrees->max(), 110);
    EXPECT_EQ(degrees->tickCount(), 5);
    EXPECT_EQ(static_cast<QLineSeries *>(series[0])->attachedAxes().size(), 2);
    graph.setMashSchedule(Value());
    graph.refresh();
    EXPECT_TRUE(view->chart()->series().isEmpty());
}

} // namespace
