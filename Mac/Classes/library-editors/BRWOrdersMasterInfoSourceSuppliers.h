// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWOrdersInfoSource.h"
#include "platform/Value.h"

#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>

class QTreeWidgetItem;

// The orders grouped under their suppliers (in supplier name order), pending or delivered, never
// both. The orders of a deleted supplier are grouped under the name they keep of it, and orders
// with no supplier under "No Supplier", last. It fills the outline (groups cannot be selected;
// the outline is always expanded) and posts "ItemSelected" for the selected order, or the null
// form when there is nothing to show.
class BRWOrdersMasterInfoSourceSuppliers : public QObject, public BRWOrdersInfoSource
{
    Q_OBJECT
public:
    BRWOrdersMasterInfoSourceSuppliers();

    bool deliveredOrders() const { return m_deliveredOrders; }
    void setDeliveredOrders(bool delivered) { m_deliveredOrders = delivered; }
    // Groups: {"UUID": supplier, "Name": supplier name, "Orders": [order, ...]}; a deleted
    // supplier's group has a null "UUID" and its "SupplierUUID".
    Value displayInfo() const { return m_displayInfo; }

    void prepare() override;
    bool canMakeInitialSelection() const override { return m_displayInfo.size() > 0; }
    long long rowForObjectWithUUID(const QString &uuid) const override;
    void deleteSelectedItem() override;
    QTreeWidget *outlineView() const override { return m_outlineView; }
    void setOutlineView(QTreeWidget *outline) override;
    QToolButton *segmentedControl() const override { return m_segmentedControl; }
    void setSegmentedControl(QToolButton *deleteSegment) override { m_segmentedControl = deleteSegment; }

    // Fills the outline from displayInfo, fully expanded, without selection callbacks.
    void reloadOutline();
    void outlineViewSelectionDidChange();
    // The outline row of the selected order, -1 with none.
    long long selectedRow() const;
    void selectRow(long long row);
    long long rowCount() const;
    Value itemAtRow(long long row) const;

private:
    QTreeWidgetItem *treeItemAtRow(long long row) const;

    Value m_displayInfo = Value::array();
    bool m_deliveredOrders = false;
    QPointer<QTreeWidget> m_outlineView;
    QPointer<QToolButton> m_segmentedControl;
};
