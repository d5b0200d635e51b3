// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RecipeBrowserActions.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "formats/BRWFileImportExportManager.h"
#include "kit/BRWNotificationNames.h"
#include "kit/DeleteConfirmation.h"
#include "kit/FilePanel.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipes.h"
#include "rendering/BRWMissingIngredientsOrder.h"
#include "rendering/RecipePages.h"
#include "shell/ImportPanel.h"
#include "shell/ZymoraAppDelegate.h"

#include <QApplication>
#include <QClipboard>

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

RecipeBrowserActions::RecipeBrowserActions(RecipeBrowserSelection selection, QWidget *browser)
    : m_selection(std::move(selection))
    , m_browser(browser)
{
}

int RecipeBrowserActions::beepCount()
{
    return g_beeps;
}

void RecipeBrowserActions::beep()
{
    ++g_beeps;
    QApplication::beep();
}

QString RecipeBrowserActions::addRecipe() const
{
    const Value recipe
        = BRWRecipes::sharedInstance().createRecipeAndAddToGroupWithUUID(m_selection.groupUUID);
    return recipe[BRWRecordKeys::UUID].toString();
}

std::optional<QString> RecipeBrowserActions::addBatch() const
{
    if (m_selection.items.size() != 1 || m_selection.isAllBatches) {
        beep();
        return std::nullopt;
    }
    const Value batch = BRWRecipes::sharedInstance().batchCreation().addBatchToRecipeWithUUID(
        m_selection.items.first().topRowUUID);
    return batch[BRWRecordKeys::UUID].toString();
}

std::optional<QString> RecipeBrowserActions::duplicateItem() const
{
    if (m_selection.items.size() != 1) {
        beep();
        return std::nullopt;
    }
    const Value copy = BRWRecipes::sharedInstance().duplicateItemWithUUID(
        m_selection.items.first().uuid, m_selection.groupOfChanges());
    return copy[BRWRecordKeys::UUID].toString();
}

std::optional<QString> RecipeBrowserActions::promoteBatch() const
{
    const bool batch = m_selection.items.size() == 1 && m_selection.items.first().isBatch;
    if (!batch) {
        beep();
        return std::nullopt;
    }
    const Value recipe = BRWRecipes::sharedInstance().promoteBatchWithUUID(
        m_selection.items.first().uuid, m_selection.groupOfChanges());
    return recipe[BRWRecordKeys::UUID].toString();
}

bool RecipeBrowserActions::deleteItems() const
{
    if (m_selection.items.isEmpty())
        return false;
    QStringList uuids;
    for (const RecipeBrowserSelection::Item &item : m_selection.items)
        if (!uuids.contains(item.uuid))
            uuids.append(item.uuid);
    // The rows of the all-batches set are batches of every recipe: they are deleted as from the
    // whole library.
    const QString group = m_selection.groupOfChanges();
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
        return false;
    BRWRecipes::sharedInstance().recipeGroups().removeItems(uuids, group);
    return true;
}

void RecipeBrowserActions::exportItems(int tag, const std::function<QString()> &chooseFolder) const
{
    if (tag < 0 || tag >= int(std::size(exportChoices)))
        return;
    const ExportChoice choice = exportChoices[tag];
    if (m_selection.items.isEmpty())
        return;
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    Value items = Value::array();
    bool skipped = false;
    for (const RecipeBrowserSelection::Item &selected : m_selection.items) {
        if (selected.isBatch && !choice.batches) {
            skipped = true;
            continue;
        }
        const Value item
            = selected.isBatch ? recipes.batchWithUUID(selected.uuid) : recipes.recipeForUUID(selected.uuid);
        if (item.isDictionary())
            items.append(item);
    }
    if (skipped) {
        const QString ok = Localized_String(QStringLiteral("OK"));
        if (items.isEmpty()) {
            AlertService::report(Localized_String(QStringLiteral("Nothing to Export")),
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
    const QString folder = chooseFolder
        ? chooseFolder()
        : FilePanel::chooseFolder(
            m_browser, Localized_String(QStringLiteral("Select Folder for Exported Items")));
    if (folder.isEmpty())
        return;
    BRWFileImportExportManager::sharedInstance().exportItems(items, folder, choice.fileType);
}

void RecipeBrowserActions::copyItemsToClipboard() const
{
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    QString text;
    for (int i = 0; i < m_selection.items.size(); ++i) {
        const RecipeBrowserSelection::Item &item = m_selection.items[i];
        const Value recipe = item.isBatch ? recipes.batchWithUUID(item.uuid)[BRWRecordKeys::ModifiedRecipe]
                                          : recipes.recipeForUUID(item.uuid);
        if (!recipe.isDictionary())
            continue;
        text += RecipePages::renderRecipeToStringForClipboard(recipe);
        if (i != m_selection.items.size() - 1)
            text += QStringLiteral("***********************************\n\n");
    }
    QApplication::clipboard()->setText(text);
}

void RecipeBrowserActions::importFiles(QWidget *browser)
{
    const QStringList paths = ImportPanel::chooseFiles(browser);
    if (paths.isEmpty())
        return;
    if (ZymoraAppDelegate *delegate = ZymoraAppDelegate::sharedDelegate())
        delegate->importFiles(paths);
}

void RecipeBrowserActions::createOrderFromMissing() const
{
    if (m_selection.items.isEmpty())
        return;
    Value uuids = Value::array();
    for (const RecipeBrowserSelection::Item &item : m_selection.items)
        uuids.append(Value(item.uuid));
    const BRWMissingIngredientsOrder::Result result
        = BRWMissingIngredientsOrder::orderFromFirstSupplier(uuids);
    if (result.outcome == BRWMissingIngredientsOrder::Outcome::NoSupplier) {
        AlertService::report(Localized_String(QStringLiteral("No Supplier")),
            Localized_String(QStringLiteral("An order needs a supplier. Add one under Ordering, Suppliers, "
                                            "then order the missing ingredients again.")),
            { Localized_String(QStringLiteral("OK")) });
        return;
    }
    if (result.outcome != BRWMissingIngredientsOrder::Outcome::Ordered)
        return;
    NotificationCenter::defaultCenter().post(BRWNotificationNames::BRWOpenOrderNotification, m_browser,
        Value::dictionary({ { BRWRecordKeys::UUID, Value(result.orderUUID) } }));
}
