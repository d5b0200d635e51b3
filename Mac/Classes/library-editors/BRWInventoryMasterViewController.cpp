// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWInventoryMasterViewController.h"

#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "kit/BRWPagePrinter.h"
#include "kit/PopoverPlacement.h"
#include "platform/NotificationCenter.h"
#include "platform/NumberText.h"
#include "rendering/InventoryPages.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWInventory.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace Key = BRWRecordKeys;

// Shows the stock of one ingredient type as a list and lets the user add to it through a popover.
// The rows come from BRWInventory filtered by m_ingredientType, which also decides the unit in
// each subtitle, the contents of the popover and the printed page. Segment 0 opens the popover,
// which reports back through the delegate methods. It can end in two ways, by removePopover or by
// hiding itself, and both clear m_popover before they take the controller down, so each popover is
// dismantled once.
BRWInventoryMasterViewController::BRWInventoryMasterViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWGeneralPurposeMasterViewController(windowController, parent)
{
    setModelClass(&BRWInventory::sharedInstance());
    setNameKey(Key::Ingredient);
}

// The popover is taken down here, while m_popover and the base class's child list still exist for
// removePopover to work on.
BRWInventoryMasterViewController::~BRWInventoryMasterViewController()
{
    removePopover();
}

// The type is read at each load. setIngredientType only stores the new type, so the list follows
// it when the tree is next prepared.
void BRWInventoryMasterViewController::prepareInfoTree()
{
    setInfoTree(BRWInventory::sharedInstance().allItemsOfIngredientType(m_ingredientType));
}

QString BRWInventoryMasterViewController::packText(const Value &amount)
{
    const double packs = NumberText::toDouble(amount.toString());
    // The band absorbs small rounding errors around one pack: 1.005 gives "1 pack". Outside it the
    // fraction is dropped, so 2.7 gives "2 packs" and 0.5 gives "0 packs".
    if (packs >= 0.99 && packs <= 1.01)
        return Localized_String(QStringLiteral("1 pack"));
    return Localized_String(QStringLiteral("%ld packs"))
        .replace(QStringLiteral("%ld"), QString::number(amount.intValue()));
}

QString BRWInventoryMasterViewController::amountText(const Value &amount, const QString &type)
{
    if (type == QLatin1String("Yeast"))
        return packText(amount);
    if (type == QLatin1String("Hop"))
        return BRWHopWeightValueTransformer::convertForDisplay(amount);
    return BRWWeightValueTransformer::convertForDisplay(amount);
}

QString BRWInventoryMasterViewController::subtitleForItem(const Value &item) const
{
    // The three-string arg fills %1 to %3 in one pass, and the lot count then takes %4, the lowest
    // marker left. A yeast with two packs and three lots reads "Amount In Stock: 2 packs, Batches:
    // 3" before translation.
    return QStringLiteral("%1: %2, %3: %4")
        .arg(Localized_String(QStringLiteral("Amount In Stock")),
            amountText(item[Key::AmountInStock], m_ingredientType),
            Localized_String(QStringLiteral("Batches")))
        .arg(item[Key::Batches].size());
}

void BRWInventoryMasterViewController::leftSegmentedButtonSectionClicked()
{
    auto *controller = new BRWInventoryPopoverViewController(m_ingredientType, windowController());
    controller->setDelegate(this);
    // Any earlier popover goes first, because m_popover is the only handle on it and is
    // overwritten next.
    removePopover();
    m_popover = controller;
    addChildViewController(controller);
    // A transient popover: it closes by itself when the user clicks outside it.
    controller->setParent(this, Qt::Popup);
    controller->installEventFilter(this);
    PopoverPlacement::showAt(controller, segmentButton(0));
}

bool BRWInventoryMasterViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popover && event->type() == QEvent::Hide) {
        // Closed by itself (a click outside): leave the tree and forget it.
        BRWInventoryPopoverViewController *closed = m_popover;
        // Cleared before the teardown, so a later removePopover finds nothing to do. Deletion is
        // deferred because the popover is still in the middle of handling this very event.
        m_popover = nullptr;
        closed->removeEventFilter(this);
        removeChildViewController(closed);
        closed->deleteLater();
    }
    return BRWGeneralPurposeMasterViewController::eventFilter(watched, event);
}

void BRWInventoryMasterViewController::removePopover()
{
    if (!m_popover)
        return;
    BRWInventoryPopoverViewController *held = m_popover;
    m_popover = nullptr;
    // The filter comes off before hide(), or the Hide event would run the teardown in eventFilter
    // as well. The delegate is cleared because the controller lives on until the event loop
    // deletes it and must not report in the meantime.
    held->removeEventFilter(this);
    held->setDelegate(nullptr);
    removeChildViewController(held);
    held->hide();
    held->deleteLater();
}

void BRWInventoryMasterViewController::didCancelInPopover(BRWInventoryPopoverViewController *)
{
    removePopover();
}

void BRWInventoryMasterViewController::didSelectIngredient(
    const BRWSummary &ingredient, BRWInventoryPopoverViewController *)
{
    // The ingredient refers to an entry in the popover's own m_displayItems. It stays valid
    // through the rest of this method because removePopover only schedules the deletion.
    removePopover();
    const QString type = m_ingredientType;
    searchField()->clear(); // the new row shows whatever was searched; the table follows the search

    performActionWithBlock(
        [&] { return BRWInventory::sharedInstance().createItemForIngredient(ingredient, type); });
}

// Reads the store and not the list, so a search in progress does not narrow the printed page.
QString BRWInventoryMasterViewController::htmlForIngredientType(const QString &type)
{
    return InventoryPages::renderToHTMLInventoryItems(
        BRWInventory::sharedInstance().allItemsOfIngredientType(type), type);
}

void BRWInventoryMasterViewController::printContents(QObject *)
{
    BRWPagePrinter::print(htmlForIngredientType(m_ingredientType), window());
}
