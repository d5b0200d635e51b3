// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWFinishesEditing.h"
#include "kit/BRWViewController.h"
#include "platform/Value.h"
#include "store/BRWSummary.h"

#include <vector>

class BRWPopoverViewControllerDelegate;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// The popover editor of one ingredient addition of a recipe or batch, opened by the ingredient
// cell: the library ingredient (a menu narrowed by a search field), the amount, the time (for a
// yeast the amount type), a hop's form and alpha acid, a yeast's usage note, the derived values of
// the addition and the recipe, and in a batch the stock lots that supply it. The addition is the
// stored entry itself, changed in place; each change is reported to the cell, which has the editor
// recalculate and store. In a batch every change of ingredient, amount, form or pack choice has the
// stock allocated again.
class BRWEditIngredientAdditionViewController : public BRWViewController, public BRWFinishesEditing
{
    Q_OBJECT
public:
    explicit BRWEditIngredientAdditionViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWEditIngredientAdditionViewController() override;

    void setDelegate(BRWPopoverViewControllerDelegate *delegate) { m_delegate = delegate; }
    void setIngredient(const Value &ingredient) { m_ingredient = ingredient; }
    Value ingredient() const { return m_ingredient; }
    void setIngredientKeyName(const QString &key) { m_ingredientKeyName = key; }
    void setRecipeOrBatch(const Value &item) { m_recipeOrBatch = item; }
    void setRecipe(const Value &recipe) { m_recipe = recipe; }
    void setIsBatch(bool isBatch) { m_isBatch = isBatch; }

    // The one-time set-up once the properties are given.
    void awakeFromNib();
    void update();
    void finishEditing() override;

    void filterTextChanged();
    // Return in the search field: a search that leaves one ingredient takes it, as choosing it in
    // the menu would, and moves on to the amount.
    void filterReturnPressed();
    void ingredientPopUpSelectionChanged();
    void whensPopUpSelectionChanged();
    void amountChanged();
    void hopAlphaChanged();
    void hopFormPopUpSelectionChanged();
    void yeastUsageChanged();
    // A typed draw from the stock lot at row (the amount column's field of that row).
    void batchRowAmountChanged(int row);
    // Commits the fields the brewer typed in without reporting; answers whether there was any.
    bool readAndUpdateAllText();

    QComboBox *ingredientPopUp() const { return m_ingredientPopUp; }
    QLineEdit *filterField() const { return m_filterField; }
    QLineEdit *amountTextField() const { return m_amountField; }
    QComboBox *whensPopUp() const { return m_whensPopUp; }
    QComboBox *hopFormPopUp() const { return m_hopFormPopUp; }
    QLineEdit *hopAlphaTextField() const { return m_alphaField; }
    QLineEdit *batchAmountField(int row) const;

private:
    bool isKind(const QString &key) const { return m_ingredientKeyName == key; }
    void report(const QString &key);
    // A menu choice of what the addition holds already: nothing is stored but what was typed.
    void choiceUnchanged(bool typed);
    void reallocateIfBatch();
    void buildLayout();
    void fillWhens();
    void reloadStockTable();
    QString tooltipFor(const QString &uuid) const;

    BRWPopoverViewControllerDelegate *m_delegate = nullptr;
    Value m_ingredient;
    QString m_ingredientKeyName;
    Value m_recipeOrBatch;
    Value m_recipe;
    bool m_isBatch = false;
    bool m_doNotNotify = false;
    bool m_closed = false;
    bool m_loaded = false;
    // The addition's own ingredient heads the menu when the filtered library does not hold it.
    bool m_ownEntryShown = false;
    std::vector<BRWSummary> m_librarySummaries;
    std::vector<BRWSummary> m_filteredSummaries;

    QComboBox *m_ingredientPopUp = nullptr;
    QLineEdit *m_filterField = nullptr;
    QLineEdit *m_amountField = nullptr;
    QComboBox *m_whensPopUp = nullptr;
    QComboBox *m_hopFormPopUp = nullptr;
    QLineEdit *m_alphaField = nullptr;
    QLineEdit *m_usageField = nullptr;
    QLabel *m_additionValueLabel = nullptr;
    QLabel *m_recipeLabel = nullptr;
    QTableWidget *m_inventoryTable = nullptr;
};
