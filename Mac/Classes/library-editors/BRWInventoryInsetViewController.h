// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWPopoverViewControllerDelegate.h"
#include "library-editors/BRWPopoverInsetViewController.h"

class QFormLayout;
class QListWidget;
class QPushButton;
class QToolButton;

// The inventory item editor (other ingredients and yeasts; the base of the fermentable and hop
// inventory editors): the item's stock lots in a table, the selected lot's name, amount, cost and
// dates below it, and buttons that add and remove lots. The item's total stock is kept equal to
// the sum of its lots. The cost and date popovers edit the selected lot in place and report here.
class BRWInventoryInsetViewController : public BRWPopoverInsetViewController,
                                        public BRWPopoverViewControllerDelegate
{
    Q_OBJECT
public:
    explicit BRWInventoryInsetViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWInventoryInsetViewController() override;

    void updateUI() override;
    void editMade(QObject *sender) override;
    void viewItem(const Value &userInfo) override;
    void undoRedo() override;
    // Reads the fields (all, or the sender) into the selected lot; true when the lot changed.
    virtual bool handleEdits(QObject *sender);
    void recalculateTotalAmount();
    void segmentedControlClicked(int segment);
    void costButtonClicked();
    void dateButtonClicked(QPushButton *sender);
    void valueChangedWithKey(const QString &key, BRWViewController *controller) override;
    void tableViewSelectionDidChange();

    QListWidget *tableView() const { return m_tableView; }
    QToolButton *segmentButton(int segment) const;
    // The lot at the selected row (shared with the item), or null.
    Value selectedLot() const;
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);

    QLineEdit *batchNameTextField = nullptr;
    QLineEdit *amountInStockTextField = nullptr;
    QLabel *costLabel = nullptr;
    QPushButton *costButton = nullptr;
    QPushButton *purchasedButton = nullptr;
    QPushButton *expiryButton = nullptr;

    // The stored form of a typed amount of this ingredient type: whole packs for yeast, else
    // grams, each in its quantity's range; none when refused.
    static std::optional<QString> typedAmount(const QString &typed, const QString &ingredientType);

protected:
    QFormLayout *lotForm() const { return m_lotForm; }
    QString ingredientType() const;
    void reloadSelectedCells();

private:
    void turnOnObserver();
    void turnOffObserver();
    void reloadTable();
    QWidget *viewForRow(int row) const;
    void addLot();
    void removeSelectedLots();

    QListWidget *m_tableView = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QFormLayout *m_lotForm = nullptr;
};
