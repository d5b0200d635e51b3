// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWOrdersMasterViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "kit/BRWNotificationNames.h"
#include "kit/WindowAdditions.h"
#include "library-editors/BRWInsetViewController.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Key = BRWRecordKeys;

// Builds the order list page and keeps it in step with the store. The constructor makes the
// widgets and registers the observers, but the menu and the info source come with the first show
// or an explicit loadViewIfNeeded(); until then refreshes and open requests return at once.
// Switching between pending and delivered orders installs a new info source on the same tree and
// delete button. After a change in the store the list is prepared and reloaded, and the selection
// is then restored by UUID, or by row when the order has gone.
BRWOrdersMasterViewController::BRWOrdersMasterViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
    m_orderTypeTextField = new QLabel(this);
    m_orderTypeTextField->setStyleSheet(QStringLiteral("font-weight: bold; color: grey; padding: 4px;"));
    m_outlineView = new QTreeWidget(this);
    // The header is hidden, but a screen reader still names the column by it.
    m_outlineView->setHeaderLabels({ Localized_String(QStringLiteral("Order")) });
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setAccessibleName(Localized_String(QStringLiteral("Orders")));
    m_outlineView->setRootIsDecorated(false);
    m_outlineView->setItemsExpandable(false);
    m_outlineView->setIndentation(0);
    m_outlineView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_addButton = new QToolButton(this);
    m_addButton->setText(QStringLiteral("+"));
    WindowAdditions::describe(m_addButton, Localized_String(QStringLiteral("Create Order and Show Orders")));
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_deleteButton = new QToolButton(this);
    m_deleteButton->setText(QStringLiteral("\u2212"));
    WindowAdditions::describe(m_deleteButton, Localized_String(QStringLiteral("Delete Order")));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 4);
    buttons->setSpacing(0);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_orderTypeTextField);
    layout->addWidget(m_outlineView, 1);
    layout->addLayout(buttons);
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { segmentedControlClicked(); });

    auto &center = NotificationCenter::defaultCenter();
    observeSaves();
    center.addObserver(this, CoreDataModelReloadNowNotification, nullptr, [this](const Notification &note) {
        // After an undo or redo the order it brought back or changed is selected.
        QString changed;
        // The changes come from the save observer, so it must have run before this notification.
        // Inserted orders are preferred to updated ones, and value(0) gives an empty string when
        // there are none, which leaves the remembered selection in charge.
        if (note.userInfo[ReloadFollowsSavedChangesKey].boolValue()) {
            const QString entity = QStringLiteral("BRWOrderEntity");
            changed = (BRWCoreDataModel::savedUUIDs(m_lastSavedChanges, SavedInsertedKey, entity)
                + BRWCoreDataModel::savedUUIDs(m_lastSavedChanges, SavedUpdatedKey, entity))
                          .value(0);
        }
        contentsChangedInAnotherView(changed);
    });
    center.addObserver(this, BRWNotificationNames::BRWOpenOrderNotification, nullptr,
        [this](const Notification &note) { openOrder(note.userInfo); });
}

// The tree is a child widget and outlives the info source, a member destroyed before the base
// class deletes its children. Detaching stops selection signals from reaching the source during
// teardown.
BRWOrdersMasterViewController::~BRWOrdersMasterViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_infoSource)
        m_infoSource->setOutlineView(nullptr);
}

void BRWOrdersMasterViewController::observeSaves()
{
    NotificationCenter::defaultCenter().addObserver(
        this, CoreDataModelDidSaveNotification, nullptr, [this](const Notification &note) {
            m_lastSavedChanges = note.userInfo;
            contentsChangedInAnotherView();
        });
}

QToolButton *BRWOrdersMasterViewController::segmentButton(int segment) const
{
    return segment == 0 ? m_addButton : segment == 1 ? m_deleteButton : nullptr;
}

void BRWOrdersMasterViewController::removeObservations()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    BRWViewController::removeObservations();
}

// Runs the set-up once, although showEvent() calls it on each show. The flag is set before
// awakeFromNib(), so a nested call returns at once.
void BRWOrdersMasterViewController::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    m_viewLoaded = true;
    awakeFromNib();
}

void BRWOrdersMasterViewController::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    BRWViewController::showEvent(event);
}

// updateCheckmarks() finds the two view entries by position, 1 and 2, so an action added before
// them would shift the check marks. The menu is filled before installInfoSource(), which sets
// those marks.
void BRWOrdersMasterViewController::awakeFromNib()
{
    m_menu = new QMenu(this);
    m_menu->addAction(Localized_String(QStringLiteral("Create Order")), this, [this] { createItem(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    m_menu
        ->addAction(
            Localized_String(QStringLiteral("Show Pending by Supplier")), this, [this] { showByItem(); })
        ->setCheckable(true);
    m_menu
        ->addAction(
            Localized_String(QStringLiteral("Show Delivered by Supplier")), this, [this] { showDelivered(); })
        ->setCheckable(true);
    m_addButton->setMenu(m_menu);
    installInfoSource(false);
}

// The old source lets go of the tree before the new one takes it. The delivered flag must be set
// before prepare(), which filters by it, and the tree before reloadOutline(), which does nothing
// without one. Row 1 is the first order, as row 0 is a group header.
void BRWOrdersMasterViewController::installInfoSource(bool delivered)
{
    if (m_infoSource)
        m_infoSource->setOutlineView(nullptr);
    m_infoSource = std::make_unique<BRWOrdersMasterInfoSourceSuppliers>();
    m_infoSource->setDeliveredOrders(delivered);
    updateCheckmarks();
    m_infoSource->prepare();
    m_infoSource->setOutlineView(m_outlineView);
    m_infoSource->setSegmentedControl(m_deleteButton);
    m_infoSource->reloadOutline();
    if (m_infoSource->canMakeInitialSelection())
        m_infoSource->selectRow(1);
    m_deleteButton->setEnabled(m_infoSource->selectedRow() >= 0);
}

// Triggering a checkable action toggles it, so choosing the view already shown would clear its
// mark if both marks were not set again here.
void BRWOrdersMasterViewController::updateCheckmarks()
{
    const bool delivered = m_infoSource && m_infoSource->deliveredOrders();
    if (m_menu && m_menu->actions().size() >= 3) {
        m_menu->actions()[1]->setChecked(!delivered);
        m_menu->actions()[2]->setChecked(delivered);
    }
    m_orderTypeTextField->setText(
        Localized_String(delivered ? QStringLiteral("DELIVERED ORDERS") : QStringLiteral("PENDING ORDERS")));
}

void BRWOrdersMasterViewController::showByItem()
{
    installInfoSource(false);
}

void BRWOrdersMasterViewController::showDelivered()
{
    installInfoSource(true);
}

void BRWOrdersMasterViewController::contentsChangedInAnotherView(const QString &preferred)
{
    if (!m_infoSource)
        return;
    // While an editor is committing as it closes, the refresh is put off to a later turn of the
    // event loop and tried again. The timer is bound to this object, so it lapses if the page is
    // destroyed first.
    if (BRWInsetViewController::isCommittingOnClose()) {
        QTimer::singleShot(0, this, [this, preferred] { contentsChangedInAnotherView(preferred); });
        return;
    }
    // The selection has to be read before prepare() replaces the data, while the tree and the rows
    // still agree.
    const long long oldRow = m_infoSource->selectedRow();
    const QString remembered
        = oldRow >= 0 ? m_infoSource->itemAtRow(oldRow)[Key::UUID].toString() : QString();
    m_infoSource->prepare();
    m_infoSource->reloadOutline();
    const long long rows = m_infoSource->rowCount();
    long long found = -1;
    // The preferred order is tried first, and the remembered one only if that is not in the list.
    // An empty UUID is skipped, so it matches no row.
    for (const QString &wanted : { preferred, remembered })
        for (long long row = 0; found < 0 && !wanted.isEmpty() && row < rows; ++row)
            if (m_infoSource->itemAtRow(row)[Key::UUID].toString() == wanted)
                found = row;
    // When neither is listed, the old row is reused within the new bounds: if the only group had 3
    // orders and the one at row 3 was removed, rows is 3 and min(3, 2) selects row 2, the order
    // before it. With no earlier selection, nothing is selected.
    if (found >= 0)
        m_infoSource->selectRow(found);
    else if (rows > 0 && oldRow >= 0)
        m_infoSource->selectRow(std::min(oldRow, rows - 1));
    m_deleteButton->setEnabled(m_infoSource->selectedRow() >= 0);
}

void BRWOrdersMasterViewController::createItem()
{
    if (!m_infoSource)
        return;
    const auto suppliers = BRWSuppliers::sharedInstance().summariesForAllSuppliers();
    if (suppliers.empty()) {
        explainMissingSupplier();
        return;
    }
    auto &center = NotificationCenter::defaultCenter();
    // The save observer is taken off while the order is created, as a save at that point would run
    // the general refresh, which goes back to the earlier selection. The list is rebuilt below
    // instead, with the new order selected if this view shows it.
    center.removeObserver(this, CoreDataModelDidSaveNotification);
    const Value order = BRWOrders::sharedInstance().createOrderForSupplierWithUUID(suppliers.front().uuid());
    observeSaves();
    m_infoSource->prepare();
    m_infoSource->reloadOutline();
    const long long row = m_infoSource->rowForObjectWithUUID(order[Key::UUID].toString());
    if (row != BRWOrdersInfoSource::NotFound)
        m_infoSource->selectRow(row);
    m_deleteButton->setEnabled(m_infoSource->selectedRow() >= 0);
}

void BRWOrdersMasterViewController::explainMissingSupplier()
{
    // An order is placed with a supplier, and a new library has none: say so, and offer the way.
    AlertService::Alert alert;
    alert.title = Localized_String(QStringLiteral("No Supplier"));
    alert.message = Localized_String(QStringLiteral(
        "An order is placed with a supplier, and there is none yet. Add your shop on the Suppliers page, "
        "then create the order."));
    alert.buttons
        = { Localized_String(QStringLiteral("Show Suppliers")), Localized_String(QStringLiteral("Cancel")) };
    alert.style = AlertService::Style::Informational;
    alert.cancelButton = 1;
    // 0 is the index of "Show Suppliers" in the button list above.
    if (AlertService::show(alert) == 0)
        NotificationCenter::defaultCenter().post(BRWNotificationNames::BRWShowSourceListItemNotification,
            this, Value::dictionary({ { "identifier", Value(QStringLiteral("suppliers")) } }));
}

void BRWOrdersMasterViewController::segmentedControlClicked()
{
    if (m_infoSource)
        m_infoSource->deleteSelectedItem();
}

// Looks only in the view now shown: an order of the other kind is not found, and the selection
// stays as it is.
void BRWOrdersMasterViewController::openOrder(const Value &userInfo)
{
    if (!m_infoSource)
        return;
    const long long row = m_infoSource->rowForObjectWithUUID(userInfo[Key::UUID].toString());
    if (row != BRWOrdersInfoSource::NotFound)
        m_infoSource->selectRow(row);
}
