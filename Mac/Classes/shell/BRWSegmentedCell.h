// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QMenu;
class QToolButton;

// A row of segments, each a button that springs back once pressed (the recipe browser's add and
// delete buttons), so none stays selected and a screen reader hears buttons. The first segment
// may carry a menu: choosing it opens the menu and sends no action of its own (the add button);
// every other choice sends activated() with the segment's tag.
class BRWSegmentedCell : public QWidget
{
    Q_OBJECT
public:
    explicit BRWSegmentedCell(QWidget *parent = nullptr);

    // Adds a segment; returns its index. The description is its tool tip and accessible name,
    // for a label that is only a sign.
    int addSegment(const QString &label, int tag, const QString &description = QString());
    void setMenu(int segment, QMenu *menu);
    int segmentCount() const;
    QToolButton *segment(int index) const;

    // Performs the cell's action for the segment.
    void choose(int segment);
    // The action rule: no action when the selected segment's tag is 0 and segment 0 has a menu.
    bool sendsAction(int segment) const;

signals:
    void activated(int tag);

private:
    QButtonGroup *m_group = nullptr;
    QList<QToolButton *> m_segments;
    QList<int> m_tags;
};
