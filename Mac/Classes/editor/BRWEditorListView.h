// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

// The editor's single-column list: a vertically scrolling column whose rows are the cells' own
// views, each as tall as it needs.
class BRWEditorListView : public QScrollArea
{
    Q_OBJECT
public:
    explicit BRWEditorListView(QWidget *parent = nullptr);

    // Takes the rows in order; rows no longer listed are taken out of the column (not deleted).
    void setRowViews(const QList<QWidget *> &rows);
    int numberOfRows() const { return int(m_rows.size()); }
    QWidget *rowView(int row) const;
    void scrollToTop();
    // Brings the row's top to the top of the visible area, sliding there when animated.
    void scrollRowToVisible(int row, bool animate);

private:
    QWidget *m_column = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QPointer<QWidget>> m_rows;
};
