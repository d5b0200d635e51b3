// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWSegmentedCell.h"

#include "kit/WindowAdditions.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

BRWSegmentedCell::BRWSegmentedCell(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    connect(m_group, &QButtonGroup::idClicked, this, &BRWSegmentedCell::choose);
}

int BRWSegmentedCell::addSegment(const QString &label, int tag, const QString &description)
{
    auto *button = new QToolButton(this);
    button->setText(label);
    if (!description.isEmpty())
        WindowAdditions::describe(button, description);
    button->setAutoRaise(false);
    const int index = int(m_segments.size());
    m_group->addButton(button, index);
    m_segments.append(button);
    m_tags.append(tag);
    layout()->addWidget(button);
    return index;
}

void BRWSegmentedCell::setMenu(int segment, QMenu *menu)
{
    if (QToolButton *button = m_segments.value(segment))
        button->setMenu(menu);
}

int BRWSegmentedCell::segmentCount() const
{
    return int(m_segments.size());
}

QToolButton *BRWSegmentedCell::segment(int index) const
{
    return m_segments.value(index);
}

bool BRWSegmentedCell::sendsAction(int segment) const
{
    const bool firstHasMenu = !m_segments.isEmpty() && m_segments.first()->menu();
    return !(m_tags.value(segment, -1) == 0 && firstHasMenu);
}

void BRWSegmentedCell::choose(int segment)
{
    QToolButton *button = m_segments.value(segment);
    if (!button)
        return;
    if (sendsAction(segment)) {
        emit activated(m_tags.at(segment));
    } else if (segment == 0) {
        button->showMenu();
    }
}
