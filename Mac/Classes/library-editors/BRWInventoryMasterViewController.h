// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWPageRoles.h"
#include "library-editors/BRWGeneralPurposeMasterViewController.h"
#include "library-editors/BRWInventoryPopoverViewController.h"

#include <QPointer>

// The list of one inventory page (fermentables, hops, other ingredients or yeasts): the items of
// that type with their stock and lot count. Segment 0 opens the add-to-inventory popover, which
// offers only ingredients not yet in stock, so an ingredient is never in the inventory twice.
// The list prints the inventory page of its type.
class BRWInventoryMasterViewController : public BRWGeneralPurposeMasterViewController,
                                         public BRWInventoryPopoverViewControllerDelegate,
                                         public BRWPrintable
{
    Q_OBJECT
public:
    explicit BRWInventoryMasterViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWInventoryMasterViewController() override;

    QString ingredientType() const { return m_ingredientType; }
    void setIngredientType(const QString &type) { m_ingredientType = type; }
    BRWInventoryPopoverViewController *popover() const { return m_popover; }

    void prepareInfoTree() override;
    void leftSegmentedButtonSectionClicked() override;
    void removePopover();
    void didCancelInPopover(BRWInventoryPopoverViewController *popover) override;
    void didSelectIngredient(
        const BRWSummary &ingredient, BRWInventoryPopoverViewController *popover) override;
    void printContents(QObject *sender) override;
    static QString htmlForIngredientType(const QString &type);
    // "1 pack" between 0.99 and 1.01, else "%ld packs" with the whole part of the amount.
    static QString packText(const Value &amount);
    // The stock of an item in the unit of its type: packs for yeasts, hop weight for hops, weight else.
    static QString amountText(const Value &amount, const QString &type);

protected:
    QString subtitleForItem(const Value &item) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_ingredientType = QStringLiteral("Fermentable");
    QPointer<BRWInventoryPopoverViewController> m_popover;
};
