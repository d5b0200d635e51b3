// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWInventoryPopoverViewController.h"

#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "library-editors/BRWLibrarySummaries.h"
#include "store/BRWInventory.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Offers the library ingredients of one type that are not yet in stock and reports the chosen one
// to a delegate. The constructor computes m_possibleIngredients once by dropping each library
// summary whose UUID is already in the inventory: with A, B and C in the library and B stocked, A
// and C remain. The search field then narrows that list into m_displayItems, from which the table
// is filled in the same order, so a table row is also an index into m_displayItems. The controller
// does not close itself; that is left to the delegate.
BRWInventoryPopoverViewController::BRWInventoryPopoverViewController(
    const QString &ingredientType, BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
    , m_ingredientType(ingredientType)
{
    m_possibleIngredients = BRWLibrarySummaries::forIngredientType(ingredientType);
    if (!m_possibleIngredients.empty()) {
        // The inventory is only asked when the library has something to offer.
        const auto stocked
            = BRWInventory::sharedInstance().summariesforAllItemsOfIngredientType(ingredientType);
        std::erase_if(m_possibleIngredients, [&](const BRWSummary &summary) {
            return std::any_of(stocked.begin(), stocked.end(),
                [&](const BRWSummary &item) { return item.uuid() == summary.uuid(); });
        });
    }

    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(Localized_String(QStringLiteral("Search")));
    m_searchField->setAccessibleName(Localized_String(QStringLiteral("Search Ingredients")));
    m_tableView = new QListWidget(this);
    m_selectButton = new QPushButton(Localized_String(QStringLiteral("Select")), this);
    m_selectButton->setDefault(true);
    auto *cancelButton = new QPushButton(Localized_String(QStringLiteral("Cancel")), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_selectButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_searchField);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(buttons);
    resize(280, 360);

    connect(m_searchField, &QLineEdit::textChanged, this, [this] { filterChanged(); });
    // The brewer types to find the item as soon as the popover opens.
    m_searchField->setFocus(Qt::PopupFocusReason);
    connect(m_tableView, &QListWidget::itemDoubleClicked, this, [this] { select(); });
    connect(m_selectButton, &QPushButton::clicked, this, [this] { select(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    // The search field has not changed yet, so no signal triggers the first fill; it is done by
    // hand in the same order as in filterChanged.
    filterWithTerm(QString());
    m_selectButton->setEnabled(!m_displayItems.empty());
    reloadTable();
}

// Names are put in upper case for the comparison but the term is not, so the caller passes it in
// upper case, as filterChanged does. Each call starts again from m_possibleIngredients, so
// shortening the term brings entries back.
void BRWInventoryPopoverViewController::filterWithTerm(const QString &term)
{
    if (term.isEmpty()) {
        m_displayItems = m_possibleIngredients;
        return;
    }
    m_displayItems.clear();
    for (const BRWSummary &summary : m_possibleIngredients)
        if (NSStringExtensions::containsSubstring(summary.name().toUpper(), term))
            m_displayItems.push_back(summary);
}

// The filter runs before the table is reloaded. If only one of the two were done, select would
// pick a different ingredient from the one shown.
void BRWInventoryPopoverViewController::filterChanged()
{
    filterWithTerm(m_searchField->text().toUpper());
    m_selectButton->setEnabled(!m_displayItems.empty());
    reloadTable();
}

void BRWInventoryPopoverViewController::reloadTable()
{
    m_tableView->clear();
    for (const BRWSummary &summary : m_displayItems)
        m_tableView->addItem(summary.name());
}

void BRWInventoryPopoverViewController::select()
{
    const auto rows = m_tableView->selectionModel()->selectedIndexes();
    // Both the button and a double click arrive here. Without exactly one selected row, or once
    // the delegate has been cleared, nothing is reported.
    if (rows.size() != 1 || !m_delegate)
        return;
    const int row = rows.first().row();
    // The delegate may dismantle this popover during the call, so nothing is done after it.
    if (row >= 0 && row < int(m_displayItems.size()))
        m_delegate->didSelectIngredient(m_displayItems[row], this);
}

void BRWInventoryPopoverViewController::cancel()
{
    if (m_delegate)
        m_delegate->didCancelInPopover(this);
}
