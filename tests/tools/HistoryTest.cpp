// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWDefaultsCatalogue.h"
#include "platform/UserDefaults.h"
#include "tools/BRWHistoryData.h"
#include "tools/BRWHistoryDetailViewController.h"
#include "tools/BRWHistoryPopoverViewController.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QPieSeries>
#include <QPieSlice>
#include <QTimeZone>
#include <QValueAxis>

#include <cstdlib>

namespace
{

// Builds one recipe addition. The caller passes the key of the name because it differs by kind:
// "Ingredient" for fermentables, "Variety" for hops, "Name" for yeasts. The amount goes in as
// text, and QString::number keeps six significant digits, so whole amounts such as 4000 survive
// unchanged.
Value addition(const char *uuid, const char *nameKey, const char *name, double amount,
    std::initializer_list<std::pair<QString, Value>> extra = {})
{
    Value a = Value::dictionary({ { "UUID", Value(QString::fromLatin1(uuid)) },
        { QString::fromLatin1(nameKey), Value(QString::fromLatin1(name)) },
        { "Amount", Value(QString::number(amount)) } });
    // Details that belong to one kind of addition, such as "IsGrain" for fermentables or "Alpha"
    // for hops, are also given as text.
    for (const auto &[key, value] : extra)
        a.set(key, value);
    return a;
}

// A batch brewed at the moment with its final volume and the additions of its brewed recipe.
Value batch(const QDateTime &brewed, double millilitres, Value fermentables, Value hops, Value yeasts)
{
    // The volume sits under "Actuals" and the additions under "ModifiedRecipe". The totals and
    // usage figures the tests expect depend on this nesting and on these key names.
    return Value::dictionary({ { "DateBrewed", Value::fromDateTime(brewed) },
        { "Actuals", Value::dictionary({ { "FinalBatchVolume", Value(QString::number(millilitres)) } }) },
        { "ModifiedRecipe",
            Value::dictionary({ { "FermentableIngredients", fermentables }, { "HopIngredients", hops },
                { "YeastIngredients", yeasts } }) } });
}

// Three batches, newest first: the newest uses one hop twice and one yeast twice.
Value smallStore(const QDateTime &now)
{
    // Local midnight on the first of the current month. The batch dates hang on this instant, not
    // on the time of day, so the months they fall in stay the same whichever day the tests run.
    const QDateTime monthStart(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    Value batches = Value::array();
    batches.append(batch(monthStart, 20000,
        Value::array({ addition("M1", "Ingredient", "Pale Malt", 4000, { { "IsGrain", Value("1") } }),
            addition("S1", "Ingredient", "Sugar", 500, { { "IsGrain", Value("0") } }) }),
        Value::array({ addition("H1", "Variety", "Fuggles", 30, { { "Alpha", Value("5") } }),
            addition("H1", "Variety", "Fuggles", 20, { { "Alpha", Value("5") } }) }),
        Value::array({ addition("Y1", "Name", "Ale Yeast", 1), addition("Y1", "Name", "Ale Yeast", 1) })));
    // One millisecond before the month begins, the closest a batch can come to the boundary and
    // still belong to last month.
    batches.append(batch(monthStart.addMSecs(-1), 10000,
        Value::array({ addition("M1", "Ingredient", "Pale Malt", 2000, { { "IsGrain", Value("1") } }) }),
        Value::array({ addition("H2", "Variety", "Saaz", 50, { { "Alpha", Value("3") } }) }),
        Value::array({ addition("Y2", "Name", "Lager Yeast", 1) })));
    // The fourth day of last month, so last month holds two batches, 10000 + 30000 ml. This batch
    // has neither hops nor yeast, and being the oldest it sets where a period over all batches
    // starts.
    batches.append(batch(monthStart.addMonths(-1).addDays(3), 30000,
        Value::array({ addition("M1", "Ingredient", "Pale Malt", 3500, { { "IsGrain", Value("1") } }) }),
        Value::array(), Value::array()));
    return batches;
}

// Looks up one figure of the record with this uuid. An absent record gives -1, which no expected
// count, amount or share equals, so a missing entry fails the comparison instead of passing as
// zero.
double recordNumber(const QList<BRWHistoryData::Usage> &records, const QString &uuid, const char *key)
{
    for (const auto &usage : records)
        if (usage.uuid == uuid)
            return usage.record[QString::fromLatin1(key)].doubleValue();
    return -1;
}

class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the registration, so a setting stored by an earlier test does not
        // carry over and the catalogue's defaults are in place when the test body runs.
        UserDefaults::standard().resetForTesting();
        BRWDefaultsCatalogue::registerApplicationDefaults();
    }
};

} // namespace

TEST_F(HistoryTest, MonthsCountTheirOwnBatchesFromThePeriodStartUntilNow)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start = now.addMonths(-3);
    BRWHistoryData data;
    data.compute(smallStore(now), start, now, false);
    const Value months = data.monthlyData();
    // Going back three months from a day within a month touches four calendar months: from 15 May
    // back to 15 February gives February, March, April and May. This is an ASSERT because the
    // lines below index up to 3.
    ASSERT_EQ(months.size(), 4);
    // The first and last months are cut to the period: the first starts at the given start and the
    // last ends at now, not at the calendar month's edges. One millisecond of difference is
    // allowed for the date's trip through a Value.
    EXPECT_LE(std::abs(months[0]["Start"].toDateTime().msecsTo(start)), 1);
    EXPECT_LE(std::abs(months[3]["End"].toDateTime().msecsTo(now)), 1);
    // The batch at the first instant of this month is this month's; the one a moment before is last month's.
    EXPECT_EQ(months[3]["Count"].toString(), QStringLiteral("1"));
    EXPECT_EQ(months[3]["Volume"].doubleValue(), 20000);
    // Both of last month's batches, 10000 + 30000 ml; the month before it, at index 1, has none
    // but keeps its record with a zero count.
    EXPECT_EQ(months[2]["Count"].toString(), QStringLiteral("2"));
    EXPECT_EQ(months[2]["Volume"].doubleValue(), 40000);
    EXPECT_EQ(months[1]["Count"].toString(), QStringLiteral("0"));
    EXPECT_EQ(data.totalVolume(), 60000);
}

TEST_F(HistoryTest, UsageCountsBatchesForMaltsAndHopsAndAdditionsForYeasts)
{
    const QDateTime now = QDateTime::currentDateTime();
    BRWHistoryData data;
    data.compute(smallStore(now), now.addMonths(-3), now, false);
    struct Row {
        const QList<BRWHistoryData::Usage> &records;
        const char *uuid;
        double count;
        double amount;
        double share;
    };
    // Worked from the three batches: Pale Malt is 4000 + 2000 + 3500 = 9500 of 10000 g, or 95
    // percent. Fuggles goes twice into one batch, so it counts 1 with 30 + 20 = 50 of 100 g. Ale
    // Yeast also goes twice into one batch but counts 2, with 2 of the 3 yeast amounts.
    const Row rows[] = {
        { data.fermentablesUsed(), "M1", 3, 9500, 9500.0 / 10000 * 100 },
        { data.fermentablesUsed(), "S1", 1, 500, 5 },
        { data.hopsUsed(), "H1", 1, 50, 50 },
        { data.hopsUsed(), "H2", 1, 50, 50 },
        { data.yeastsUsed(), "Y1", 2, 2, 2.0 / 3 * 100 },
        { data.yeastsUsed(), "Y2", 1, 1, 1.0 / 3 * 100 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.uuid);
        EXPECT_EQ(recordNumber(row.records, QString::fromLatin1(row.uuid), "Count"), row.count);
        EXPECT_EQ(recordNumber(row.records, QString::fromLatin1(row.uuid), "Amount"), row.amount);
        // The tolerance leaves room for a share rounded to two decimals: 66.67 against 66.6667
        // differs by about 0.0033.
        EXPECT_NEAR(
            recordNumber(row.records, QString::fromLatin1(row.uuid), "PercentageOfTotal"), row.share, 0.006);
    }
    EXPECT_EQ(data.fermentableTotal(), 10000);
    // The sugar's 500 g count in the fermentable total but not here, since its "IsGrain" is "0".
    EXPECT_EQ(data.grainTotal(), 9500);
    // Weighted by amount this is (50 × 5 + 50 × 3) / 100 = 4. Averaging over the three additions
    // would give about 4.33 and fail.
    EXPECT_NEAR(data.averageAlpha(), 4.0, 1e-9);
    // Strains are counted by identity, so the three yeast additions make two strains.
    EXPECT_EQ(data.yeastSummary(), QStringLiteral("2 different strains were used."));
}

TEST_F(HistoryTest, APeriodWithoutBatchesStillHasItsMonthsAndEmptyDetails)
{
    const QDateTime now = QDateTime::currentDateTime();
    BRWHistoryData data;
    data.compute(Value::array(), now.addMonths(-6), now, false);
    // Six months back touches seven calendar months, and they are listed even though no batch
    // falls in them.
    EXPECT_EQ(data.monthlyData().size(), 7);
    for (int i = 0; i < data.monthlyData().size(); ++i) {
        EXPECT_EQ(data.monthlyData()[i]["Count"].toString(), QStringLiteral("0"));
        EXPECT_EQ(data.monthlyData()[i]["Volume"].doubleValue(), 0);
    }
    // With no batches there is nothing to divide by, so a dash stands in for the average.
    EXPECT_EQ(data.averageBatchSize(), QStringLiteral("-"));
    // Nothing brewed is said in the volume axis's unit, not in quarts.
    EXPECT_TRUE(data.amountBrewed().endsWith(QStringLiteral(" US gals")))
        << data.amountBrewed().toStdString();
    EXPECT_EQ(data.yeastSummary(), QStringLiteral("No strains were used."));
    // Asking for a record past the end of an empty list gives a blank one, with no name and a
    // count of "0", so a caller can show it without checking the size first.
    const Value empty = BRWHistoryData::recordAt(data.hopsUsed(), 0);
    EXPECT_EQ(empty["Ingredient"].toString(), QString());
    EXPECT_EQ(empty["Count"].toString(), QStringLiteral("0"));

    // All batches with no batch at all: no period, no months, and nothing fails.
    data.compute(Value::array(), QDateTime(), now, true);
    EXPECT_EQ(data.monthlyData().size(), 0);
    // The axis still has two ticks, zero and one step, even without a month to take a highest
    // column from.
    EXPECT_EQ(data.axisScale(true, 2).numberOfTicksOnYAxis, 2);
}

// The axis top is the next step strictly above the highest column, and the ticks are the steps
// plus one for zero.
TEST_F(HistoryTest, AxisRunsInStepsOfTenUnitsOrOneBatch)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime monthStart(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    struct Case {
        double litres;
        int batches;
        long long units;
        bool byVolume;
        qint64 ticks;
        double top;
    };
    // For 25 litres the steps are floor(25 / 10) + 1 = 3, giving a top of 30000 ml and 4 ticks. A
    // value exactly on a step gets one more: 30 litres reach 40000 ml. Zero still gets one step.
    // Three batches reach 4 with 5 ticks. With units 0 the step is ten times 3785.41 ml, so 25 of
    // those units reach 30.
    const Case cases[] = {
        { 95, 1, 2, true, 11, 100000 },
        { 25, 1, 2, true, 4, 30000 },
        { 30, 1, 2, true, 5, 40000 },
        { 0, 0, 2, true, 2, 10000 },
        { 10, 3, 2, false, 5, 4 },
        { 3785.41 / 1000 * 25, 1, 0, true, 4, 30 * 3785.41 },
    };
    for (const Case &c : cases) {
        Value batches = Value::array();
        // Shares the volume evenly among batches a minute apart in the same month, so one column
        // holds the whole sum. With zero batches the loop does not run and nothing is divided by
        // zero.
        for (int i = 0; i < c.batches; ++i)
            batches.append(batch(monthStart.addSecs(60 * (i + 1)), c.litres * 1000 / c.batches,
                Value::array(), Value::array(), Value::array()));
        BRWHistoryData data;
        // The end lies an hour ahead because the batches are dated up to three minutes after the
        // month began. In the first minutes of a month they would otherwise fall after the end of
        // the period.
        data.compute(batches, now.addMonths(-1), now.addSecs(3600), false);
        const BRWHistoryData::AxisScale scale = data.axisScale(c.byVolume, c.units);
        EXPECT_EQ(scale.numberOfTicksOnYAxis, c.ticks) << c.litres;
        EXPECT_NEAR(scale.maxValueForYAxis, c.top, 1e-6) << c.litres;
    }
}

TEST_F(HistoryTest, PageShowsThePeriodSlicesAndMonthPopover)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Collects the date passed to each fetch, so its size tells how often the page asked for
    // batches. It is declared before the page because the page's callback refers to it and must
    // not outlive it.
    QList<QDateTime> asked;
    BRWHistoryDetailViewController page(nullptr, nullptr, [&](const Value &date) {
        asked << date.toDateTime();
        return smallStore(now);
    });
    // The constructor fetches by itself, so the page is filled before anything is selected.
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(page.overviewBatchesBrewedTextField->text(), QStringLiteral("3"));
    // The first yeast's details show without a click.
    EXPECT_EQ(page.yeastNameTextField->text(), QStringLiteral("Ale Yeast"));
    EXPECT_EQ(page.yeastTimesUsedTextField->text(), QStringLiteral("2"));

    page.selectSlice(BRWHistoryDetailViewController::Hops, 1);
    EXPECT_EQ(page.hopNameTextField->text(), QStringLiteral("Saaz"));
    EXPECT_EQ(page.clickedSlice(BRWHistoryDetailViewController::Hops), 1);
    // An index beyond the two hops clears the details to a blank name and zero batches instead of
    // keeping Saaz on show.
    page.selectSlice(BRWHistoryDetailViewController::Hops, 7);
    EXPECT_EQ(page.hopNameTextField->text(), QString());
    EXPECT_EQ(page.hopBatchesTextField->text(), QStringLiteral("0"));

    // A month index out of range opens nothing.
    page.showMonth(99, 1);
    EXPECT_EQ(page.popover(), nullptr);
    // The last record is the current month, with its one batch. Even an extreme second argument
    // does not keep the popover from opening.
    page.showMonth(static_cast<int>(page.data().monthlyData().size()) - 1, 1e9);
    ASSERT_NE(page.popover(), nullptr);
    EXPECT_EQ(page.popover()->batchesTextField->text(), QStringLiteral("1"));

    // Another period computes again from a fresh fetch and closes the popover.
    const qsizetype before = asked.size();
    page.periodPopUpButton->setCurrentIndex(5);
    // One change of period costs exactly one new fetch.
    EXPECT_EQ(asked.size(), before + 1);
    EXPECT_EQ(page.popover(), nullptr);
    EXPECT_TRUE(page.periodSummaryTextField->text().isEmpty());
    // This period begins at the oldest batch, the third in the store. Rebuilding the store from
    // the same now gives the same date to compare with.
    EXPECT_LE(std::abs(page.data().periodStart().msecsTo(smallStore(now)[2]["DateBrewed"].toDateTime())), 1);

    page.overviewViewByPopUpButton->setCurrentIndex(1);
    // Counted by batches, the highest column is last month's 2, so the axis runs to 3 and has 4
    // ticks.
    EXPECT_EQ(page.axisScale().numberOfTicksOnYAxis, 4);
}

TEST_F(HistoryTest, ChartsShowTheFiguresAndAnswerClicks)
{
    const QDateTime now = QDateTime::currentDateTime();
    BRWHistoryDetailViewController page(nullptr, nullptr, [&](const Value &) { return smallStore(now); });

    // The hops' pie: Fuggles 30 + 20 g, Saaz 50 g; the first slice drawn out until another is clicked.
    const auto *hops = qobject_cast<QChartView *>(page.hopsGraphView.data());
    // The cast gives null when the view is missing or is not a chart view; stopping here keeps the
    // lines below from dereferencing it.
    ASSERT_NE(hops, nullptr) << "the charts module did not make the pie";
    ASSERT_EQ(hops->chart()->series().size(), 1);
    auto *pie = qobject_cast<QPieSeries *>(hops->chart()->series().constFirst());
    ASSERT_NE(pie, nullptr);
    const QList<QPieSlice *> slices = pie->slices();
    ASSERT_EQ(slices.size(), 2);
    EXPECT_EQ(slices[0]->label(), QStringLiteral("Fuggles"));
    EXPECT_EQ(slices[0]->value(), 50);
    EXPECT_EQ(slices[1]->label(), QStringLiteral("Saaz"));
    EXPECT_EQ(slices[1]->value(), 50);
    EXPECT_TRUE(slices[0]->isExploded());
    EXPECT_FALSE(slices[1]->isExploded());
    // Emitting the pie's signal stands in for a mouse click and goes through the page's own
    // connection, so the selection, the details and the drawn-out slice are checked together.
    emit pie->clicked(slices[1]);
    EXPECT_EQ(page.clickedSlice(BRWHistoryDetailViewController::Hops), 1);
    EXPECT_EQ(page.hopNameTextField->text(), QStringLiteral("Saaz"));
    // The earlier slice must go back in, since one slice at a time is drawn out.
    EXPECT_FALSE(slices[0]->isExploded());
    EXPECT_TRUE(slices[1]->isExploded());

    // By number of batches the current month's column holds its one batch, over 4 ticks; a click
    // on it opens the month's popover.
    page.overviewViewByPopUpButton->setCurrentIndex(1);
    // Fetched after the switch to counting batches, so the chart examined here is the one showing
    // counts.
    const auto *overview = qobject_cast<QChartView *>(page.overviewGraphView.data());
    ASSERT_NE(overview, nullptr) << "the charts module did not make the column chart";
    ASSERT_EQ(overview->chart()->series().size(), 1);
    const auto *series = qobject_cast<QBarSeries *>(overview->chart()->series().constFirst());
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->barSets().size(), 1);
    QBarSet *columns = series->barSets().constFirst();
    const int last = static_cast<int>(page.data().monthlyData().size()) - 1;
    // One column per month, in the order of the monthly records, so a column's index is also its
    // month's index.
    ASSERT_EQ(columns->count(), last + 1);
    EXPECT_EQ(columns->at(last), 1);
    const auto vertical = overview->chart()->axes(Qt::Vertical);
    ASSERT_EQ(vertical.size(), 1);
    EXPECT_EQ(static_cast<QValueAxis *>(vertical.constFirst())->tickCount(), 4);
    // No popover may be open yet, or the check after the click would prove nothing.
    ASSERT_EQ(page.popover(), nullptr);
    emit columns->clicked(last);
    ASSERT_NE(page.popover(), nullptr);
    EXPECT_EQ(page.popover()->batchesTextField->text(), QStringLiteral("1"));
}

TEST(HistoryMonthLabels, LongPeriodsLabelFewerMonthsOrYears)
{
    // Records of whole calendar months from the first day of a month on, as the page keeps them.
    const auto months = [](QDate first, int count) {
        Value monthly = Value::array();
        for (int i = 0; i < count; ++i) {
            // UTC has no daylight saving, so each record starts at midnight and its end is exactly
            // the next record's start.
            const QDateTime start(first.addMonths(i), QTime(0, 0), QTimeZone::utc());
            monthly.append(Value::dictionary({ { "Start", Value::fromDateTime(start) },
                { "End", Value::fromDateTime(start.addMonths(1)) } }));
        }
        return monthly;
    };
    // Writes each label as "index:text", so one list comparison checks both which months are
    // labelled and what they say.
    const auto shown = [](const Value &monthly) {
        QStringList labels;
        for (const auto &[month, label] : BRWHistoryData::monthAxisLabels(monthly))
            labels << QStringLiteral("%1:%2").arg(month).arg(label);
        return labels;
    };
    // Labels are tied to the calendar, not to the first record. Thirteen months from December 2025
    // start labelling at index 1, January, and then take every second month. From December 2019
    // the years sit on the Januaries, at 1, 13, 25 and so on. In the thirty-year case the labelled
    // years are those divisible by three, so 1998 comes first although the records begin in 1997.
    // These cases show at most twelve labels.
    const struct {
        const char *name;
        QDate first;
        int count;
        QStringList expected;
    } cases[] = {
        { "three months: every month", QDate(2026, 10, 1), 3, { "0:Oct 26", "1:Nov 26", "2:Dec 26" } },
        { "twelve months: every month", QDate(2026, 1, 1), 12,
            { "0:Jan 26", "1:Feb 26", "2:Mar 26", "3:Apr 26", "4:May 26", "5:Jun 26", "6:Jul 26", "7:Aug 26",
                "8:Sep 26", "9:Oct 26", "10:Nov 26", "11:Dec 26" } },
        { "thirteen months: every second", QDate(2025, 12, 1), 13,
            { "1:Jan 26", "3:Mar 26", "5:May 26", "7:Jul 26", "9:Sep 26", "11:Nov 26" } },
        { "thirty months: every third", QDate(2024, 7, 1), 30,
            { "0:Jul 24", "3:Oct 24", "6:Jan 25", "9:Apr 25", "12:Jul 25", "15:Oct 25", "18:Jan 26",
                "21:Apr 26", "24:Jul 26", "27:Oct 26" } },
        { "six years: every sixth", QDate(2021, 1, 1), 72,
            { "0:Jan 21", "6:Jul 21", "12:Jan 22", "18:Jul 22", "24:Jan 23", "30:Jul 23", "36:Jan 24",
                "42:Jul 24", "48:Jan 25", "54:Jul 25", "60:Jan 26", "66:Jul 26" } },
        { "seven years: the years", QDate(2019, 12, 1), 85,
            { "1:2020", "13:2021", "25:2022", "37:2023", "49:2024", "61:2025", "73:2026" } },
        { "thirty years: every third year", QDate(1997, 1, 1), 360,
            { "12:1998", "48:2001", "84:2004", "120:2007", "156:2010", "192:2013", "228:2016", "264:2019",
                "300:2022", "336:2025" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(months(c.first, c.count)), c.expected);
    }
}
