// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWPopoverViewControllerDelegate.h"
#include "library-editors/BRWPopoverInsetViewController.h"
#include "store/BRWSummary.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

// The order editor: the order's name, supplier, order date and notes; its order items (one library
// ingredient each, at most once per order) with amount, unit cost and, for fermentables and hops,
// the analysis of the purchase; adding and removing items; and marking the order delivered, which
// can take its items into the inventory as new stock lots.
class BRWOrdersInsetViewController : public BRWPopoverInsetViewController,
                                     public BRWPopoverViewControllerDelegate
{
    Q_OBJECT
public:
    explicit BRWOrdersInsetViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWOrdersInsetViewController() override;

    void sortOrderItems();
    void viewItem(const Value &userInfo) override;
    void updateUI() override;
    void undoRedo() override;
    void editMade(QObject *sender) override;
    void addIndividualItemOfType(const QString &ingredientType);
    void deleteItem();
    void costButtonClicked();
    void orderedDateButtonClicked();
    void markDelivered();
    void valueChangedWithKey(const QString &key, BRWViewController *controller) override;
    void tableViewSelectionDidChange();

    QListWidget *tableView() const { return m_tableView; }
    QToolButton *segmentButton(int segment) const;
    QMenu *addMenu() const { return m_addMenu; }
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);
    Value selectedOrderItem() const;
    const std::vector<BRWSummary> &suppliers() const { return m_suppliers; }
    const std::vector<BRWSummary> &optionsOfType(const QString &ingredientType) const;

    QLineEdit *nameTextField = nullptr;
    QComboBox *supplierPopUp = nullptr;
    QPushButton *orderedButton = nullptr;
    QLabel *deliveredTitleTextField = nullptr;
    QPushButton *deliveredButton = nullptr;
    QComboBox *ingredientPopUp = nullptr;
    QLineEdit *amountTextField = nullptr;
    QPushButton *costButton = nullptr;
    QLabel *extractOrAlphaTitleTextField = nullptr;
    QLineEdit *extractOrAlphaTextField = nullptr;
    QLabel *colorOrHopFormTitleTextField = nullptr;
    QLineEdit *colorTextField = nullptr;
    QComboBox *hopFormPopUp = nullptr;

private:
    void reloadTable();
    void reloadSelectedCells();
    QWidget *viewForRow(int row) const;
    std::vector<BRWSummary> ingredientChoices(const Value &orderItem) const;
    void recomputeOptions();
    void rebuildSupplierPopUp();
    // The order item's fields, or empty and disabled ones for none.
    void showItemFields(const Value &orderItem);
    void showNoOrder();

    QListWidget *m_tableView = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QMenu *m_addMenu = nullptr;
    QWidget *m_contents = nullptr;
    std::vector<BRWSummary> m_suppliers;
    std::vector<BRWSummary> m_fermentablesOptions;
    std::vector<BRWSummary> m_hopOptions;
    std::vector<BRWSummary> m_otherOptions;
    std::vector<BRWSummary> m_yeastOptions;
};
