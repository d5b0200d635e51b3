// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

#include <QColor>
#include <QList>

class BRWIngredientTVRowView;
class QListWidget;
class QToolButton;

// One of the four ingredient lists of the recipe or batch in the editor (fermentables, hops,
// other ingredients, yeasts; keyName() is the list key). It shows each addition with its amount,
// details, cost and, in a batch, whether the stock covers it; it adds a new addition copied from
// the library, removes the selected one, opens the addition popover on a double click or right
// after an add, and opens the quick editor of the fermentables and hops lists. Every change is
// made in the stored list itself and reported to the editor, which recalculates and stores.
class BRWIngredientCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWIngredientCellController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWIngredientCellController() override;

    void prepareCell() override;
    void setItem(const Value &item) override;
    void updateCell() override;
    void valueChangedWithKey(const QString &key, BRWViewController *controller) override;

    // Segment 0 adds, segment 1 removes the selected addition.
    void actionButtonClicked(int segment);
    void addIngredient();
    void editItem();
    void quickEditClicked();
    void resetAttenuation();

    Value additions() const;
    int numberOfRows() const;
    BRWIngredientTVRowView *rowView(int row) const;
    // The tool tip of the row's ingredient, made when the pointer rests on the row.
    QString toolTipForRow(int row) const;
    // Black; in a batch red for a short addition, dark grey for a deducted one (grey wins).
    QColor valueColourForRow(int row) const;
    QListWidget *tableView() const { return m_tableView; }
    QToolButton *removeButton() const { return m_removeButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillRow(BRWIngredientTVRowView *view, int row) const;
    QString subtitleForAddition(const Value &addition) const;

    QListWidget *m_tableView = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_quickEditButton = nullptr;
    QList<int> m_selectedRows;
};
