// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWViewController.h"
#include "library-editors/BRWOrdersMasterInfoSourceSuppliers.h"

#include <memory>

class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;

// The left-hand side of the orders page: the outline of pending (or delivered) orders grouped by
// supplier, a heading, an action menu (create an order, show pending, show delivered) and a delete
// button. It refreshes on every store save and reload and selects an order on request
// (BRWOpenOrderNotification); the info source posts the selection to the order editor.
class BRWOrdersMasterViewController : public BRWViewController
{
    Q_OBJECT
public:
    explicit BRWOrdersMasterViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWOrdersMasterViewController() override;

    QTreeWidget *outlineView() const { return m_outlineView; }
    QToolButton *segmentButton(int segment) const;
    QMenu *segmentMenu() const { return m_menu; }
    BRWOrdersMasterInfoSourceSuppliers *tableViewInfoSource() const { return m_infoSource.get(); }

    void loadViewIfNeeded();
    // The refresh on every save and reload; it keeps the selected order, or selects the preferred
    // one (the order an undo or redo brought back or changed) when it is shown.
    void contentsChangedInAnotherView(const QString &preferred = QString());
    void updateCheckmarks();
    void showByItem();
    void showDelivered();
    void removeObservations() override;
    // With no supplier in the library no order is made: an alert says why and offers the
    // Suppliers page.
    void createItem();
    void segmentedControlClicked();
    void explainMissingSupplier();
    void openOrder(const Value &userInfo);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void awakeFromNib();
    void installInfoSource(bool delivered);
    void observeSaves();

    QTreeWidget *m_outlineView = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QLabel *m_orderTypeTextField = nullptr;
    QMenu *m_menu = nullptr;
    std::unique_ptr<BRWOrdersMasterInfoSourceSuppliers> m_infoSource;
    bool m_viewLoaded = false;
    Value m_lastSavedChanges; // the user info of the last save seen
};
