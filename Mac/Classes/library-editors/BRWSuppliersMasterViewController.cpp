// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWSuppliersMasterViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "store/BRWOrders.h"

#include <QMenu>
#include <QToolButton>

namespace Key = BRWRecordKeys;

// Adapts the general library list to suppliers, supplying the menu, the warning before a deletion
// and the line under each name. Setup runs the base class first and then attaches the create and
// duplicate actions, whose shortcuts belong to the menu's entries. The warning draws on the order
// store, looked up by supplier UUID.
void BRWSuppliersMasterViewController::awakeFromNib()
{
    BRWGeneralPurposeMasterViewController::awakeFromNib();
    auto *menu = new QMenu(this);
    menu->addAction(Localized_String(QStringLiteral("Create Supplier")), this, [this] { createItem(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    menu->addAction(Localized_String(QStringLiteral("Duplicate Supplier")), this, [this] { duplicateItem(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    setSegmentMenu(menu);
    updateMenu();
}

void BRWSuppliersMasterViewController::undoPerformed()
{
    BRWGeneralPurposeMasterViewController::undoPerformed();
    // A lone supplier cannot be deleted, so its delete button is not offered.
    segmentButton(1)->setEnabled(displayItems().size() >= 2);
}

QString BRWSuppliersMasterViewController::deleteConsequences(const Value &items)
{
    // Summed over the suppliers to be deleted: one with 3 orders and one with 4 give 7, which
    // takes the "%1" sentence.
    int orders = 0;
    for (const Value &item : items.items())
        orders += BRWOrders::sharedInstance().allOrdersForSupplierWithUUID(item[Key::UUID].toString()).size();
    return countedSentence(orders, "Its 1 order stays listed under the supplier's name.",
        "Their %1 orders stay listed under the supplier's name.");
}

QString BRWSuppliersMasterViewController::subtitleForItem(const Value &item) const
{
    // May be empty; LibraryRowDelegate centres the name in a row without a subtitle.
    return item[Key::Location].toString();
}
