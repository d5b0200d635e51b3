// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWGroupMasterViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "kit/BRWNotificationNames.h"
#include "kit/ProgramStrings.h"
#include "kit/SearchField.h"
#include "platform/NotificationCenter.h"
#include "recipes/BRWRecipeSearchIndex.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWSegmentedCell.h"
#include "shell/CoalescedReload.h"
#include "shell/RecipeBrowserActions.h"
#include "store/BRWCoreDataModel.h"

#include "platform/OperationQueue.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace BRWNotificationNames;

BRWGroupMasterViewController::BRWGroupMasterViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWDetailViewController(windowController, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_searchField = new SearchField(this);
    m_searchField->setPlaceholderText(ProgramStrings::text(QStringLiteral("Search")));
    m_searchField->setAccessibleName(ProgramStrings::text(QStringLiteral("Search Recipes")));
    m_list = std::make_unique<BRWRecipeBrowserList>([this] { return m_searchField->text(); },
        BRWRecipeBrowserList::Presenter { [this](const std::vector<int> *passing) { showRows(passing); },
            [this](bool fromUser) { finishSearch(fromUser); } });
    // The search runs after a short pause in typing, not at every keystroke.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(SearchPauseMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { searchTextChanged(true); });
    connect(m_searchField, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
    // The texts searched are read from the first keystroke on, while the pause runs.
    connect(m_searchField, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_list->termEdited(text); });
    layout->addWidget(m_searchField);

    m_outlineView = new BRWRecipesOutlineView(this);
    m_outlineView->setOutlineDelegate(this);
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setAccessibleName(ProgramStrings::text(QStringLiteral("Recipes and Batches")));
    m_outlineView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineView->setIndentation(10);
    m_model = new BRWRecipeListModel(this);
    m_outlineView->setModel(m_model);
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &BRWGroupMasterViewController::selectionChanged);
    layout->addWidget(m_outlineView, 1);

    // Segment 0 opens the actions menu, segment 1 removes the selected rows.
    m_actionsMenu = new QMenu(this);
    // The first two items need no selection; every later one does.
    m_newRecipeAction = m_actionsMenu->addAction(
        ProgramStrings::text(QStringLiteral("New Recipe")), this, [this] { addRecipe(); });
    m_actionsMenu->addAction(
        ProgramStrings::text(QStringLiteral("Import...")), this, [this] { importFiles(); });
    m_actionsMenu->addSeparator();
    m_actionsMenu->addAction(ProgramStrings::text(QStringLiteral("New Batch")), this, [this] { addBatch(); });
    m_actionsMenu->addAction(
        ProgramStrings::text(QStringLiteral("Duplicate")), this, [this] { duplicateItem(); });
    m_actionsMenu->addAction(
        ProgramStrings::text(QStringLiteral("Promote Batch to Recipe")), this, [this] { promoteBatch(); });
    m_actionsMenu->addAction(
        ProgramStrings::text(QStringLiteral("Copy as Text")), this, [this] { copyItemsToClipboard(); });
    m_actionsMenu->addAction(ProgramStrings::text(QStringLiteral("Order Missing Ingredients")), this,
        [this] { createOrderFromMissing(); });
    QMenu *exportMenu = m_actionsMenu->addMenu(ProgramStrings::text(QStringLiteral("Export")));
    const QStringList formats { QStringLiteral("zm2"), QStringLiteral("REC"), QStringLiteral("BeerXML"),
        QStringLiteral("HTML"), QStringLiteral("PDF") };
    for (int tag = 0; tag < formats.size(); ++tag)
        exportMenu->addAction(formats[tag], this, [this, tag] { exportItems(tag); });

    m_segmentedControl = new BRWSegmentedCell(this);
    m_segmentedControl->addSegment(QStringLiteral("+"), 0,
        ProgramStrings::text(QStringLiteral("New Recipe or Batch, Import and Export")));
    m_segmentedControl->addSegment(
        QStringLiteral("\u2212"), 1, ProgramStrings::text(QStringLiteral("Delete")));
    m_segmentedControl->setMenu(0, m_actionsMenu);
    connect(m_segmentedControl, &BRWSegmentedCell::activated, this, [this](int tag) {
        if (tag == 1)
            deleteItems();
    });
    layout->addWidget(m_segmentedControl);

    // A save outside an import run changes the rows it touched at once; the saves of an import
    // run, and every reload that is not an undo already saved, read the set again once. The
    // library's listing follows each save and reload before this browser reads it.
    BRWRecipeListing::sharedInstance();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_reload = new CoalescedReload(this, [this] { contentsChangedInAnotherView(); });
    center.addObserver(this, CoreDataModelDidSaveNotification, nullptr, [this](const Notification &note) {
        if (m_reload->isPending() || OperationQueue::mainQueue().operationCount() > 0)
            m_reload->request();
        else
            applySavedChanges(note.userInfo);
    });
    center.addObserver(this, CoreDataModelReloadNowNotification, nullptr, [this](const Notification &note) {
        if (!note.userInfo[ReloadFollowsSavedChangesKey].boolValue())
            m_reload->request();
    });
}

BRWGroupMasterViewController::~BRWGroupMasterViewController()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
}

void BRWGroupMasterViewController::setGroupUUID(const QString &groupUUID)
{
    m_list->setGroupUUID(groupUUID);
    const bool allBatches = m_list->isAllBatches();
    m_outlineView->setIndentation(allBatches ? 0 : 10);
    m_segmentedControl->setEnabled(!allBatches);
    m_newRecipeAction->setEnabled(!allBatches);
    if (allBatches)
        m_model->setBatchReader({});
    else
        m_model->setBatchReader([](const QString &recipeUUID) {
            return BRWRecipes::sharedInstance()
                .batchSummariesForRecipeWithUUID(recipeUUID)
                .value_or(std::vector<BRWSummary>());
        });
    updateUI();
    // The first selection is posted once the current pass of the event loop is over, so that the
    // container beside the browser is in place to hear it. A list that has rows starts with its
    // first row selected.
    QTimer::singleShot(0, this, [this] {
        if (!displayItems().empty() && !m_outlineView->selectionModel()->hasSelection())
            selectRows({ m_model->index(0, 0) });
        else
            outlineViewSelectionDidChangeInternal();
    });
    updateMenu();
}

void BRWGroupMasterViewController::updateUI()
{
    // A search still running in the background is overtaken by the rows shown here, and what it
    // would have told the container is told now.
    const std::optional<bool> searchFinished = m_list->reload();
    updateMenu();
    if (searchFinished)
        finishSearch(*searchFinished);
}

void BRWGroupMasterViewController::showRows(const std::vector<int> *passing)
{
    QStringList expanded;
    const std::vector<RecipeRow> &shown = m_model->rows();
    for (int row = 0; row < int(shown.size()); ++row)
        if (shown[size_t(row)].hasBatches || shown[size_t(row)].batches)
            if (const QModelIndex index = m_model->index(row, 0); m_outlineView->isExpanded(index))
                expanded.append(shown[size_t(row)].uuid);
    const QStringList selected = selectedUUIDs();
    // Where the expanded and selected recipes land is noted as the rows are made: a few
    // comparisons a row, not a look-up table of every row.
    const QStringList wanted = expanded + selected;
    const QSet<QString> manyWanted
        = wanted.size() > 4 ? QSet<QString>(wanted.cbegin(), wanted.cend()) : QSet<QString>();
    const auto isWanted = [&wanted, &manyWanted](const QString &uuid) {
        return wanted.size() > 4 ? manyWanted.contains(uuid) : wanted.contains(uuid);
    };
    QHash<QString, int> rowOfWanted;

    const BRWRecipeBrowserList::Entries &items = m_list->entries();
    std::vector<RecipeRow> rows;
    rows.reserve(passing ? passing->size() : items.size());
    const auto add = [&](const Listed &item) {
        if (!wanted.isEmpty() && isWanted(item.uuid))
            rowOfWanted.insert(item.uuid, int(rows.size()));
        rows.push_back({ item.name, item.uuid, std::nullopt, item.hasBatches });
    };
    if (passing)
        for (int i : *passing)
            add(items[size_t(i)]);
    else
        for (const Listed &item : items)
            add(item);

    const bool notifying = m_notifying;
    m_notifying = false;
    m_model->resetRows(std::move(rows));
    for (const QString &uuid : std::as_const(expanded))
        if (const int row = rowOfWanted.value(uuid, -1); row >= 0)
            m_outlineView->setExpanded(m_model->index(row, 0), true);
    QModelIndexList again;
    for (const QString &uuid : selected) {
        // A selected batch row is found beneath its recipe, among the batches read.
        const int row = rowOfWanted.value(uuid, -1);
        if (const QModelIndex index = row >= 0 ? m_model->index(row, 0) : m_model->indexOfUUID(uuid);
            index.isValid())
            again.append(index);
    }
    selectRows(again);
    m_notifying = notifying;
}

void BRWGroupMasterViewController::updateMenu()
{
    const bool any = m_outlineView->selectionModel()->hasSelection();
    const QList<QAction *> actions = m_actionsMenu->actions();
    for (int i = 2; i < actions.size(); ++i)
        actions[i]->setEnabled(any);
    if (m_segmentedControl->segmentCount() > 1)
        m_segmentedControl->segment(1)->setEnabled(any);
}

QModelIndexList BRWGroupMasterViewController::selectedRowsInOrder() const
{
    return m_outlineView->selectedRowsInOrder();
}

RecipeBrowserActions BRWGroupMasterViewController::actions()
{
    return RecipeBrowserActions(selectionOf(selectedRowsInOrder()), this);
}

RecipeBrowserSelection BRWGroupMasterViewController::selectionOf(const QModelIndexList &rows) const
{
    RecipeBrowserSelection selection;
    selection.groupUUID = groupUUID();
    selection.isAllBatches = m_list->isAllBatches();
    selection.items.reserve(rows.size());
    for (const QModelIndex &row : rows)
        selection.items.append({ uuidOfRow(row), isBatchRow(row) || selection.isAllBatches,
            uuidOfRow(isBatchRow(row) ? row.parent() : row) });
    return selection;
}

QStringList BRWGroupMasterViewController::selectedUUIDs() const
{
    QStringList uuids;
    for (const QModelIndex &row : selectedRowsInOrder())
        uuids.append(uuidOfRow(row));
    return uuids;
}

int BRWGroupMasterViewController::firstSelectedTopRow() const
{
    const QModelIndexList rows = selectedRowsInOrder();
    if (rows.isEmpty())
        return -1;
    const QModelIndex first = rows.first();
    return first.parent().isValid() ? first.parent().row() : first.row();
}

void BRWGroupMasterViewController::selectRows(const QModelIndexList &rows)
{
    const bool notifying = m_notifying;
    m_notifying = false;
    QItemSelection selection;
    for (const QModelIndex &row : rows)
        selection.select(row, row);
    m_outlineView->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.isEmpty()) {
        m_outlineView->selectionModel()->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
        m_outlineView->scrollTo(rows.first());
    }
    m_notifying = notifying;
    if (m_notifying)
        outlineViewSelectionDidChangeInternal();
}

void BRWGroupMasterViewController::settleSelection(const QStringList &before, int firstIndex)
{
    const bool notifying = m_notifying;
    m_notifying = false;
    if (!m_outlineView->selectionModel()->hasSelection() && !displayItems().empty()) {
        const int last = int(displayItems().size()) - 1;
        const int row = firstIndex < 0 ? last : std::min(firstIndex, last);
        selectRows({ m_model->index(row, 0) });
    }
    m_notifying = notifying;
    if (selectedUUIDs() != before || displayItems().empty())
        outlineViewSelectionDidChangeInternal();
    else
        updateMenu();
}

void BRWGroupMasterViewController::contentsChangedInAnotherView()
{
    const QStringList before = selectedUUIDs();
    const int firstIndex = firstSelectedTopRow();
    const bool notifying = m_notifying;
    m_notifying = false;
    updateUI();
    m_notifying = notifying;
    settleSelection(before, firstIndex);
}

void BRWGroupMasterViewController::listItem(const Listed &item, const QStringList &words)
{
    m_list->insert(item);
    if (!m_list->passes(item, words))
        return;
    const std::vector<RecipeRow> &shown = displayItems();
    const auto at = std::partition_point(shown.begin(), shown.end(), [&item](const RecipeRow &row) {
        return BRWRecipeBrowserList::sortsBefore(row.name, row.uuid, item.name, item.uuid);
    });
    m_model->insertRowAt(int(at - shown.begin()), { item.name, item.uuid, std::nullopt, item.hasBatches });
}

void BRWGroupMasterViewController::unlistItem(const QString &uuid)
{
    if (const int index = m_list->indexOf(uuid); index >= 0)
        m_list->erase(index);
    m_model->removeRowAt(m_model->rowOfUUID(uuid));
}

void BRWGroupMasterViewController::listBatch(const QString &uuid, const QStringList &words)
{
    const std::optional<BRWRecipeBrowserList::BatchPlace> place = m_list->insertBatch(uuid);
    if (!place || !m_list->passes(place->entry, words))
        return;
    const std::vector<RecipeRow> &shown = displayItems();
    const auto at = std::partition_point(
        shown.begin(), shown.end(), [&place](const RecipeRow &r) { return place->comesBefore(r.uuid); });
    m_model->insertRowAt(int(at - shown.begin()), { place->entry.name, uuid, std::nullopt, false });
}

void BRWGroupMasterViewController::renameItem(
    const QString &uuid, const QString &name, const QStringList &words)
{
    const int index = m_list->indexOf(uuid);
    if (index < 0)
        return;
    Listed item = m_list->entries()[size_t(index)];
    item.name = name;
    const int row = m_model->rowOfUUID(uuid);
    const bool passes = m_list->passes(item, words);
    if (row >= 0 && !passes) {
        unlistItem(uuid);
        m_list->insert(item);
        return;
    }
    if (row < 0) {
        m_list->erase(index);
        listItem(item, words);
        return;
    }
    if (m_list->entries()[size_t(index)].name == name)
        return;
    m_list->erase(index);
    m_list->insert(item);
    // Its new place among the other shown rows, which are in order on either side of it.
    const std::vector<RecipeRow> &shown = displayItems();
    const auto byName = [&uuid](const QString &n, const RecipeRow &other) {
        return BRWRecipeBrowserList::sortsBefore(n, uuid, other.name, other.uuid);
    };
    int to = int(std::upper_bound(shown.begin(), shown.begin() + row, name, byName) - shown.begin());
    if (to == row)
        to = int(std::upper_bound(shown.begin() + row + 1, shown.end(), name, byName) - shown.begin());
    m_model->renameRow(row, name, to);
}

void BRWGroupMasterViewController::applySavedChanges(const Value &changes)
{
    // The search index learns of the same changes before any row is matched against it.
    BRWRecipeBrowserList::noteSavedChanges(changes);
    if (changes[SavedChangesIncompleteKey].boolValue()) {
        contentsChangedInAnotherView();
        return;
    }
    const auto uuids = [&changes](const QString &kind, const char *entity) {
        return BRWCoreDataModel::savedUUIDs(changes, kind, QString::fromLatin1(entity));
    };
    const QStringList insertedRecipes = uuids(SavedInsertedKey, "BRWRecipeEntity");
    const QStringList updatedRecipes = uuids(SavedUpdatedKey, "BRWRecipeEntity");
    const QStringList deletedRecipes = uuids(SavedDeletedKey, "BRWRecipeEntity");
    const QStringList updatedBatches = uuids(SavedUpdatedKey, "BRWRecipeBatchEntity");
    const QStringList changedBatches = uuids(SavedInsertedKey, "BRWRecipeBatchEntity") + updatedBatches;
    const QStringList deletedBatches = uuids(SavedDeletedKey, "BRWRecipeBatchEntity");
    const QString group = groupUUID();
    const bool groupChanged = !group.isEmpty() && !m_list->isAllBatches()
        && (uuids(SavedUpdatedKey, "BRWGroupEntity").contains(group)
            || uuids(SavedDeletedKey, "BRWGroupEntity").contains(group)
            || uuids(SavedInsertedKey, "BRWGroupEntity").contains(group)); // a delete undone

    if (insertedRecipes.isEmpty() && updatedRecipes.isEmpty() && deletedRecipes.isEmpty()
        && changedBatches.isEmpty() && deletedBatches.isEmpty() && !groupChanged)
        return;
    // Every batch of the library, newest brewed first: a written batch is placed again by its
    // date. Otherwise recipes, with their batches beneath.
    const bool allBatches = m_list->isAllBatches();
    if (allBatches && changedBatches.isEmpty() && deletedBatches.isEmpty())
        return;
    // A save of many items at once (a multiple delete, a sync) is cheaper read again whole.
    constexpr qsizetype ManyItems = 200;
    const qsizetype written = allBatches
        ? changedBatches.size() + deletedBatches.size()
        : insertedRecipes.size() + updatedRecipes.size() + deletedRecipes.size();
    // The recipes whose batch rows change: those the save gave a batch, took one from or wrote
    // one of. A batch that moves leaves the row of the recipe it left as well as joining its new
    // one, also when its "UUID" changed with the move (a promoted batch), which the library's
    // listing tells by following batches by their identities.
    std::optional<std::vector<BRWRecipeListing::BatchHolder>> holders;
    if (!allBatches && (!changedBatches.isEmpty() || !deletedBatches.isEmpty()))
        holders = BRWRecipeListing::sharedInstance().batchHoldersChangedBy(changes);
    // A batch written under a "UUID" not listed may stand listed under the one it had before (a
    // promoted batch, or its undo): which row that is only a whole read can tell.
    const bool batchUnaccounted = allBatches
        && std::any_of(updatedBatches.begin(), updatedBatches.end(),
            [this](const QString &uuid) { return m_list->indexOf(uuid) < 0; });
    if (written > ManyItems || batchUnaccounted
        || (!allBatches && !holders && (!changedBatches.isEmpty() || !deletedBatches.isEmpty()))) {
        contentsChangedInAnotherView();
        return;
    }

    const QStringList words = m_list->words();
    const QStringList before = selectedUUIDs();
    const int firstIndex = firstSelectedTopRow();
    const bool notifying = m_notifying;
    m_notifying = false;
    if (allBatches) {
        for (const QString &uuid : deletedBatches)
            unlistItem(uuid);
        // Every written batch leaves before any is placed again: a place is searched by the
        // compared batches' dates as stored now, so every batch still listed must stand at its.
        for (const QString &uuid : changedBatches)
            unlistItem(uuid);
        for (const QString &uuid : changedBatches)
            listBatch(uuid, words);
        m_notifying = notifying;
        settleSelection(before, firstIndex);
        return;
    }
    BRWRecipes &recipes = BRWRecipes::sharedInstance();

    QStringList gone = deletedRecipes;
    QStringList added;
    if (group.isEmpty())
        added = insertedRecipes;
    else if (groupChanged)
        m_list->groupMembershipChanges(gone, added);
    for (const QString &uuid : gone)
        unlistItem(uuid);
    for (const QString &uuid : added)
        if (const auto summary = recipes.summaryForRecipeWithUUID(uuid);
            summary && m_list->indexOf(uuid) < 0) {
            const auto batches = recipes.batchSummariesForRecipeWithUUID(uuid);
            listItem({ summary->name(), uuid, 0, batches && !batches->empty() }, words);
        }
    for (const QString &uuid : updatedRecipes) {
        if (added.contains(uuid))
            continue;
        if (const auto summary = recipes.summaryForRecipeWithUUID(uuid))
            renameItem(uuid, summary->name(), words);
    }
    for (const BRWRecipeListing::BatchHolder &holder :
        holders.value_or(std::vector<BRWRecipeListing::BatchHolder>())) {
        if (const int index = m_list->indexOf(holder.uuid); index >= 0)
            m_list->setHasBatches(index, holder.hasBatches);
        m_model->reloadBatches(m_model->rowOfUUID(holder.uuid), holder.hasBatches);
    }

    m_notifying = notifying;
    settleSelection(before, firstIndex);
}

void BRWGroupMasterViewController::selectItemWithUUID(const QString &uuid)
{
    if (const int row = m_model->rowOfUUID(uuid); row >= 0) {
        selectRows({ m_model->index(row, 0) });
        return;
    }
    if (m_list->isAllBatches())
        return;
    const int recipeRow
        = m_model->rowOfUUID(BRWRecipes::sharedInstance().parentRecipeUUIDForBatchWithUUID(uuid));
    if (recipeRow < 0)
        return;
    const QModelIndex recipe = m_model->index(recipeRow, 0);
    for (int b = 0; b < m_model->rowCount(recipe); ++b) {
        const QModelIndex batch = m_model->index(b, 0, recipe);
        if (uuidOfRow(batch) == uuid) {
            m_outlineView->setExpanded(recipe, true);
            selectRows({ batch });
            return;
        }
    }
}

void BRWGroupMasterViewController::selectionChanged()
{
    if (m_notifying)
        outlineViewSelectionDidChangeInternal();
}

void BRWGroupMasterViewController::outlineViewSelectionDidChangeInternal()
{
    updateMenu();
    if (displayItems().empty()) {
        postForNoRecipe();
        return;
    }
    const QModelIndexList selected = m_outlineView->selectionModel()->selectedRows();
    if (selected.size() != 1)
        return;
    const QModelIndex row = selected.first();
    m_isBatch = isBatchRow(row) || m_list->isAllBatches();
    const QString uuid = uuidOfRow(row);
    if (uuid.isEmpty()) {
        postForNoRecipe();
        return;
    }
    NotificationCenter::defaultCenter().post(BRWRecipeOrBatchSelectedNotification, this,
        Value::dictionary({ { BRWRecordKeys::UUID, Value(uuid) }, { "isBatch", Value(m_isBatch) } }));
}

void BRWGroupMasterViewController::postForNoRecipe()
{
    NotificationCenter::defaultCenter().post(BRWRecipeOrBatchSelectedNotification, this,
        Value::dictionary({ { BRWRecordKeys::UUID, Value() }, { "isBatch", Value(m_isBatch) } }));
}

void BRWGroupMasterViewController::searchTextChanged(bool fromUser)
{
    m_searchTimer->stop();
    m_list->search(fromUser);
}

void BRWGroupMasterViewController::finishSearch(bool fromUser)
{
    if (fromUser)
        outlineViewSelectionDidChangeInternal();
    postListedItems();
}

void BRWGroupMasterViewController::postListedItems()
{
    // Every listed row: a recipe's batches are listed with it, which the container works out.
    QStringList listed;
    listed.reserve(qsizetype(m_model->rows().size()));
    for (const RecipeRow &row : m_model->rows())
        listed.append(row.uuid);
    NotificationCenter::defaultCenter().post(
        BRWRecipeListShowsNotification, this, Value::dictionary({ { "UUIDs", Value::arrayFrom(listed) } }));
}

bool BRWGroupMasterViewController::recipeContainsString(const Value &recipe, const QString &term)
{
    return recipe.isDictionary()
        && BRWRecipeSearchIndex::textsContainWords(
            BRWRecipeSearchIndex::searchableTexts(recipe), BRWRecipeSearchIndex::wordsOfTerm(term));
}

void BRWGroupMasterViewController::removeObservations()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    m_list->stopObserving();
    BRWDetailViewController::removeObservations();
}

void BRWGroupMasterViewController::addRecipe()
{
    const QString uuid = actions().addRecipe();
    revealItem(uuid);
    if (displayItems().size() == 1)
        outlineViewSelectionDidChangeInternal();
    else
        selectItemWithUUID(uuid);
}

void BRWGroupMasterViewController::focusSearchField()
{
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    m_searchField->selectAll();
}

void BRWGroupMasterViewController::revealItem(const QString &uuid)
{
    if (isShown(uuid) || m_searchField->text().isEmpty())
        return;
    m_searchField->clear();
    searchTextChanged(false); // now, not after the typing pause the field's change starts
}

void BRWGroupMasterViewController::selectNewItem(const std::optional<QString> &uuid)
{
    if (!uuid)
        return;
    revealItem(*uuid);
    selectItemWithUUID(*uuid);
}

bool BRWGroupMasterViewController::isShown(const QString &uuid) const
{
    // A batch shows under its recipe's row.
    return m_model->rowOfUUID(uuid) >= 0
        || m_model->rowOfUUID(BRWRecipes::sharedInstance().parentRecipeUUIDForBatchWithUUID(uuid)) >= 0;
}

void BRWGroupMasterViewController::addBatch()
{
    selectNewItem(actions().addBatch());
}

void BRWGroupMasterViewController::duplicateItem()
{
    selectNewItem(actions().duplicateItem());
}

void BRWGroupMasterViewController::promoteBatch()
{
    selectNewItem(actions().promoteBatch());
}

void BRWGroupMasterViewController::deleteItems()
{
    deleteRows(selectedRowsInOrder());
}

void BRWGroupMasterViewController::deleteRows(const QModelIndexList &rows)
{
    if (RecipeBrowserActions(selectionOf(rows), this).deleteItems())
        outlineViewSelectionDidChangeInternal();
}

void BRWGroupMasterViewController::importFiles()
{
    RecipeBrowserActions::importFiles(this);
}

void BRWGroupMasterViewController::exportItems(int tag)
{
    actions().exportItems(tag, m_folderChooser);
}

void BRWGroupMasterViewController::createOrderFromMissing()
{
    actions().createOrderFromMissing();
}

void BRWGroupMasterViewController::copyItemsToClipboard()
{
    actions().copyItemsToClipboard();
}

bool BRWGroupMasterViewController::isRecipeItem(const QModelIndex &item) const
{
    // The rows of the all-batches set are batches, whatever their place in the outline.
    return item.isValid() && !isBatchRow(item) && !m_list->isAllBatches();
}

QStringList BRWGroupMasterViewController::draggedUUIDs(const QModelIndexList &rows) const
{
    QStringList uuids;
    for (const QModelIndex &row : rows)
        if (isRecipeItem(row))
            uuids.append(uuidOfRow(row));
    return uuids;
}
