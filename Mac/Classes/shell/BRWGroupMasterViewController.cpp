// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWGroupMasterViewController.h"

#include "platform/NameOrder.h"
#include "platform/NotificationCenter.h"
#include "recipes/BRWRecipeSearchIndex.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipes.h"
#include "kit/BRWNotificationNames.h"
#include "shell/BRWSegmentedCell.h"
#include "shell/CoalescedReload.h"
#include "kit/ShellStrings.h"
#include "store/BRWCoreDataModel.h"

#include "platform/OperationQueue.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QThreadPool>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

const QString BRWGroupMasterViewController::AllBatchesGroupUUID = QStringLiteral("ALLBATCHES");

namespace
{
int g_backgroundSearchFrom = 2000;
}

int BRWGroupMasterViewController::backgroundSearchFrom()
{
    return g_backgroundSearchFrom;
}

void BRWGroupMasterViewController::setBackgroundSearchFrom(int items)
{
    g_backgroundSearchFrom = items;
}

using namespace BRWNotificationNames;

BRWGroupMasterViewController::BRWGroupMasterViewController(BRWWindowController *windowController, QWidget *parent)
    : BRWDetailViewController(windowController, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(ShellStrings::text(QStringLiteral("Search")));
    m_searchField->setAccessibleName(ShellStrings::text(QStringLiteral("Search Recipes")));
    m_searchField->setClearButtonEnabled(true);
    // The search runs after a short pause in typing, not at every keystroke.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(SearchPauseMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { searchTextChanged(true); });
    connect(m_searchField, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
    // The texts searched are read from the first keystroke on, while the pause runs.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.trimmed().isEmpty())
            BRWRecipeSearchIndex::sharedInstance().startBuilding(m_groupUUID == AllBatchesGroupUUID);
    });
    layout->addWidget(m_searchField);

    m_outlineView = new BRWRecipesOutlineView(this);
    m_outlineView->setOutlineDelegate(this);
    m_outlineView->setHeaderHidden(true);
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
    m_newRecipeAction
        = m_actionsMenu->addAction(ShellStrings::text(QStringLiteral("New Recipe")), this, [this] { addRecipe(); });
    m_actionsMenu->addAction(ShellStrings::text(QStringLiteral("Import...")), this, [this] { importFiles(); });
    m_actionsMenu->addSeparator();
    m_actionsMenu->addAction(ShellStrings::text(QStringLiteral("New Batch")), this, [this] { addBatch(); });
    m_actionsMenu->addAction(ShellStrings::text(QStringLiteral("Duplicate")), this, [this] { duplicateItem(); });
    m_actionsMenu->addAction(
        ShellStrings::text(QStringLiteral("Promote Batch to Recipe")), this, [this] { promoteBatch(); });
    m_actionsMenu->addAction(ShellStrings::text(QStringLiteral("Copy as Text")), this, [this] { copyItemsToClipboard(); });
    m_actionsMenu->addAction(ShellStrings::text(QStringLiteral("Order Missing Ingredients")), this,
        [this] { createOrderFromMissing(); });
    QMenu *exportMenu = m_actionsMenu->addMenu(ShellStrings::text(QStringLiteral("Export")));
    const QStringList formats {QStringLiteral("zm2"), QStringLiteral("REC"), QStringLiteral("BeerXML"),
        QStringLiteral("HTML"), QStringLiteral("PDF")};
    for (int tag = 0; tag < formats.size(); ++tag)
        exportMenu->addAction(formats[tag], this, [this, tag] { exportItems(tag); });

    m_segmentedControl = new BRWSegmentedCell(this);
    m_segmentedControl->addSegment(
        QStringLiteral("+"), 0, ShellStrings::text(QStringLiteral("New Recipe or Batch, Import and Export")));
    m_segmentedControl->addSegment(QStringLiteral("\u2212"), 1, ShellStrings::text(QStringLiteral("Delete")));
    m_segmentedControl->setMenu(0, m_actionsMenu);
    connect(m_segmentedControl, &BRWSegmentedCell::activated, this, [this](int tag) {
        if (tag == 1)
            deleteItems();
    });
    layout->addWidget(m_segmentedControl);

    // The desktop's standard keys, while the browser is on screen: New makes a recipe, Find goes
    // to the search field.
    m_newRecipeAction->setShortcut(QKeySequence::New);
    m_newRecipeAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_newRecipeAction);
    auto *find = new QAction(ShellStrings::text(QStringLiteral("Find")), this);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        m_searchField->setFocus(Qt::ShortcutFocusReason);
        m_searchField->selectAll();
    });
    addAction(find);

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
    // A search made while the search index was being read is made again, whole, once it is in.
    center.addObserver(this, BRWRecipeSearchIndex::CompletedNotification, nullptr, [this](const Notification &) {
        if (m_awaitingIndex)
            searchTextChanged(m_searchFromUser);
    });
}

BRWGroupMasterViewController::~BRWGroupMasterViewController()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
}

void BRWGroupMasterViewController::setGroupUUID(const QString &groupUUID)
{
    m_groupUUID = groupUUID;
    const bool allBatches = groupUUID == AllBatchesGroupUUID;
    m_outlineView->setIndentation(allBatches ? 0 : 10);
    m_segmentedControl->setEnabled(!allBatches);
    m_newRecipeAction->setEnabled(!allBatches);
    if (allBatches)
        m_model->setBatchReader({});
    else
        m_model->setBatchReader([](const QString &recipeUUID) {
            return BRWRecipes::sharedInstance().batchSummariesForRecipeWithUUID(recipeUUID).value_or(
                std::vector<BRWSummary>());
        });
    updateUI();
    // The first selection is posted once the current pass of the event loop is over, so that the
    // container beside the browser is in place to hear it. A list that has rows starts with its
    // first row selected.
    QTimer::singleShot(0, this, [this] {
        if (!displayItems().empty() && !m_outlineView->selectionModel()->hasSelection())
            selectRows({m_model->index(0, 0)});
        else
            outlineViewSelectionDidChangeInternal();
    });
    updateMenu();
}

BRWGroupMasterViewController::ListedItems BRWGroupMasterViewController::listedOf(
    const std::vector<BRWSummary> &summaries)
{
    ListedItems rows;
    rows.reserve(summaries.size());
    for (const BRWSummary &summary : summaries)
        rows.push_back({summary.name(), summary.uuid()});
    return rows;
}

BRWGroupMasterViewController::ListedItems &BRWGroupMasterViewController::changeListed()
{
    ++m_listedVersion;
    if (m_groupInfo.use_count() > 1)
        m_groupInfo = std::make_shared<ListedItems>(*m_groupInfo);
    return *m_groupInfo;
}

void BRWGroupMasterViewController::eraseListed(int index)
{
    ListedItems &items = changeListed();
    items.erase(items.begin() + index);
}

bool BRWGroupMasterViewController::sortsBefore(const QString &name, const QString &other)
{
    // The order the lists come in: all recipes and a group's recipes by name as people read them.
    return NameOrder::lessThan(name, other);
}

void BRWGroupMasterViewController::updateUI()
{
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    BRWRecipeListing &listing = BRWRecipeListing::sharedInstance();
    ListedItems items;
    if (m_groupUUID.isEmpty()) {
        // The library's listing of names and identities, kept between lists: the rows read their
        // batches as they come into sight, so the whole library is not asked for its batches.
        items = listing.entries();
    } else if (m_groupUUID == AllBatchesGroupUUID) {
        items = listedOf(recipes.allBatchSummariesNewestFirst());
    } else {
        items = listedOf(
            recipes.summariesForAllRecipesInGroupWithUUID(m_groupUUID).value_or(std::vector<BRWSummary>()));
        const QSet<QString> withBatches = listing.uuidsWithBatches();
        for (Listed &item : items)
            item.hasBatches = withBatches.contains(item.uuid);
    }
    m_groupInfo = std::make_shared<ListedItems>(std::move(items));
    ++m_listedVersion;
    // A search still running in the background is overtaken by the rows shown here, and what it
    // would have told the container is told now.
    const bool searchWaiting = m_searchPending;
    const bool searchFromUser = m_searchFromUser;
    showSearchResults();
    updateMenu();
    if (searchWaiting && !m_searchPending)
        finishSearch(searchFromUser);
}

bool BRWGroupMasterViewController::passesSearch(const Listed &item, const QStringList &words) const
{
    // In the all-batches set a row is searched through the recipe as that batch brewed it.
    return words.isEmpty()
        || BRWRecipeSearchIndex::sharedInstance().matches(item.uuid, item.name, words, m_groupUUID == AllBatchesGroupUUID);
}

void BRWGroupMasterViewController::showSearchResults()
{
    ++m_searchRun; // what a search in the background finds after this is not shown
    const QStringList words = BRWRecipeSearchIndex::wordsOfTerm(m_searchField->text());
    // While the search index is still being read, the rows are those it can tell (the others are
    // matched by their names) until the whole result comes once it is in.
    m_awaitingIndex = !words.isEmpty() && !BRWRecipeSearchIndex::sharedInstance().isComplete(m_groupUUID == AllBatchesGroupUUID);
    m_searchPending = m_awaitingIndex;
    if (!m_awaitingIndex)
        m_searchFromUser = false;
    if (words.isEmpty()) {
        showRows(nullptr);
        return;
    }
    std::vector<int> passing;
    const ListedItems &items = *m_groupInfo;
    for (int i = 0; i < int(items.size()); ++i)
        if (passesSearch(items[size_t(i)], words))
            passing.push_back(i);
    showRows(&passing);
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
    const QSet<QString> manyWanted = wanted.size() > 4 ? QSet<QString>(wanted.cbegin(), wanted.cend()) : QSet<QString>();
    const auto isWanted = [&wanted, &manyWanted](const QString &uuid) {
        return wanted.size() > 4 ? manyWanted.contains(uuid) : wanted.contains(uuid);
    };
    QHash<QString, int> rowOfWanted;

    const ListedItems &items = *m_groupInfo;
    std::vector<RecipeRow> rows;
    rows.reserve(passing ? passing->size() : items.size());
    const auto add = [&](const Listed &item) {
        if (!wanted.isEmpty() && isWanted(item.uuid))
            rowOfWanted.insert(item.uuid, int(rows.size()));
        rows.push_back({item.name, item.uuid, std::nullopt, item.hasBatches});
    };
    if (passing)
        for (int i : *passing)
            add(items[size_t(i)]);
    else
        for (const Listed &item : items)
            add(item);
    m_shownVersion = m_listedVersion;
    m_shownAll = !passing;
    m_shownPassing = passing ? *passing : std::vector<int>();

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
        if (const QModelIndex index = row >= 0 ? m_model->index(row, 0) : m_model->indexOfUUID(uuid); index.isValid())
            again.append(index);
    }
    selectRows(again);
    m_notifying = notifying;
}

void BRWGroupMasterViewController::searchInBackground(const QStringList &words, bool fromUser)
{
    const quint64 run = ++m_searchRun;
    m_searchPending = true;
    m_searchFromUser = m_searchFromUser || fromUser;
    const std::shared_ptr<const ListedItems> items = m_groupInfo;
    const quint64 version = m_listedVersion;
    // In the all-batches set a row is searched through the recipe as that batch brewed it.
    const BRWRecipeSearchIndex::Snapshot index
        = BRWRecipeSearchIndex::sharedInstance().snapshot(m_groupUUID == AllBatchesGroupUUID);
    const QPointer<BRWGroupMasterViewController> browser(this);
    QThreadPool::globalInstance()->start([browser, run, version, items, index, words] {
        std::vector<int> passing = index.matchingPlaces(*items, words);
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return; // the program is ending
        QMetaObject::invokeMethod(
            application,
            [browser, run, version, passing = std::move(passing)] {
                if (browser)
                    browser->takeSearchResults(run, version, passing);
            },
            Qt::QueuedConnection);
    });
}

void BRWGroupMasterViewController::takeSearchResults(quint64 run, quint64 version, const std::vector<int> &passing)
{
    if (run != m_searchRun)
        return; // a later search, or a reload, has taken its place
    if (version != m_listedVersion) {
        // The set changed while it was searched: again, over the set as it is.
        searchInBackground(BRWRecipeSearchIndex::wordsOfTerm(m_searchField->text()), false);
        return;
    }
    m_searchPending = false;
    const bool fromUser = std::exchange(m_searchFromUser, false);
    if (!m_shownAll && m_shownVersion == version && m_shownPassing == passing && !fromUser)
        return; // found what is shown
    showRows(&passing);
    finishSearch(fromUser);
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
    m_outlineView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
        selectRows({m_model->index(row, 0)});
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

int BRWGroupMasterViewController::listedIndexOf(const QString &uuid) const
{
    const ListedItems &items = *m_groupInfo;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].uuid == uuid)
            return int(i);
    return -1;
}

void BRWGroupMasterViewController::insertListed(const Listed &item)
{
    ListedItems &items = changeListed();
    items.insert(std::upper_bound(items.begin(), items.end(), item.name,
                     [](const QString &name, const Listed &listed) { return sortsBefore(name, listed.name); }),
        item);
}

void BRWGroupMasterViewController::listItem(const Listed &item, const QStringList &words)
{
    insertListed(item);
    if (!passesSearch(item, words))
        return;
    const std::vector<RecipeRow> &shown = displayItems();
    const auto at = std::upper_bound(shown.begin(), shown.end(), item.name,
        [](const QString &name, const RecipeRow &row) { return sortsBefore(name, row.name); });
    m_model->insertRowAt(int(at - shown.begin()), {item.name, item.uuid, std::nullopt, item.hasBatches});
}

void BRWGroupMasterViewController::unlistItem(const QString &uuid)
{
    if (const int index = listedIndexOf(uuid); index >= 0)
        eraseListed(index);
    m_model->removeRowAt(m_model->rowOfUUID(uuid));
}

void BRWGroupMasterViewController::listBatch(const QString &uuid, const QStringList &words)
{
    // The order of the all-batches set: newest brewed first, the earlier stored first among
    // equal dates; a batch with no date of brewing is not listed.
    const auto brewedOf = [](const BRWRecipeBatchEntity *batch) {
        const Value brewed = batch ? batch->value(QStringLiteral("dateBrewed")) : Value();
        return brewed.isDate() ? std::optional<double>(brewed.dateValue()) : std::nullopt;
    };
    const BRWRecipeBatchEntity *batch = BRWRecipes::batchEntityWithUUID(uuid);
    const std::optional<double> brewed = brewedOf(batch);
    if (!brewed)
        return;
    // Whether the batch of that UUID comes before this one (a look-up of each compared row).
    const auto comesBefore = [&](const QString &other) {
        const BRWRecipeBatchEntity *entity = BRWRecipes::batchEntityWithUUID(other);
        const std::optional<double> date = brewedOf(entity);
        return date && (*date > *brewed || (*date == *brewed && entity->objectID() < batch->objectID()));
    };
    const Listed item {batch->name(), uuid};
    ListedItems &items = changeListed();
    items.insert(std::partition_point(items.begin(), items.end(), [&](const Listed &l) { return comesBefore(l.uuid); }),
        item);
    if (!passesSearch(item, words))
        return;
    const std::vector<RecipeRow> &shown = displayItems();
    const auto at = std::partition_point(shown.begin(), shown.end(), [&](const RecipeRow &r) { return comesBefore(r.uuid); });
    m_model->insertRowAt(int(at - shown.begin()), {item.name, uuid, std::nullopt, false});
}

void BRWGroupMasterViewController::renameItem(const QString &uuid, const QString &name, const QStringList &words)
{
    const int index = listedIndexOf(uuid);
    if (index < 0)
        return;
    Listed item = (*m_groupInfo)[size_t(index)];
    item.name = name;
    const int row = m_model->rowOfUUID(uuid);
    const bool passes = passesSearch(item, words);
    if (row >= 0 && !passes) {
        unlistItem(uuid);
        insertListed(item);
        return;
    }
    if (row < 0) {
        eraseListed(index);
        listItem(item, words);
        return;
    }
    if ((*m_groupInfo)[size_t(index)].name == name)
        return;
    eraseListed(index);
    insertListed(item);
    // Its new place among the other shown rows, which are in order on either side of it.
    const std::vector<RecipeRow> &shown = displayItems();
    const auto byName = [](const QString &n, const RecipeRow &other) { return sortsBefore(n, other.name); };
    int to = int(std::upper_bound(shown.begin(), shown.begin() + row, name, byName) - shown.begin());
    if (to == row)
        to = int(std::upper_bound(shown.begin() + row + 1, shown.end(), name, byName) - shown.begin());
    m_model->renameRow(row, name, to);
}

void BRWGroupMasterViewController::applySavedChanges(const Value &changes)
{
    // The search index learns of the same changes before any row is matched against it.
    BRWRecipeSearchIndex::sharedInstance().noteSavedChanges(changes);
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
    QStringList changedBatches = uuids(SavedInsertedKey, "BRWRecipeBatchEntity");
    changedBatches += uuids(SavedUpdatedKey, "BRWRecipeBatchEntity");
    const QStringList deletedBatches = uuids(SavedDeletedKey, "BRWRecipeBatchEntity");
    const bool groupChanged = !m_groupUUID.isEmpty() && m_groupUUID != AllBatchesGroupUUID
        && (uuids(SavedUpdatedKey, "BRWGroupEntity").contains(m_groupUUID)
            || uuids(SavedDeletedKey, "BRWGroupEntity").contains(m_groupUUID));

    if (insertedRecipes.isEmpty() && updatedRecipes.isEmpty() && deletedRecipes.isEmpty() && changedBatches.isEmpty()
        && deletedBatches.isEmpty() && !groupChanged)
        return;
    // Every batch of the library, newest brewed first: a written batch is placed again by its
    // date. Otherwise recipes, with their batches beneath.
    const bool allBatches = m_groupUUID == AllBatchesGroupUUID;
    if (allBatches && changedBatches.isEmpty() && deletedBatches.isEmpty())
        return;
    // A save of many items at once (a multiple delete, a sync) is cheaper read again whole.
    constexpr qsizetype ManyItems = 200;
    const qsizetype written = allBatches ? changedBatches.size() + deletedBatches.size()
                                         : insertedRecipes.size() + updatedRecipes.size() + deletedRecipes.size();
    if (written > ManyItems) {
        contentsChangedInAnotherView();
        return;
    }

    const QStringList words = BRWRecipeSearchIndex::wordsOfTerm(m_searchField->text());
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
    if (m_groupUUID.isEmpty()) {
        added = insertedRecipes;
    } else if (groupChanged) {
        // The group's recipes as they are now, against those listed.
        QSet<QString> members;
        for (const BRWSummary &summary :
            recipes.summariesForAllRecipesInGroupWithUUID(m_groupUUID).value_or(std::vector<BRWSummary>()))
            members.insert(summary.uuid());
        QSet<QString> listed;
        for (const Listed &item : *m_groupInfo) {
            listed.insert(item.uuid);
            if (!members.contains(item.uuid))
                gone.append(item.uuid);
        }
        for (const QString &uuid : std::as_const(members))
            if (!listed.contains(uuid))
                added.append(uuid);
    }
    for (const QString &uuid : gone)
        unlistItem(uuid);
    for (const QString &uuid : added)
        if (const auto summary = recipes.summaryForRecipeWithUUID(uuid); summary && listedIndexOf(uuid) < 0)
            listItem({summary->name(), uuid}, words);
    for (const QString &uuid : updatedRecipes) {
        if (added.contains(uuid))
            continue;
        if (const auto summary = recipes.summaryForRecipeWithUUID(uuid))
            renameItem(uuid, summary->name(), words);
    }
    // The batch rows of the recipes whose batches changed.
    QSet<int> recipesOfBatches;
    for (const QString &batch : changedBatches) {
        const QString recipe = recipes.parentRecipeUUIDForBatchWithUUID(batch);
        if (const int index = listedIndexOf(recipe); index >= 0 && !(*m_groupInfo)[size_t(index)].hasBatches)
            changeListed()[size_t(index)].hasBatches = true;
        recipesOfBatches.insert(m_model->rowOfUUID(recipe));
    }
    for (const QString &batch : deletedBatches)
        if (const QModelIndex row = m_model->indexOfUUID(batch); row.isValid())
            recipesOfBatches.insert(row.parent().row());
    recipesOfBatches.remove(-1);
    for (int row : std::as_const(recipesOfBatches))
        m_model->reloadBatches(row);

    m_notifying = notifying;
    settleSelection(before, firstIndex);
}

void BRWGroupMasterViewController::selectItemWithUUID(const QString &uuid)
{
    if (const int row = m_model->rowOfUUID(uuid); row >= 0) {
        selectRows({m_model->index(row, 0)});
        return;
    }
    if (m_groupUUID == AllBatchesGroupUUID)
        return;
    const int recipeRow = m_model->rowOfUUID(BRWRecipes::sharedInstance().parentRecipeUUIDForBatchWithUUID(uuid));
    if (recipeRow < 0)
        return;
    const QModelIndex recipe = m_model->index(recipeRow, 0);
    for (int b = 0; b < m_model->rowCount(recipe); ++b) {
        const QModelIndex batch = m_model->index(b, 0, recipe);
        if (uuidOfRow(batch) == uuid) {
            m_outlineView->setExpanded(recipe, true);
            selectRows({batch});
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
    m_isBatch = isBatchRow(row) || m_groupUUID == AllBatchesGroupUUID;
    const QString uuid = uuidOfRow(row);
    if (uuid.isEmpty()) {
        postForNoRecipe();
        return;
    }
    NotificationCenter::defaultCenter().post(BRWRecipeOrBatchSelectedNotification, this,
        Value::dictionary({{"UUID", Value(uuid)}, {"isBatch", Value(m_isBatch)}}));
}

void BRWGroupMasterViewController::postForNoRecipe()
{
    NotificationCenter::defaultCenter().post(BRWRecipeOrBatchSelectedNotification, this,
        Value::dictionary({{"UUID", Value()}, {"isBatch", Value(m_isBatch)}}));
}

void BRWGroupMasterViewController::searchTextChanged(bool fromUser)
{
    m_searchTimer->stop();
    const QStringList words = BRWRecipeSearchIndex::wordsOfTerm(m_searchField->text());
    BRWRecipeSearchIndex &index = BRWRecipeSearchIndex::sharedInstance();
    const bool allBatches = m_groupUUID == AllBatchesGroupUUID;
    if (!words.isEmpty() && !index.isComplete(allBatches)) {
        // The search index is still being read: the rows stay as they are until it is in, and
        // then change once, to the whole result.
        ++m_searchRun; // what a search in the background finds after this is not shown
        m_searchPending = true;
        m_searchFromUser = m_searchFromUser || fromUser;
        m_awaitingIndex = true;
        index.startBuilding(allBatches);
        return;
    }
    m_awaitingIndex = false;
    if (!words.isEmpty() && int(m_groupInfo->size()) >= g_backgroundSearchFrom) {
        searchInBackground(words, fromUser);
        return;
    }
    showSearchResults();
    finishSearch(fromUser);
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

bool BRWGroupMasterViewController::stringContainsSubstring(const QString &text, const QString &word)
{
    return text.contains(word, Qt::CaseInsensitive);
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
    BRWDetailViewController::removeObservations();
}
