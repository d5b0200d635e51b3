// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QToolButton;
class QTreeWidget;

// What the orders page asks of the object that groups its orders, so that another grouping could
// take the supplier grouping's place. Rows count every group row followed by its order rows.
class BRWOrdersInfoSource
{
public:
    static constexpr long long NotFound = 0x7fffffffffffffffLL;
    virtual ~BRWOrdersInfoSource() = default;
    virtual void prepare() = 0;
    virtual bool canMakeInitialSelection() const = 0;
    virtual long long rowForObjectWithUUID(const QString &uuid) const = 0;
    virtual void deleteSelectedItem() = 0;
    virtual QTreeWidget *outlineView() const = 0;
    virtual void setOutlineView(QTreeWidget *outline) = 0;
    virtual QToolButton *segmentedControl() const = 0;
    virtual void setSegmentedControl(QToolButton *deleteSegment) = 0;
};
