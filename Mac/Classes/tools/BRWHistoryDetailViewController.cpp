// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWHistoryDetailViewController.h"

#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "kit/Charts.h"
#include "kit/PopoverPlacement.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"
#include "tools/BRWHistoryPopoverViewController.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Key = BRWRecordKeys;

namespace
{
// The English text is itself the key of the lookup. It is read as Latin-1, so a character outside
// that set cannot be passed this way.
QString localized(const char *text)
{
    return Localized_String(QString::fromLatin1(text));
}

// The label is made without a parent; the layout it is added to gives it to the page's widget,
// which then owns it.
QLabel *field()
{
    auto *label = new QLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The pointer turns null when its label is destroyed or was never made, and the text is then
// dropped.
void setText(const QPointer<QLabel> &label, const QString &text)
{
    if (label)
        label->setText(text);
}

// Seven colours, which the pies go through in turn with % 7: the eighth slice has the colour of
// the first. Adding a colour means changing that number too.
const QColor SliceColours[]
    = { QColor(153, 102, 51), Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta };

// The earliest date the fetch can be asked for: every batch is brewed after it.
Value earliestDate()
{
    return Value::fromDateTime(QDateTime(QDate(1, 1, 1), QTime(0, 0)));
}
} // namespace

// Runs in a fixed order: the batch source is settled first, then the widgets are built, and
// awakeFromNib loads the data last, because that load calls the source and fills the widgets.
BRWHistoryDetailViewController::BRWHistoryDetailViewController(
    BRWWindowController *windowController, QWidget *parent, BatchSource source)
    : BRWDetailViewController(windowController, parent)
    , m_source(std::move(source))
{
    // A source given by the caller takes precedence; without one the batches come from the shared
    // recipes.
    if (!m_source)
        m_source = [](const Value &date) {
            return BRWRecipes::sharedInstance().batchesNewestFirstSinceDate(date);
        };
    // A reload of the data model rebuilds the whole page. The handler holds this object's pointer,
    // so the destructor has to remove it again.
    NotificationCenter::defaultCenter().addObserver(
        this, CoreDataModelReloadNowNotification, nullptr, [this](const Notification &) { reload(); });
    buildLayout();
    awakeFromNib();
}

// The observer goes first, so that no reload can reach an object being taken down; then an open
// popover is detached and disposed of.
BRWHistoryDetailViewController::~BRWHistoryDetailViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    removePopover();
}

void BRWHistoryDetailViewController::buildLayout()
{
    // The charts can be absent. Plain empty widgets then take the place of the graphs, the texts
    // are still filled in, and each use of m_charts is guarded either directly or through pieView.
    m_charts = Charts::load();
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    periodPopUpButton = new QComboBox;
    // The order is part of the logic: periodChanged switches on the index, and index 5 has to
    // remain the entry for all batches.
    periodPopUpButton->addItems(
        { localized("Last 3 Months"), localized("Last 6 Months"), localized("Last Year"),
            localized("Last 2 Years"), localized("This Year"), localized("All Batches") });
    overviewViewByPopUpButton = new QComboBox;
    // Index 0 has to remain the volume, since viewingVolume tests for it.
    overviewViewByPopUpButton->addItems({ localized("Volume"), localized("Number of Batches") });
    periodSummaryTextField = field();
    top->addWidget(new QLabel(localized("Period:")));
    top->addWidget(periodPopUpButton);
    top->addWidget(periodSummaryTextField, 1);
    top->addWidget(new QLabel(localized("View by:")));
    top->addWidget(overviewViewByPopUpButton);
    column->addLayout(top);

    auto *overview = new QHBoxLayout;
    auto *figures = new QFormLayout;
    figures->addRow(localized("Batches Brewed:"), overviewBatchesBrewedTextField = field());
    figures->addRow(localized("Amount Brewed:"), overviewAmountBrewedTextField = field());
    figures->addRow(localized("Average Batch Size:"), overviewAverageBatchSizeTextField = field());
    overview->addLayout(figures);
    // A click on a column passes the month's own value as the height, so the popover points at the
    // column's top. The value is in millilitres or batches, not in the axis's unit.
    overviewGraphView = m_charts
        ? m_charts->makeColumnChart(
            nullptr, [this](int month) { showMonth(month, m_data.monthValue(month, viewingVolume())); })
        : new QWidget;
    overviewGraphView->setMinimumSize(420, 220);
    overview->addWidget(overviewGraphView, 1);
    column->addLayout(overview, 1);

    auto *tabs = new QTabWidget;
    tabs->addTab(buildPieTab(Fermentables), localized("Fermentables"));
    tabs->addTab(buildPieTab(Hops), localized("Hops"));
    tabs->addTab(buildPieTab(Yeasts), localized("Yeasts"));
    column->addWidget(tabs, 1);

    // Connected only after the boxes are filled: adding the first item to an empty box changes its
    // current index, which would otherwise start a computation while the page is half built.
    connect(periodPopUpButton, &QComboBox::currentIndexChanged, this, [this] { periodChanged(); });
    connect(overviewViewByPopUpButton, &QComboBox::currentIndexChanged, this, [this] { viewByChanged(); });
}

// Builds one ingredient tab and stores its view and labels in the members of that kind. The click
// handler keeps its own copy of chart, so each pie reports to its own set of labels.
QWidget *BRWHistoryDetailViewController::buildPieTab(Chart chart)
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    QWidget *view = m_charts
        ? m_charts->makePieChart(nullptr, [this, chart](int slice) { selectSlice(chart, slice); })
        : new QWidget;
    view->setMinimumSize(260, 220);
    row->addWidget(view, 1);
    auto *details = new QFormLayout;
    row->addLayout(details, 1);
    switch (chart) {
    case Fermentables:
        fermentablesGraphView = view;
        details->addRow(fermentableSummaryTextField = field());
        fermentableSummaryTextField->setWordWrap(true);
        details->addRow(localized("Name:"), fermentableNameTextField = field());
        details->addRow(localized("Total Amount:"), fermentableTotalAmountTextField = field());
        details->addRow(localized("Share:"), fermentablePercentageTextField = field());
        details->addRow(localized("Batches:"), fermentableBatchesTextField = field());
        details->addRow(localized("Average per Batch:"), fermentableAverageTextField = field());
        break;
    case Hops:
        hopsGraphView = view;
        details->addRow(hopSummaryTextField = field());
        hopSummaryTextField->setWordWrap(true);
        details->addRow(localized("Name:"), hopNameTextField = field());
        details->addRow(localized("Total Amount:"), hopTotalAmountTextField = field());
        details->addRow(localized("Share:"), hopPercentageTextField = field());
        details->addRow(localized("Batches:"), hopBatchesTextField = field());
        details->addRow(localized("Average per Batch:"), hopAverageTextField = field());
        break;
    // Yeast records count uses and carry no weight, so this tab shows the times used and has no
    // rows for a total amount or an average.
    case Yeasts:
        yeastsGraphView = view;
        details->addRow(yeastSummaryTextField = field());
        yeastSummaryTextField->setWordWrap(true);
        details->addRow(localized("Name:"), yeastNameTextField = field());
        details->addRow(localized("Times Used:"), yeastTimesUsedTextField = field());
        details->addRow(localized("Share:"), yeastPercentageTextField = field());
        break;
    }
    return tab;
}

void BRWHistoryDetailViewController::awakeFromNib()
{
    reload();
}

// Drops the popover and the old figures, empties the pies and then computes afresh for the period
// still chosen in the box.
void BRWHistoryDetailViewController::reload()
{
    removePopover();
    m_data = BRWHistoryData();
    m_axis = BRWHistoryData::AxisScale();
    setUpGraphViews();
    periodChanged();
}

// Leaves each pie without slices until periodChanged fills it again; without charts pieView gives
// null and nothing is drawn.
void BRWHistoryDetailViewController::setUpGraphViews()
{
    // The column width and the horizontal inset are the chart's own; the pies are rebuilt at
    // every computation.
    for (int chart = Fermentables; chart <= Yeasts; ++chart)
        if (QWidget *view = pieView(static_cast<Chart>(chart)))
            m_charts->showSlices(view, {});
}

// The array is indexed by the Chart value, so its order has to follow Fermentables, Hops, Yeasts.
// Null means that there is nothing to draw on, and callers test for it.
QWidget *BRWHistoryDetailViewController::pieView(Chart chart) const
{
    const QPointer<QWidget> views[] = { fermentablesGraphView, hopsGraphView, yeastsGraphView };
    return m_charts ? views[chart].data() : nullptr;
}

// The reference points into m_data, so it must not be kept across a new computation, which
// replaces the lists.
const QList<BRWHistoryData::Usage> &BRWHistoryDetailViewController::records(Chart chart) const
{
    switch (chart) {
    case Fermentables:
        return m_data.fermentablesUsed();
    case Hops:
        return m_data.hopsUsed();
    default:
        return m_data.yeastsUsed();
    }
}

// Without the box the page counts as showing volumes, the same as the box's first entry.
bool BRWHistoryDetailViewController::viewingVolume() const
{
    return !overviewViewByPopUpButton || overviewViewByPopUpButton->currentIndex() == 0;
}

// Fetches the batches of the chosen period, computes all figures again and refreshes texts, pies
// and graph in turn. The popover goes first because it shows a month of the old figures.
void BRWHistoryDetailViewController::periodChanged()
{
    removePopover();
    // Taken once, so that the period's start and the end of the last month refer to the same
    // moment.
    const QDateTime now = QDateTime::currentDateTime();
    const int period = periodPopUpButton ? periodPopUpButton->currentIndex() : 0;
    QDateTime start;
    switch (period) {
    case 0:
        // Counts back from this very moment and keeps the time of day. A day that the target month
        // lacks becomes its last one: three months before 31 May is 28 or 29 February.
        start = now.addMonths(-3);
        break;
    case 1:
        start = now.addMonths(-6);
        break;
    case 2:
        start = now.addYears(-1);
        break;
    case 3:
        start = now.addYears(-2);
        break;
    case 4:
        // The calendar year so far, from midnight on 1 January, so in January this period is
        // shorter than a month.
        start = QDateTime(QDate(now.date().year(), 1, 1), QTime(0, 0));
        break;
    default:
        break;
    }
    const bool allBatches = period == 5;
    // For all batches start is still unset, so the fetch gets the earliest date instead, and
    // compute finds the real start from the oldest batch.
    const Value batches = m_source(allBatches ? earliestDate() : Value::fromDateTime(start));
    m_data.compute(batches, start, now, allBatches);

    // The line is blanked for all batches, since no start was chosen that it could name.
    if (allBatches)
        setText(periodSummaryTextField, QString());
    else
        setText(periodSummaryTextField,
            localized("from %@ until now")
                .replace(QLatin1String("%@"),
                    BRWDateValueTransformer::convertForDisplay(Value::fromDateTime(start))));
    setText(overviewBatchesBrewedTextField, QString::number(m_data.batchCount()));
    setText(fermentableSummaryTextField, m_data.fermentableSummary());
    setText(hopSummaryTextField, m_data.hopSummary());
    setText(yeastSummaryTextField, m_data.yeastSummary());
    setText(overviewAmountBrewedTextField, m_data.amountBrewed());
    setText(overviewAverageBatchSizeTextField, m_data.averageBatchSize());

    for (int chart = Fermentables; chart <= Yeasts; ++chart) {
        // Without a pie the first record's details are shown all the same.
        if (QWidget *view = pieView(static_cast<Chart>(chart))) {
            const QList<BRWHistoryData::Usage> &list = records(static_cast<Chart>(chart));
            // Slices are added in the order of the records, so the index a click reports is also
            // the index of the record that selectSlice looks up.
            QList<Charts::Slice> slices;
            for (qsizetype i = 0; i < list.size(); ++i)
                slices.append({ list.at(i).record[Key::Ingredient].toString(),
                    list.at(i).record[Key::Amount].doubleValue(), SliceColours[i % 7] });
            m_charts->showSlices(view, slices);
        }
        // Goes back to the first record, since an index chosen earlier may stand for another
        // ingredient in the new list, or for none.
        selectSlice(static_cast<Chart>(chart), -1);
    }
    // Comes after the computation because both the axis and the columns are read from the new
    // data.
    resetOverViewGraphView();
}

// Shows one record's details beside its pie and pulls out the matching slice. It serves clicks as
// well as the reset after a computation, which passes -1.
void BRWHistoryDetailViewController::selectSlice(Chart chart, qint64 index)
{
    // A negative index stands for no choice and becomes the first record. If the list is empty,
    // recordAt answers with the empty record and the labels show a blank name and zeros.
    if (index < 0)
        index = 0;
    const Value record = BRWHistoryData::recordAt(records(chart), index);
    // Both figures are stored as text and are read as numbers for the average: 9000 g over a count
    // of 3 shows 3000 g per batch.
    const double amount = record[Key::Amount].doubleValue();
    const double count = record[BRWHistoryData::CountKey].doubleValue();
    // The empty record has no batches: its average is shown as nothing used rather than 0 / 0.
    const double average = count > 0 ? amount / count : 0;
    switch (chart) {
    case Fermentables:
        setText(fermentableNameTextField, record[Key::Ingredient].toString());
        setText(fermentableBatchesTextField, record[BRWHistoryData::CountKey].toString());
        setText(fermentablePercentageTextField,
            BRWPercentValueTransformer::convertForDisplay(record[BRWHistoryData::PercentageOfTotalKey]));
        setText(fermentableTotalAmountTextField, BRWWeightValueTransformer::convertForDisplay(Value(amount)));
        setText(fermentableAverageTextField, BRWWeightValueTransformer::convertForDisplay(Value(average)));
        break;
    case Hops:
        setText(hopNameTextField, record[Key::Ingredient].toString());
        setText(hopBatchesTextField, record[BRWHistoryData::CountKey].toString());
        setText(hopPercentageTextField,
            BRWPercentValueTransformer::convertForDisplay(record[BRWHistoryData::PercentageOfTotalKey]));
        setText(hopTotalAmountTextField, BRWHopWeightValueTransformer::convertForDisplay(Value(amount)));
        setText(hopAverageTextField, BRWHopWeightValueTransformer::convertForDisplay(Value(average)));
        break;
    case Yeasts:
        setText(yeastNameTextField, record[Key::Ingredient].toString());
        setText(yeastTimesUsedTextField, record[BRWHistoryData::CountKey].toString());
        setText(yeastPercentageTextField,
            BRWPercentValueTransformer::convertForDisplay(record[BRWHistoryData::PercentageOfTotalKey]));
        break;
    }
    m_clickedSlice[chart] = index;
    if (QWidget *view = pieView(chart))
        m_charts->explodeSlice(view, static_cast<int>(index));
}

// The choice affects only the axis and the columns, so they are redrawn from the figures at hand
// without fetching or computing again.
void BRWHistoryDetailViewController::viewByChanged()
{
    resetOverViewGraphView();
}

// Gives the column chart its values, labels and axis. The figures are held in millilitres and
// converted here, so columns and axis maximum have to pass through the same conversion to match in
// height.
void BRWHistoryDetailViewController::resetOverViewGraphView()
{
    const bool byVolume = viewingVolume();
    m_axis = m_data.axisScale(byVolume, UserDefaults::standard().integer(BRWRecordKeys::UnitsDefault));
    if (!overviewGraphView || !m_charts)
        return;
    const long long units = UserDefaults::standard().integer(BRWRecordKeys::UnitsDefault);
    // Columns are drawn in the axis's unit; the axis's ticks step by 10 units (or one batch).
    const auto inUnit = [byVolume, units](double millilitres) {
        if (!byVolume)
            return millilitres;
        // The cases mirror those of axisScale, including the default that stays in millilitres; if
        // they differed, the columns would not fit the axis title and ticks.
        switch (units) {
        case 0:
            return BRWUnitConverter::convertMillilitresToUSGallons(millilitres);
        case 1:
            return BRWUnitConverter::convertMillilitresToImperialGallons(millilitres);
        case 2:
            return BRWUnitConverter::convertMillilitresToLitres(millilitres);
        default:
            return millilitres;
        }
    };
    const Value monthly = m_data.monthlyData();
    Charts::Columns columns;
    columns.colour = Qt::blue;
    for (int i = 0; i < monthly.size(); ++i)
        columns.values.append(inUnit(m_data.monthValue(i, byVolume)));
    // Only some months are labelled, at their columns, so that every label has room to be read
    // over long periods.
    columns.labels = BRWHistoryData::monthAxisLabels(monthly);
    columns.verticalTitle = m_axis.label;
    // The maximum was rounded in the user's unit and stored in millilitres, so this brings back
    // the round number, for example 30 gallons. It is kept because showMonth needs it to place the
    // popover.
    m_yAxisMaximum = inUnit(m_axis.maxValueForYAxis);
    // From 0 to the maximum, with at least two ticks so that both ends of the axis are marked.
    columns.vertical
        = { 0, m_yAxisMaximum, static_cast<int>(std::max<qint64>(2, m_axis.numberOfTicksOnYAxis)) };
    m_charts->showColumns(overviewGraphView, columns);
}

// Opens a popover with the month's dates, volume and batch count. The height is in millilitres or
// batches, as monthValue gives it, and decides only where the popover points.
void BRWHistoryDetailViewController::showMonth(int month, double height)
{
    const Value monthly = m_data.monthlyData();
    // A click outside the months is ignored.
    if (month < 0 || month >= monthly.size())
        return;
    const bool byVolume = viewingVolume();
    const double value = m_data.monthValue(month, byVolume);
    // Above the column the popover points at the column's top; never below 0.
    double y = height > value ? value : height;
    // Together with the line before, this keeps the point within the column: a height of 5 over a
    // column of 3 points at 3, and a negative height points at the base.
    y = std::max(0.0, y);

    // At most one popover is kept, so the one of a month clicked earlier goes before the new one
    // is made.
    removePopover();
    auto *popover = new BRWHistoryPopoverViewController(windowController(), this);
    // As a Qt popup window it closes when the user clicks outside it. The object stays in
    // m_popover until removePopover disposes of it.
    popover->setWindowFlags(Qt::Popup);
    addChildViewController(popover);
    const Value record = monthly[month];
    popover->setDateRange(BRWDateValueTransformer::convertForDisplay(record[BRWHistoryData::StartKey])
        + QLatin1Char('-') + BRWDateValueTransformer::convertForDisplay(record[BRWHistoryData::EndKey]));
    popover->setVolume(BRWHistoryData::volumeText(record[BRWHistoryData::VolumeKey]));
    popover->setBatches(record[BRWHistoryData::CountKey].toString());
    popover->awakeFromNib();
    m_popover = popover;
    if (overviewGraphView && m_charts) {
        // Volumes are rescaled from millilitres to the chart's unit by their part of the maximum:
        // 15000 ml on an axis of 30000 ml shown as 30 litres gives 15. Counts are already in the
        // chart's unit.
        const double shown
            = byVolume && m_axis.maxValueForYAxis > 0 ? y / m_axis.maxValueForYAxis * m_yAxisMaximum : y;
        const QPoint atColumn = m_charts->columnPoint(overviewGraphView, month, shown);
        // On a page that is not visible the popover is prepared and remembered but not shown.
        if (isVisible())
            PopoverPlacement::showAt(
                popover, overviewGraphView, PopoverPlacement::Side::Above, QRect(atColumn, QSize(1, 1)));
        return;
    }
    // Without a chart there is no column to point at, so the popover opens with no anchor.
    if (isVisible())
        popover->show();
}

// Does nothing when no popover is held, so callers need not check first.
void BRWHistoryDetailViewController::removePopover()
{
    if (!m_popover)
        return;
    BRWHistoryPopoverViewController *popover = m_popover;
    // Cleared before the popover is hidden, so that a call arriving while it closes finds nothing
    // left to remove.
    m_popover = nullptr;
    popover->hide();
    removeChildViewController(popover);
    // Deleted from the event loop and not at once, since the popover may still be handling the
    // event that led here.
    popover->deleteLater();
}
