// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWViewController.h"
#include "store/BRWSummary.h"

#include <vector>

class BRWInventoryPopoverViewController;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the add-to-inventory popover reports to the list that opened it.
class BRWInventoryPopoverViewControllerDelegate
{
public:
    virtual ~BRWInventoryPopoverViewControllerDelegate() = default;
    virtual void didCancelInPopover(BRWInventoryPopoverViewController *popover) = 0;
    virtual void didSelectIngredient(const BRWSummary &ingredient, BRWInventoryPopoverViewController *popover)
        = 0;
};

// The add-to-inventory popover: the library ingredients of one type that have no inventory item
// yet (never the no-chosen-yeast placeholder), narrowed by a search field. The list is computed
// once, when the popover is made.
class BRWInventoryPopoverViewController : public BRWViewController
{
    Q_OBJECT
public:
    BRWInventoryPopoverViewController(
        const QString &ingredientType, BRWWindowController *windowController, QWidget *parent = nullptr);

    QString ingredientType() const { return m_ingredientType; }
    const std::vector<BRWSummary> &possibleIngredients() const { return m_possibleIngredients; }
    const std::vector<BRWSummary> &displayItems() const { return m_displayItems; }
    BRWInventoryPopoverViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(BRWInventoryPopoverViewControllerDelegate *delegate) { m_delegate = delegate; }

    QListWidget *tableView() const { return m_tableView; }
    QLineEdit *searchField() const { return m_searchField; }

    void select();
    void cancel();
    void filterWithTerm(const QString &term);
    void filterChanged();

private:
    void reloadTable();

    QString m_ingredientType;
    std::vector<BRWSummary> m_possibleIngredients;
    std::vector<BRWSummary> m_displayItems;
    BRWInventoryPopoverViewControllerDelegate *m_delegate = nullptr;
    QListWidget *m_tableView = nullptr;
    QLineEdit *m_searchField = nullptr;
    QPushButton *m_selectButton = nullptr;
};
