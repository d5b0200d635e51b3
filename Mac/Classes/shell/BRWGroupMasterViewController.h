// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDetailViewController.h"
#include "platform/Value.h"
#include "recipes/BRWRecipeBrowserList.h"
#include "shell/BRWRecipeListModel.h"
#include "shell/BRWRecipesOutlineView.h"
#include "store/BRWSummary.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BRWSegmentedCell;
class QAction;
class QLineEdit;
class QMenu;
class CoalescedReload;
class QTimer;
class RecipeBrowserActions;
struct RecipeBrowserSelection;

// The recipe browser: the left half of the detail area while the source list shows all recipes,
// all batches or one recipe group. It lists the recipes of that set with their brewed batches
// beneath them, filters them by words found in their contents, carries the operations on the
// listed items (new recipe or batch, duplicate, promote, delete, import, export, order missing
// ingredients, copy as text, worked on its selection by RecipeBrowserActions; drag of recipes onto
// a group of the source list) and tells the recipe and batch container beside it which item is
// selected through BRWRecipeOrBatchSelectedNotification. It follows the store: a save changes only the rows
// of the objects it wrote (BRWRecipeListModel), a reload reads the set again. What is listed and what the
// search lets through is BRWRecipeBrowserList's to say; the browser shows it.
class BRWGroupMasterViewController : public BRWDetailViewController, public BRWRecipesOutlineViewDelegate
{
    Q_OBJECT
public:
    // The groupUUID of the set of every batch.
    static inline const QString &AllBatchesGroupUUID
        = BRWRecipeBrowserList::AllBatchesGroupUUID; // "ALLBATCHES"
    // The pause in typing after which the search runs.
    static constexpr int SearchPauseMs = 250;

    // A top-level row: a recipe (or, in the all-batches set, a batch) and its batch rows.
    using RecipeRow = BRWRecipeListModel::Row;

    explicit BRWGroupMasterViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWGroupMasterViewController() override;

    // Which set is shown: the empty text for all recipes, "ALLBATCHES" for every batch, otherwise
    // a recipe group's UUID. Set once, right after construction; it builds the list.
    void setGroupUUID(const QString &groupUUID);
    QString groupUUID() const { return m_list->groupUUID(); }

    BRWRecipesOutlineView *outlineView() const { return m_outlineView; }
    BRWRecipeListModel *listModel() const { return m_model; }
    QLineEdit *searchField() const { return m_searchField; }
    QMenu *actionsMenu() const { return m_actionsMenu; }
    BRWSegmentedCell *segmentedControl() const { return m_segmentedControl; }
    // The rows shown (those the search lets through).
    const std::vector<RecipeRow> &displayItems() const { return m_model->rows(); }
    bool isBatch() const { return m_isBatch; }

    void updateUI();
    void updateMenu();
    void contentsChangedInAnotherView();
    void selectItemWithUUID(const QString &uuid);
    void outlineViewSelectionDidChangeInternal();
    void postForNoRecipe();
    void searchTextChanged(bool fromUser = true);
    // Whether a search has not shown its whole result yet (it looks through the list in the
    // background, or waits for the search index to be read).
    bool isSearching() const { return m_list->isSearching(); }
    // Tells the container beside the list which recipes and batches the list shows now, so it can
    // say when the one on view is hidden by the search.
    void postListedItems();

    // Every word of the term (split at spaces, empty words skipped) is found, ignoring case, in
    // at least one of the recipe's searched texts. Only the tests call this: it is the plain scan of
    // every recipe that the indexed search is checked against.
    static bool recipeContainsString(const Value &recipe, const QString &term);

    // The actions (RecipeBrowserActions on the selection), and the new item's selection.
    void addRecipe();
    void addBatch();
    void duplicateItem();
    void promoteBatch();
    void deleteItems();
    void deleteRows(const QModelIndexList &rows) override;
    void importFiles();
    void exportItems(int tag);
    void createOrderFromMissing();
    void copyItemsToClipboard();
    // The main menu's Find Recipes: the keys go to the search field, its text chosen.
    void focusSearchField();

    // Outline delegate: recipe rows are dragged as their UUIDs (batch rows are left out).
    bool isRecipeItem(const QModelIndex &item) const override;
    QStringList draggedUUIDs(const QModelIndexList &rows) const override;

    // Where exported files go; by default a folder chooser. An empty answer exports nothing.
    void setFolderChooser(std::function<QString()> chooser) { m_folderChooser = std::move(chooser); }

    // The row's identity: a batch row's uuid, a recipe row's "UUID".
    static QString uuidOfRow(const QModelIndex &row) { return BRWRecipeListModel::uuidOf(row); }
    static bool isBatchRow(const QModelIndex &row) { return BRWRecipeListModel::isBatchRow(row); }
    QModelIndexList selectedRowsInOrder() const;
    // The rows' items and the set shown, as the actions take them.
    RecipeBrowserSelection selectionOf(const QModelIndexList &rows) const;
    // Follows one save from the UUIDs its notification names (CoreDataModelDidSaveNotification's
    // user info): rows of the objects it inserted, changed and deleted, and nothing else.
    void applySavedChanges(const Value &changes);

    void removeObservations() override;

private:
    // One listed item of the whole set, searched or not.
    using Listed = BRWRecipeBrowserList::Entry;
    // Shows the items of the set at the passing places (all of them without places), keeping
    // selection and expansion.
    void showRows(const std::vector<int> *passing);
    // An item just made (a new, copied or promoted recipe, a new batch) that the search shown
    // leaves out: the search is cleared so that the brewer sees what was made. selectNewItem
    // then selects it (nothing when the action was refused).
    void revealItem(const QString &uuid);
    void selectNewItem(const std::optional<QString> &uuid);
    bool isShown(const QString &uuid) const;
    void finishSearch(bool fromUser);
    QStringList selectedUUIDs() const;
    int firstSelectedTopRow() const;
    // After rows went away: the row that took the first selected one's place is selected, and
    // the selection is posted when it is not the one it was.
    void settleSelection(const QStringList &before, int firstIndex);
    void listItem(const Listed &item, const QStringList &words);
    void unlistItem(const QString &uuid);
    // Lists a batch of the all-batches set at its place (it was not listed).
    void listBatch(const QString &uuid, const QStringList &words);
    void renameItem(const QString &uuid, const QString &name, const QStringList &words);
    void selectionChanged();
    void selectRows(const QModelIndexList &rows);
    // The actions on the selected rows.
    RecipeBrowserActions actions();

    std::unique_ptr<BRWRecipeBrowserList> m_list;
    bool m_isBatch = false;
    bool m_notifying = true;
    BRWRecipeListModel *m_model = nullptr;
    CoalescedReload *m_reload = nullptr;
    BRWRecipesOutlineView *m_outlineView = nullptr;
    BRWSegmentedCell *m_segmentedControl = nullptr;
    QLineEdit *m_searchField = nullptr;
    QTimer *m_searchTimer = nullptr;
    QMenu *m_actionsMenu = nullptr;
    QAction *m_newRecipeAction = nullptr;
    std::function<QString()> m_folderChooser;
};
