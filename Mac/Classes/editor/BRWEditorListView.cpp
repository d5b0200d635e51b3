// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWEditorListView.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

BRWEditorListView::BRWEditorListView(QWidget *parent)
    : QScrollArea(parent)
{
    // Lets the column follow the width of the visible area; with the horizontal bar off, anything
    // wider could not be reached.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    m_column = new QWidget;
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(0);
    // The stretch stays the last item and takes up spare height, so that a few short rows sit at
    // the top. Rows are inserted by index in front of it.
    m_layout->addStretch(1);
    setWidget(m_column);
}

void BRWEditorListView::setRowViews(const QList<QWidget *> &rows)
{
    for (const QPointer<QWidget> &old : m_rows)
        if (old && !rows.contains(old.data())) {
            m_layout->removeWidget(old);
            old->hide();
            // Without a parent the row no longer dies with this list; whoever handed it in has to
            // keep or delete it.
            old->setParent(nullptr);
        }
    m_rows.clear();
    for (int i = 0; i < rows.size(); ++i) {
        QWidget *row = rows[i];
        // A row that stays is taken out first so that index i is right: going from A, B to B, A
        // puts B at 0, then A at 1, with the stretch still last.
        m_layout->removeWidget(row);
        m_layout->insertWidget(i, row);
        row->show();
        m_rows.append(row);
    }
}

// Null for a row out of range and also for a row whose widget was deleted meanwhile, which the
// QPointer notices.
QWidget *BRWEditorListView::rowView(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].data() : nullptr;
}

void BRWEditorListView::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

void BRWEditorListView::scrollRowToVisible(int row, bool animate)
{
    QWidget *view = rowView(row);
    if (!view)
        return;
    // Positions of newly set rows are worked out late; without this, y() could still be the old
    // one.
    m_column->layout()->activate();
    // A row near the end cannot reach the top: at y 900 with a maximum of 600, the list scrolls to
    // 600.
    const int target = qMin(view->y(), verticalScrollBar()->maximum());
    if (!animate) {
        verticalScrollBar()->setValue(target);
        return;
    }
    auto *slide = new QPropertyAnimation(verticalScrollBar(), "value", this);
    slide->setDuration(250);
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
