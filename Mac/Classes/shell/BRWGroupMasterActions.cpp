// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe browser's actions on the listed items. Every change goes through the recipe library,
// whose save reloads the browser before the call returns, so the new row can be selected at once.
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "formats/BRWFileImportExportManager.h"
#include "kit/BRWNotificationNames.h"
#include "kit/DeleteConfirmation.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipes.h"
#include "rendering/BRWMissingIngredientsOrder.h"
#include "rendering/RecipePages.h"
#include "shell/BRWGroupMasterViewController.h"
#include "shell/ImportPanel.h"
#include "shell/ZymoraAppDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>

namespace
{

int g_beeps = 0;

// The export menu's tags and the file types they choose; HTML and PDF take batches as well.
struct ExportChoice {
    qint32 fileType;
    bool batches;
};
constexpr ExportChoice exportChoices[] = { { BRWExportFileTypeZM2, false }, { BRWExportFileTypeREC, false },
    { BRWExportFileTypeBeerXML, false }, { BRWExportFileTypeHTML, true }, { BRWExportFileTypePDF, true } };

} // namespace

int BRWGroupMasterViewController::beepCount()
{
    return g_beeps;
}

void BRWGroupMasterViewController::beep()
{
    ++g_beeps;
    QApplication::beep();
}

void BRWGroupMasterViewController::addRecipe()
{
    const Value recipe = BRWRecipes::sharedInstance().createRecipeAndAddToGroupWithUUID(groupUUID());
    revealItem(recipe[BRWRecordKeys::UUID].toString());
    if (displayItems().size() == 1)
        outlineViewSelectionDidChangeInternal();
    else
        selectItemWithUUID(recipe[BRWRecordKeys::UUID].toString());
}

void BRWGroupMasterViewController::revealItem(const QString &uuid)
{
    if (isShown(uuid) || m_searchField->text().isEmpty())
        return;
    m_searchField->clear();
    searchTextChanged(false); // now, not after the typing pause the field's change starts
}

void BRWGroupMasterViewController::selectNewItem(const QString &uuid)
{
    revealItem(uuid);
    selectItemWithUUID(uuid);
}

bool BRWGroupMasterViewController::isShown(const QString &uuid) const
{
    // A batch shows under its recipe's row.
    return m_model->rowOfUUID(uuid) >= 0
        || m_model->rowOfUUID(BRWRecipes::sharedInstance().parentRecipeUUIDForBatchWithUUID(uuid)) >= 0;
}

void BRWGroupMasterViewController::addBatch()
{
    const QModelIndexList selected = selectedRowsInOrder();
    if (selected.size() != 1 || m_list->isAllBatches()) {
        beep();
        return;
    }
    QModelIndex row = selected.first();
    if (isBatchRow(row))
        row = row.parent();
    const Value batch = BRWRecipes::sharedInstance().batchCreation().addBatchToRecipeWithUUID(uuidOfRow(row));
    selectNewItem(batch[BRWRecordKeys::UUID].toString());
}

void BRWGroupMasterViewController::duplicateItem()
{
    const QModelIndexList selected = selectedRowsInOrder();
    if (selected.size() != 1) {
        beep();
        return;
    }
    const QString group = m_list->isAllBatches() ? QString() : groupUUID();
    const Value copy = BRWRecipes::sharedInstance().duplicateItemWithUUID(uuidOfRow(selected.first()), group);
    selectNewItem(copy[BRWRecordKeys::UUID].toString());
}

void BRWGroupMasterViewController::promoteBatch()
{
    const QModelIndexList selected = selectedRowsInOrder();
    const bool batch = selected.size() == 1 && (isBatchRow(selected.first()) || m_list->isAllBatches());
    if (!batch) {
        beep();
        return;
    }
    const QString group = m_list->isAllBatches() ? QString() : groupUUID();
    const Value recipe
        = BRWRecipes::sharedInstance().promoteBatchWithUUID(uuidOfRow(selected.first()), group);
    selectNewItem(recipe[BRWRecordKeys::UUID].toString());
}

void BRWGroupMasterViewController::deleteItems()
{
    deleteRows(selectedRowsInOrder());
}

void BRWGroupMasterViewController::deleteRows(const QModelIndexList &rows)
{
    if (rows.isEmpty())
        return;
    QStringList uuids;
    for (const QModelIndex &row : rows)
        if (!uuids.contains(uuidOfRow(row)))
            uuids.append(uuidOfRow(row));
    // The rows of the all-batches set are batches of every recipe: they are deleted as from the
    // whole library.
    const QString group = m_list->isAllBatches() ? QString() : groupUUID();
    // A recipe deleted from the library takes its batches with it: the question says how many.
    QString message = Localized_String(QStringLiteral("Are you sure you want to delete the selected items?"));
    const int batches = BRWRecipes::sharedInstance().recipeGroups().batchesDeletedWith(uuids, group);
    // One item deleted brewed "it", several "them"; one batch "is", several "are".
    const bool one = uuids.size() == 1;
    if (batches == 1)
        message += QLatin1Char(' ')
            + Localized_String(one ? QStringLiteral("The batch brewed from it is deleted too.")
                                   : QStringLiteral("The batch brewed from them is deleted too."));
    else if (batches > 1)
        message += QLatin1Char(' ')
            + Localized_String(one ? QStringLiteral("The %1 batches brewed from it are deleted too.")
                                   : QStringLiteral("The %1 batches brewed from them are deleted too."))
                  .arg(batches);
    if (!DeleteConfirmation::confirm(Localized_String(QStringLiteral("Delete Items")), message))
        return;
    BRWRecipes::sharedInstance().recipeGroups().removeItems(uuids, group);
    outlineViewSelectionDidChangeInternal();
}

void BRWGroupMasterViewController::exportItems(int tag)
{
    if (tag < 0 || tag >= int(std::size(exportChoices)))
        return;
    const ExportChoice choice = exportChoices[tag];
    const QModelIndexList rows = selectedRowsInOrder();
    if (rows.isEmpty())
        return;
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    Value items = Value::array();
    bool skipped = false;
    for (const QModelIndex &row : rows) {
        const bool batch = isBatchRow(row) || m_list->isAllBatches();
        if (batch && !choice.batches) {
            skipped = true;
            continue;
        }
        const Value item
            = batch ? recipes.batchWithUUID(uuidOfRow(row)) : recipes.recipeForUUID(uuidOfRow(row));
        if (item.isDictionary())
            items.append(item);
    }
    if (skipped) {
        const QString ok = Localized_String(QStringLiteral("OK"));
        if (items.isEmpty()) {
            AlertService::show(Localized_String(QStringLiteral("Nothing to Export")),
                Localized_String(
                    QStringLiteral("None of the selected items can be exported to your chosen format. "
                                   "Only recipes may be exported to that format.")),
                { ok });
            return;
        }
        AlertService::show(Localized_String(QStringLiteral("Ignored Some Items")),
            Localized_String(
                QStringLiteral("Some of the selected items cannot be exported to your chosen format. "
                               "Only recipes may be exported to that format.")),
            { ok });
    }
    const QString folder = m_folderChooser
        ? m_folderChooser()
        : QFileDialog::getExistingDirectory(
            this, Localized_String(QStringLiteral("Select Folder for Exported Items")));
    if (folder.isEmpty())
        return;
    BRWFileImportExportManager::sharedInstance().exportItems(items, folder, choice.fileType);
}

void BRWGroupMasterViewController::copyItemsToClipboard()
{
    const QModelIndexList rows = selectedRowsInOrder();
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    QString text;
    for (int i = 0; i < rows.size(); ++i) {
        const bool batch = isBatchRow(rows[i]) || m_list->isAllBatches();
        const Value recipe = batch ? recipes.batchWithUUID(uuidOfRow(rows[i]))[BRWRecordKeys::ModifiedRecipe]
                                   : recipes.recipeForUUID(uuidOfRow(rows[i]));
        if (!recipe.isDictionary())
            continue;
        text += RecipePages::renderRecipeToStringForClipboard(recipe);
        if (i != rows.size() - 1)
            text += QStringLiteral("***********************************\n\n");
    }
    QApplication::clipboard()->setText(text);
}

void BRWGroupMasterViewController::importFiles()
{
    const QStringList paths = ImportPanel::chooseFiles(this);
    if (paths.isEmpty())
        return;
    if (ZymoraAppDelegate *delegate = ZymoraAppDelegate::sharedDelegate())
        delegate->importFiles(paths);
}

void BRWGroupMasterViewController::createOrderFromMissing()
{
    const QModelIndexList rows = selectedRowsInOrder();
    if (rows.isEmpty())
        return;
    Value uuids = Value::array();
    for (const QModelIndex &row : rows)
        uuids.append(Value(uuidOfRow(row)));
    const BRWMissingIngredientsOrder::Result result
        = BRWMissingIngredientsOrder::orderFromFirstSupplier(uuids);
    if (result.outcome == BRWMissingIngredientsOrder::Outcome::NoSupplier) {
        AlertService::show(Localized_String(QStringLiteral("No Supplier")),
            Localized_String(QStringLiteral("An order needs a supplier. Add one under Ordering, Suppliers, "
                                            "then order the missing ingredients again.")),
            { Localized_String(QStringLiteral("OK")) });
        return;
    }
    if (result.outcome != BRWMissingIngredientsOrder::Outcome::Ordered)
        return;
    NotificationCenter::defaultCenter().post(BRWNotificationNames::BRWOpenOrderNotification, this,
        Value::dictionary({ { BRWRecordKeys::UUID, Value(result.orderUUID) } }));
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
