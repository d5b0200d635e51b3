// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWItemEditorDetailViewController.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BatchRecalculation.h"
#include "calculations/LocalizedString.h"
#include "calculations/RecipeRecalculation.h"
#include "editor/BRWEditorCellFactory.h"
#include "editor/BRWEditorListView.h"
#include "editor/BRWItemEditorCellController.h"
#include "editor/BRWLinkView.h"
#include "editor/BRWRecipeInspectorController.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/BRWNotificationNames.h"
#include "kit/BRWPagePrinter.h"
#include "kit/ItemPageSource.h"
#include "kit/ProgramStore.h"
#include "kit/WindowAdditions.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeProfileRule.h"
#include "recipes/BRWRecipes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

// Loads the recipe or batch named by a uuid, shows it in a list of cells and stores what the cells
// change. All cells work on the one shared dictionary in m_item; a reported change leads to
// recalculation, a refresh of every cell and the inspector, and then a store if the content
// differs from the last stored copy. A reload notification fetches the item afresh and feeds it to
// the existing cells, while a new uuid builds new ones. When the item can no longer be found, the
// editor empties itself and emits itemVanished.
BRWItemEditorDetailViewController::BRWItemEditorDetailViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWDetailViewController(windowController, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_linkView = new BRWLinkView(this);
    m_linkView->setDelegate(this);
    layout->addWidget(m_linkView);
    m_listView = new BRWEditorListView(this);
    layout->addWidget(m_listView, 1);

    m_inspector = std::make_unique<BRWRecipeInspectorController>();
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.removeObserver(static_cast<const void *>(this));
    centre.addObserver(this, BRWNotificationNames::BRWRecipeInspectorStateChangedNotification, nullptr,
        [this](const Notification &) { inspectorToggled(); });
    centre.addObserver(this, ProgramStore::ReloadNowNotification, nullptr,
        [this](const Notification &) { undoPerformed(); });
    inspectorToggled();
}

BRWItemEditorDetailViewController::~BRWItemEditorDetailViewController()
{
    // Observers go first, so that no notification can call into an editor that is being taken
    // apart.
    removeObservations();
    if (m_inspector)
        m_inspector->close();
    m_linkView->setDelegate(nullptr);
    // The cells are released while the list view and the members they refer to still exist.
    setCellControllers({});
    m_item = Value();
    m_recipe = Value();
    m_uuid.clear();
}

void BRWItemEditorDetailViewController::removeObservations()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    BRWDetailViewController::removeObservations();
}

bool BRWItemEditorDetailViewController::typingOutsideEditor() const
{
    // While the user types a search beside the editor, the selection (and so the editor) changes
    // under the typing; the typing must go on.
    QWidget *focus = QApplication::focusWidget();
    // Without a focused widget the cast gives null and the answer is no. A line edit inside this
    // editor does not count, so its edit is still ended on a switch.
    return qobject_cast<QLineEdit *>(focus) && !isAncestorOf(focus);
}

void BRWItemEditorDetailViewController::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    // Edits are ended while m_uuid and m_item are still the old ones, so a change reported now is
    // stored in the item it was typed into.
    if (!typingOutsideEditor())
        stopAllEdits();
    m_uuid = uuid;
    if (!loadItem()) {
        letGoOfItem();
        return;
    }
    loadCells();
    m_listView->scrollToTop();
    m_linkView->reloadData();
}

bool BRWItemEditorDetailViewController::loadItem()
{
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    // The uuid alone does not tell the kind: recipes are searched first, then batches. An empty
    // uuid finds neither and makes the load fail.
    m_item = m_uuid.isEmpty() ? Value() : recipes.recipeForUUID(m_uuid);
    if (m_item.isDictionary()) {
        // For a recipe both members are the same container. For a batch m_recipe is the recipe
        // inside m_item, so an edit to either handle is part of what gets stored.
        m_recipe = m_item;
        m_isBatch = false;
        recalculateFigures();
    } else {
        m_item = m_uuid.isEmpty() ? Value() : recipes.batchWithUUID(m_uuid);
        if (!m_item.isDictionary()) {
            m_item = Value();
            return false;
        }
        m_recipe = BRWBatchView(m_item).modifiedRecipe();
        m_isBatch = true;
        recalculateFigures();
        // Opening the batch shows it as stored: which additions the stock can supply is worked
        // out aside; lots, amounts and hop forms change only with the brewer's own change.
        BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
        engine.setBatch(m_item);
        engine.recalculateAvailabilitiesAsStored();
    }
    m_inspector->setRecipe(m_recipe);
    // A real copy is needed, because a second handle to the same container would always compare
    // equal. It is taken after the recalculation, so refreshed figures alone cause no store, and
    // before the profile check, so a replaced profile does.
    m_asStored = shownItem().duplicate();
    if (checkProfile()) {
        store();
        QPointer<BRWItemEditorDetailViewController> editor(this);
        // Queued so that the message appears after the caller has put the item into the cells, not
        // halfway through the load. The guarded pointer covers an editor deleted in the meantime.
        QMetaObject::invokeMethod(
            this,
            [editor] {
                if (editor)
                    editor->warnProfileChange();
            },
            Qt::QueuedConnection);
    }
    return true;
}

void BRWItemEditorDetailViewController::loadCells()
{
    QList<BRWItemEditorCellController *> cells;
    for (const BRWEditorCellFactory::CellEntry &entry : BRWEditorCellFactory::cellsFor(m_isBatch))
        cells.append(BRWEditorCellFactory::create(entry, windowController()));
    setCellControllers(cells);
    // One pass at a time over the whole list: prepareCell reads the item and the batch flag, and
    // updateCell reads what prepareCell prepared.
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->setDelegate(this);
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->setItem(m_item);
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->setIsBatchWithObject(Value(m_isBatch));
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->prepareCell();
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->updateCell();
}

void BRWItemEditorDetailViewController::setCellControllers(const QList<BRWItemEditorCellController *> &cells)
{
    // Without this, clearing an editor that is already empty would rebuild the list view for
    // nothing.
    if (cells == m_cells)
        return;
    const QList<BRWItemEditorCellController *> old = m_cells;
    m_cells = cells;
    QList<QWidget *> rows;
    for (BRWItemEditorCellController *cell : cells) {
        addChildViewController(cell);
        rows.append(cell->view());
    }
    // The list view takes the new rows before the old cells are dismantled, so it is not left
    // showing widgets that are about to be deleted.
    m_listView->setRowViews(rows);
    for (BRWItemEditorCellController *cell : old) {
        if (cells.contains(cell))
            continue;
        // The delegate is cut before the clean-up, because closing a popover can finish an edit
        // and report it. By now m_item may already be the next item or empty, and the report would
        // be applied to that.
        cell->setDelegate(nullptr);
        cell->cleanUpUI();
        removeChildViewController(cell);
        cell->hide();
        // Deletion must wait: a cell's own report can lead here through valueChangedForKey and
        // letGoOfItem, with that cell still on the call stack.
        cell->deleteLater();
    }
}

// Builds new cells for the item already held; nothing is read again from the store.
void BRWItemEditorDetailViewController::updateUI()
{
    loadCells();
    m_linkView->reloadData();
}

void BRWItemEditorDetailViewController::recalculateFigures()
{
    // The recipe comes first because, in a batch, it is part of the batch recalculated next. Both
    // write into the shared dictionaries in place and store nothing.
    if (m_recipe.isDictionary())
        RecipeRecalculation::recalculateBeerRecipe(m_recipe);
    if (m_isBatch)
        BatchRecalculation::recalculateBatch(m_item);
}

void BRWItemEditorDetailViewController::recalculate()
{
    recalculateFigures();
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->updateCell();
    m_inspector->refreshUI();
}

Value BRWItemEditorDetailViewController::shownItem() const
{
    return m_isBatch ? m_item : m_recipe;
}

void BRWItemEditorDetailViewController::store()
{
    // Compares content, so committing a field with its old text writes nothing and leaves no empty
    // undo step.
    if (shownItem() == m_asStored)
        return;
    if (m_isBatch)
        BRWRecipes::sharedInstance().updateBatch(m_item);
    else
        BRWRecipes::sharedInstance().updateRecipe(m_recipe);
    // Renewed after each store, so that the next change is measured against what was last written
    // and not against the state at loading.
    m_asStored = shownItem().duplicate();
}

bool BRWItemEditorDetailViewController::storedItemExists() const
{
    return m_isBatch ? BRWRecipeEntities::batchWithUUID(m_uuid) != nullptr
                     : BRWRecipeEntities::recipeWithUUID(m_uuid) != nullptr;
}

void BRWItemEditorDetailViewController::valueChangedForKey(const QString &, const QString &)
{
    // After letGoOfItem both are null, so a late report from a cell ends here.
    if (!m_item.isDictionary() || !m_recipe.isDictionary())
        return;
    // An item that left the store under the editor (undo of its creation, a sync) takes no edits.
    if (!storedItemExists()) {
        letGoOfItem();
        return;
    }
    // Recalculation comes before the store, so the figures saved belong to the changed values.
    recalculate();
    store();
}

// Keeps the cells, and with them the scroll position, since the uuid and so the kind of item stay
// the same. The links above the list need no reload either.
void BRWItemEditorDetailViewController::undoPerformed()
{
    if (m_uuid.isEmpty())
        return;
    if (!loadItem()) {
        letGoOfItem();
        return;
    }
    // The fresh container resets each cell's represented object to the whole item; prepareCell
    // must follow to point it at the right part again before updateCell reads it.
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->setItem(m_item);
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->prepareCell();
    for (BRWItemEditorCellController *cell : std::as_const(m_cells))
        cell->updateCell();
}

void BRWItemEditorDetailViewController::letGoOfItem()
{
    // Noted before the members are cleared. The signal is left out only when nothing was shown and
    // no uuid is set, as when an editor that has already emptied itself is given an empty uuid.
    // m_uuid itself is kept.
    const bool wasShowing = !m_cells.isEmpty() || m_item.isDictionary() || m_recipe.isDictionary();
    m_item = Value();
    m_recipe = Value();
    m_asStored = Value();
    m_inspector->setRecipe(Value());
    setCellControllers({});
    m_linkView->reloadData();
    if (wasShowing || !m_uuid.isEmpty())
        emit itemVanished();
}

void BRWItemEditorDetailViewController::inspectorToggled()
{
    // The stored setting decides, not the notification, so the constructor can call this to bring
    // the inspector to its starting state.
    if (!UserDefaults::standard().boolValue(BRWDefaultsCatalogue::ShowRecipeInspector)) {
        m_inspector->close();
        return;
    }
    m_inspector->showWindow(this);
    // The inspector floats beside the main window without taking the keyboard.
    if (QWidget *main = WindowAdditions::mainWindow())
        main->activateWindow();
}

void BRWItemEditorDetailViewController::printContents(QObject *)
{
    // Fetches the item again by uuid through the page source instead of using m_item, trying
    // recipe before batch as loadItem does. If neither is found, nothing is printed.
    const ItemPageSource source = ItemPageSource::standard();
    QString html;
    if (Value recipe = source.recipeForUUID(m_uuid); recipe.isDictionary())
        html = source.renderRecipe(recipe);
    else if (Value batch = source.batchWithUUID(m_uuid); batch.isDictionary())
        html = source.renderBatch(batch);
    if (!html.isEmpty())
        BRWPagePrinter::print(html, window());
}

int BRWItemEditorDetailViewController::numberOfItemsInLinkView(BRWLinkView *)
{
    // Links, cells and list rows share one index, so a click on link 2 scrolls to row 2, the third
    // cell. A change of cells therefore needs a reload of the link view.
    return int(m_cells.size());
}

QString BRWItemEditorDetailViewController::linkViewTitleAtIndex(BRWLinkView *, int index)
{
    // An index outside the cells, such as one asked for after they were cleared, gives an empty
    // title.
    return index >= 0 && index < m_cells.size() ? m_cells[index]->title() : QString();
}

void BRWItemEditorDetailViewController::linkViewClickedItemAtIndex(BRWLinkView *, int index)
{
    m_listView->scrollRowToVisible(index, true);
}

// ---- The profile rule -----------------------------------------------------------------------
// A recipe or batch whose equipment profile is gone from the library, or was changed there since,
// gets a profile of its own built from its current values (BRWRecipeProfileRule), is stored at
// once, and the user is told.

bool BRWItemEditorDetailViewController::checkProfile()
{
    // True means that m_item was given a profile of its own in place; loadItem then stores it and
    // queues the warning.
    return BRWRecipeProfileRule::checkProfileForRecipeOrBatch(m_item, m_isBatch);
}

void BRWItemEditorDetailViewController::warnProfileChange()
{
    const QString word = Localized_String(m_isBatch ? QStringLiteral("batch") : QStringLiteral("recipe"));
    const QString format = Localized_String(QStringLiteral(
        "This %@ used a profile that is either no longer available or has been changed.\n\nThis %@ "
        "will now use a profile specific to this %@ and has now been saved."));
    QString message = format;
    // The text holds the placeholder three times, and each is replaced by the same word, so a
    // batch reads "This batch used a profile". The search resumes where the last replacement was
    // made.
    for (int at = message.indexOf(QLatin1String("%@")); at >= 0;
         at = message.indexOf(QLatin1String("%@"), at))
        message.replace(at, 2, word);
    AlertService::report(Localized_String(QStringLiteral("Profile Changed")), message,
        { Localized_String(QStringLiteral("OK")) }, AlertService::Style::Informational);
}
