// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/PieChart.h"

#include <QChart>
#include <QPieSeries>
#include <QPieSlice>

// Keeps one pie series for the life of the view and refills it at each showing. A click is
// reported as the slice's position in that series, the same index that explodeSlice() takes.
PieChart::PieChart(QWidget *parent, Charts::Clicked clicked)
    : QChartView(parent)
    , m_series(new QPieSeries)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->addSeries(m_series);
    chart()->legend()->hide();
    connect(m_series, &QPieSeries::clicked, this, [this, clicked = std::move(clicked)](QPieSlice *slice) {
        if (clicked)
            clicked(static_cast<int>(m_series->slices().indexOf(slice)));
    });
}

void PieChart::showSlices(const QList<Charts::Slice> &slices)
{
    // Clearing deletes the slices, so none is drawn out after a refill.
    m_series->clear();
    for (const Charts::Slice &slice : slices)
        m_series->append(slice.label, slice.value)->setBrush(slice.colour);
}

void PieChart::explodeSlice(int index)
{
    const QList<QPieSlice *> slices = m_series->slices();
    for (qsizetype i = 0; i < slices.size(); ++i) {
        // An index that matches no slice, such as -1, draws them all back in.
        slices[i]->setExploded(i == index);
        slices[i]->setExplodeDistanceFactor(0.08);
    }
}
