// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDetailViewController.h"
#include "tools/BRWHistoryData.h"
#include "tools/BRWHistoryPopoverViewController.h"

#include <QLabel>
#include <QPointer>

#include <functional>

class Charts;
class QComboBox;

// The brewing history page: the batches brewed in a chosen period, month by month in a column
// graph (by volume or by number of batches) and in total, and the fermentables, hops and yeasts
// they used, each in a pie chart with a detail line for the selected slice. A click on a month's
// column opens a small popover with that month's figures. Everything is computed again when the
// period changes or the stored data is reloaded.
class BRWHistoryDetailViewController : public BRWDetailViewController
{
    Q_OBJECT
public:
    // Answers the batches brewed after a date, newest first.
    using BatchSource = std::function<Value(const Value &date)>;
    enum Chart { Fermentables = 0, Hops = 1, Yeasts = 2 };

    // The default source is the recipe library.
    explicit BRWHistoryDetailViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr, BatchSource source = BatchSource());
    ~BRWHistoryDetailViewController() override;

    void awakeFromNib();
    void reload();
    void periodChanged();
    void viewByChanged();
    void setUpGraphViews();
    void resetOverViewGraphView();
    void removePopover();
    // A click on a pie chart's slice; a negative index is the selection after each computation
    // (the first slice), an index past the slices shows the empty record.
    void selectSlice(Chart chart, qint64 index);
    // A click on a month's column at a height (in the axis's values).
    void showMonth(int month, double height);

    const BRWHistoryData &data() const { return m_data; }
    qint64 clickedSlice(Chart chart) const { return m_clickedSlice[chart]; }
    const BRWHistoryData::AxisScale &axisScale() const { return m_axis; }
    BRWHistoryPopoverViewController *popover() const { return m_popover; }

    QPointer<QComboBox> periodPopUpButton, overviewViewByPopUpButton;
    QPointer<QLabel> periodSummaryTextField, overviewBatchesBrewedTextField, overviewAmountBrewedTextField,
        overviewAverageBatchSizeTextField;
    QPointer<QLabel> fermentableSummaryTextField, fermentableNameTextField, fermentableTotalAmountTextField,
        fermentablePercentageTextField, fermentableBatchesTextField, fermentableAverageTextField;
    QPointer<QLabel> hopSummaryTextField, hopNameTextField, hopTotalAmountTextField, hopPercentageTextField,
        hopBatchesTextField, hopAverageTextField;
    QPointer<QLabel> yeastSummaryTextField, yeastNameTextField, yeastTimesUsedTextField,
        yeastPercentageTextField;
    // Charts of the charts module (empty widgets without it).
    QPointer<QWidget> overviewGraphView;
    QPointer<QWidget> fermentablesGraphView, hopsGraphView, yeastsGraphView;

private:
    void buildLayout();
    QWidget *buildPieTab(Chart chart);
    const QList<BRWHistoryData::Usage> &records(Chart chart) const;
    QWidget *pieView(Chart chart) const;
    bool viewingVolume() const;

    BatchSource m_source;
    BRWHistoryData m_data;
    BRWHistoryData::AxisScale m_axis;
    qint64 m_clickedSlice[3] = { 0, 0, 0 };
    QPointer<BRWHistoryPopoverViewController> m_popover;
    // The module that made the charts; null without one.
    Charts *m_charts = nullptr;
    // The top of the overview's vertical axis, in the unit its columns are drawn in.
    double m_yAxisMaximum = 0;
};
