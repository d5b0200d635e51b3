// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorControllerDelegate.h"
#include "editor/BRWLinkViewDelegate.h"
#include "kit/BRWDetailViewController.h"
#include "kit/BRWPageRoles.h"
#include "platform/Value.h"

#include <QList>
#include <memory>

class BRWEditorListView;
class BRWItemEditorCellController;
class BRWLinkView;
class BRWRecipeInspectorController;

// The editor of one recipe or one brewed batch: a scrolling column of cells (title, style, volumes,
// statistics, processes, ingredients, ...) under a row of links to them. It loads the item from the
// recipe library and recalculates it; every cell edits that one shared dictionary in place and
// reports here, and each report recalculates the recipe (for a batch its "ModifiedRecipe", then
// the batch), refreshes every cell and stores the item as one undo step when it differs from what
// was last read or stored. A batch opens as stored: looking allocates no stock and switches no hop
// form (that comes with the brewer's change of an addition). After undo, redo or a
// sync the values are read again into the same cells, so the scroll position stays. When the item
// disappears from the store the editor lets go of it and says so (itemVanished), so that its
// container can show the no-recipe page.
class BRWItemEditorDetailViewController : public BRWDetailViewController,
                                          public BRWItemEditorControllerDelegate,
                                          public BRWLinkViewDelegate,
                                          public BRWPrintable,
                                          public BRWItemPage
{
    Q_OBJECT
public:
    explicit BRWItemEditorDetailViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWItemEditorDetailViewController() override;

    BRWEditorListView *listView() const { return m_listView; }
    BRWLinkView *linkView() const { return m_linkView; }

    QString uuid() const override { return m_uuid; }
    void setUuid(const QString &uuid) override;
    Value item() const { return m_item; }
    Value recipe() const { return m_recipe; }
    bool isBatch() const { return m_isBatch; }
    QList<BRWItemEditorCellController *> cellControllers() const { return m_cells; }
    void setCellControllers(const QList<BRWItemEditorCellController *> &cells);

    // Reads and recalculates the item; false when the store holds no recipe or batch of the UUID.
    bool loadItem();
    bool checkProfile();
    void warnProfileChange();
    void loadCells();
    void updateUI();

    // The change road of every cell.
    void valueChangedForKey(const QString &key, const QString &cellTitle) override;
    void recalculate();
    // The recipe (for a batch its "ModifiedRecipe"), then the batch: on opening as after every edit.
    void recalculateFigures();
    void undoPerformed();
    void inspectorToggled();
    void printContents(QObject *sender) override;

    int numberOfItemsInLinkView(BRWLinkView *linkView) override;
    QString linkViewTitleAtIndex(BRWLinkView *linkView, int index) override;
    void linkViewClickedItemAtIndex(BRWLinkView *linkView, int index) override;

    void removeObservations() override;

signals:
    // The shown recipe or batch is no longer in the store; the editor shows nothing now.
    void itemVanished();

private:
    void store();
    // What the store keeps of this item: the batch, or the recipe.
    Value shownItem() const;
    void letGoOfItem();
    bool storedItemExists() const;
    bool typingOutsideEditor() const;

    BRWEditorListView *m_listView = nullptr;
    BRWLinkView *m_linkView = nullptr;
    std::unique_ptr<BRWRecipeInspectorController> m_inspector;
    QString m_uuid;
    Value m_item;
    Value m_recipe;
    // The item as it was last read or stored. The library reads an item without the ingredients'
    // descriptions, so the store would always find the shown item different; a report that left
    // the item as it was stores nothing and makes no undo step.
    Value m_asStored;
    bool m_isBatch = false;
    QList<BRWItemEditorCellController *> m_cells;
};
