// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWOrdersMasterInfoSourceSuppliers.h"

#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/DeleteConfirmation.h"
#include "platform/NameOrder.h"
#include "platform/NotificationCenter.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QStringList>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace Key = BRWRecordKeys;

namespace
{
// A supplier group of the list (never stored) holds its orders under this key.
const QString kOrders = QStringLiteral("Orders");
} // namespace

// Turns the stored orders into a two-level list of supplier groups and shows it in a tree.
// prepare() builds the list in m_displayInfo, reloadOutline() makes the tree items from it, and a
// selection in the tree is translated through a row number back to the order whose UUID is posted
// as "ItemSelected". Rows count group headers and orders together from 0, and the walk over the
// data and the walk over the tree must agree on them. So prepare() has to be followed by
// reloadOutline() before rows are used again, and then by a new selection, since reloading leaves
// none.
BRWOrdersMasterInfoSourceSuppliers::BRWOrdersMasterInfoSourceSuppliers() = default;

// Rebuilds m_displayInfo in three passes: existing suppliers, orders whose supplier UUID is no
// longer known, and orders lacking a supplier UUID or name. No group is added without an order,
// and other methods rely on that: row 1 is an order whenever the list is not empty.
void BRWOrdersMasterInfoSourceSuppliers::prepare()
{
    m_displayInfo = Value::array();
    // Pending orders have a null delivery date. With m_deliveredOrders false, a null date gives
    // true != false and the order is kept, while a set date gives false != false and it is
    // dropped; with true the outcomes swap.
    const auto shownOf = [this](const Value &orders, const std::function<bool(const Value &)> &belongs) {
        Value shown = Value::array();
        for (int i = 0; i < orders.size(); ++i)
            if (orders[i][Key::DeliveryDate].isNull() != m_deliveredOrders && belongs(orders[i]))
                shown.append(orders[i]);
        return shown;
    };
    QStringList known;
    for (const BRWSummary &supplier : BRWSuppliers::sharedInstance().summariesForAllSuppliers()) {
        known.append(supplier.uuid());
        const Value shown = shownOf(BRWOrders::sharedInstance().allOrdersForSupplierWithUUID(supplier.uuid()),
            [](const Value &) { return true; });
        if (!shown.isEmpty())
            m_displayInfo.append(Value::dictionary(
                { { Key::UUID, supplier.uuid() }, { Key::Name, supplier.name() }, { kOrders, shown } }));
    }
    // Orders whose supplier was deleted stay listed, under the name they keep of it, among the
    // suppliers in name order; orders with no supplier at all come last.
    const Value orphans = shownOf(BRWOrders::sharedInstance().allOrders(),
        [&known](const Value &order) { return !known.contains(order[Key::SupplierUUID].toString()); });
    std::vector<Value> removed;
    Value unnamed = Value::array();
    for (const Value &order : orphans.items()) {
        const QString supplier = order[Key::SupplierName].toString();
        if (supplier.isEmpty() || order[Key::SupplierUUID].toString().isEmpty()) {
            unnamed.append(order);
            continue;
        }
        const QString title = Localized_String(QStringLiteral("%1 (deleted)")).arg(supplier);
        // Both the UUID and the title must match, so two deleted suppliers of the same name stay
        // apart, and orders that kept different names for one supplier get a group for each name.
        auto group = std::find_if(removed.begin(), removed.end(), [&](const Value &g) {
            return g[Key::SupplierUUID] == order[Key::SupplierUUID] && g[Key::Name].toString() == title;
        });
        if (group == removed.end())
            group = removed.insert(removed.end(),
                Value::dictionary({ { Key::UUID, Value() }, { Key::SupplierUUID, order[Key::SupplierUUID] },
                    { Key::Name, title }, { kOrders, Value::array() } }));
        Value orders = (*group)[kOrders];
        orders.append(order);
        group->set(kOrders, orders);
    }
    if (!removed.empty()) {
        std::vector<Value> groups(m_displayInfo.items().begin(), m_displayInfo.items().end());
        groups.insert(groups.end(), removed.begin(), removed.end());
        NameOrder::sort(groups.begin(), groups.end(), [](const Value &g) { return g[Key::Name].toString(); });
        m_displayInfo = Value::array();
        for (const Value &g : groups)
            m_displayInfo.append(g);
    }
    if (!unnamed.isEmpty())
        m_displayInfo.append(Value::dictionary({ { Key::UUID, Value() },
            { Key::Name, Localized_String(QStringLiteral("No Supplier")) }, { kOrders, unnamed } }));
    // With no rows there can be no selection to report, so the null UUID is posted from here.
    if (m_displayInfo.isEmpty())
        NotificationCenter::defaultCenter().post(
            QStringLiteral("ItemSelected"), this, Value::dictionary({ { Key::UUID, Value() } }));
}

// Drops the old tree's connections first, so that a source being replaced no longer reacts to the
// selection. Passing null only detaches.
void BRWOrdersMasterInfoSourceSuppliers::setOutlineView(QTreeWidget *outline)
{
    if (m_outlineView)
        m_outlineView->disconnect(this);
    m_outlineView = outline;
    if (outline)
        connect(
            outline, &QTreeWidget::itemSelectionChanged, this, [this] { outlineViewSelectionDidChange(); });
}

long long BRWOrdersMasterInfoSourceSuppliers::rowCount() const
{
    long long rows = 0;
    for (int g = 0; g < m_displayInfo.size(); ++g)
        rows += 1 + m_displayInfo[g][kOrders].size();
    return rows;
}

// Walks the groups with "at" as the row of the current header. With groups of 2 and 3 orders, row
// 2 gives 2 - 0 - 1 = 1, the second order of the first group; "at" then becomes 3, the row of the
// second header. The row must not be negative; one past the end gives a default Value.
Value BRWOrdersMasterInfoSourceSuppliers::itemAtRow(long long row) const
{
    long long at = 0;
    for (int g = 0; g < m_displayInfo.size(); ++g) {
        const Value group = m_displayInfo[g];
        if (row == at)
            return group;
        const int orders = group[kOrders].size();
        if (row <= at + orders)
            return group[kOrders][int(row - at - 1)];
        at += 1 + orders;
    }
    return Value();
}

// The same walk as itemAtRow(), but over the tree items, so both name the same entry only while
// the tree was filled from the present m_displayInfo.
QTreeWidgetItem *BRWOrdersMasterInfoSourceSuppliers::treeItemAtRow(long long row) const
{
    if (!m_outlineView)
        return nullptr;
    long long at = 0;
    for (int g = 0; g < m_outlineView->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_outlineView->topLevelItem(g);
        if (row == at)
            return group;
        if (row <= at + group->childCount())
            return group->child(int(row - at - 1));
        at += 1 + group->childCount();
    }
    return nullptr;
}

long long BRWOrdersMasterInfoSourceSuppliers::selectedRow() const
{
    if (!m_outlineView || m_outlineView->selectedItems().isEmpty())
        return -1;
    const QTreeWidgetItem *selected = m_outlineView->selectedItems().first();
    for (long long row = 0; row < rowCount(); ++row)
        if (treeItemAtRow(row) == selected)
            return row;
    return -1;
}

void BRWOrdersMasterInfoSourceSuppliers::selectRow(long long row)
{
    QTreeWidgetItem *entry = treeItemAtRow(row);
    if (!entry)
        return;
    // A group row cannot be selected; the selection then stays empty.
    m_outlineView->setCurrentItem(entry, 0, QItemSelectionModel::ClearAndSelect);
    m_outlineView->scrollToItem(entry);
}

void BRWOrdersMasterInfoSourceSuppliers::reloadOutline()
{
    if (!m_outlineView)
        return;
    // Clearing and refilling must not reach outlineViewSelectionDidChange(), which could select an
    // order and post it while the tree is half built.
    const QSignalBlocker blocker(m_outlineView);
    m_outlineView->clear();
    for (int g = 0; g < m_displayInfo.size(); ++g) {
        const Value group = m_displayInfo[g];
        auto *header = new QTreeWidgetItem(m_outlineView);
        header->setFlags(Qt::ItemIsEnabled); // not selectable
        auto *title = new QLabel(group[Key::Name].toString().toUpper());
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("font-weight: bold; color: grey;"));
        header->setSizeHint(0, QSize(0, BRWIngredientTVRowView::rowHeight(22, title)));
        m_outlineView->setItemWidget(header, 0, title);
        const Value orders = group[kOrders];
        for (int i = 0; i < orders.size(); ++i) {
            const Value order = orders[i];
            // Children follow the order of the group's list, which lets a row number stand for the
            // same order in the tree and in the data.
            auto *child = new QTreeWidgetItem(header);
            auto *view = new BRWIngredientTVRowView;
            const QString name = order[Key::Name].toString();
            view->textField()->setText(
                name.isEmpty() ? Localized_String(QStringLiteral("No name set")) : name);
            view->textField()->setStyleSheet(
                name.isEmpty() ? QStringLiteral("color: lightgrey;") : QString());
            QString subtitle = QStringLiteral("%1 %2").arg(Localized_String(QStringLiteral("Ordered:")),
                BRWDateValueTransformer::convertForDisplay(order[Key::OrderDate]));
            if (!order[Key::DeliveryDate].isNull())
                subtitle += QStringLiteral(", %1 %2").arg(Localized_String(QStringLiteral("Delivered:")),
                    BRWDateValueTransformer::convertForDisplay(order[Key::DeliveryDate]));
            view->subtitle()->setText(subtitle);
            child->setSizeHint(0, QSize(0, BRWIngredientTVRowView::rowHeight(34, view)));
            m_outlineView->setItemWidget(child, 0, view);
        }
    }
    m_outlineView->expandAll();
}

// Also runs when the selection is lost: it then selects row 1, the first order, and that change
// calls this method again, which posts the order. Headers are not selectable, so a selected row is
// an order.
void BRWOrdersMasterInfoSourceSuppliers::outlineViewSelectionDidChange()
{
    const long long row = selectedRow();
    if (m_segmentedControl)
        m_segmentedControl->setEnabled(row >= 0);
    if (row < 0) {
        if (!m_displayInfo.isEmpty())
            selectRow(1);
        return;
    }
    const Value uuid = itemAtRow(row)[Key::UUID];
    if (uuid.isString())
        NotificationCenter::defaultCenter().post(
            QStringLiteral("ItemSelected"), this, Value::dictionary({ { Key::UUID, uuid } }));
}

// Searches only what prepare() kept, so a pending order is not found while delivered ones are
// shown. The UUID of a listed supplier gives the row of its header.
long long BRWOrdersMasterInfoSourceSuppliers::rowForObjectWithUUID(const QString &uuid) const
{
    long long row = 0;
    for (int g = 0; g < m_displayInfo.size(); ++g) {
        const Value group = m_displayInfo[g];
        if (group[Key::UUID].toString() == uuid)
            return row;
        const Value orders = group[kOrders];
        for (int i = 0; i < orders.size(); ++i)
            if (orders[i][Key::UUID].toString() == uuid)
                return row + 1 + i;
        row += 1 + orders.size();
    }
    return NotFound;
}

void BRWOrdersMasterInfoSourceSuppliers::deleteSelectedItem()
{
    const long long row = selectedRow();
    if (row < 0)
        return;
    if (!DeleteConfirmation::confirm(Localized_String(QStringLiteral("Delete Items")),
            Localized_String(QStringLiteral("Are you sure you want to delete the selected items?"))))
        return;
    BRWOrders::sharedInstance().removeOrderWithUUID(itemAtRow(row)[Key::UUID].toString());
    // The row is asked for anew, as the one above was taken before the removal.
    if (m_segmentedControl)
        m_segmentedControl->setEnabled(selectedRow() >= 0);
}
