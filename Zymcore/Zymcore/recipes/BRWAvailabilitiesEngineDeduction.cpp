// SPDX-License-Identifier: GPL-3.0-or-later
// The advisories' alert and the deduction of a brewed batch from the inventory.
#include "recipes/BRWAvailabilitiesEngine.h"

#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecordKeys.h"
#include "platform/AlertService.h"
#include "platform/NumberText.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipeServices.h"

#include <QCoreApplication>
#include <QMetaObject>

void BRWAvailabilitiesEngine::addAdvisory(const QString &title, const QString &message)
{
    // Advisories raised before the first recalculation have nowhere to go.
    if (m_messages)
        m_messages->push_back(BRWAvailabilitiesAdvisory::advisoryWithTitle(title, message));
}

void BRWAvailabilitiesEngine::presentAdvisories(const Advisories &advisories, bool immediately)
{
    if (immediately || !QCoreApplication::instance()) {
        presentAdvisories(advisories);
        return;
    }
    // Let the caller finish its own update before the alert appears.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this, advisories] { presentAdvisories(advisories); },
        Qt::QueuedConnection);
}

void BRWAvailabilitiesEngine::presentAdvisories(const Advisories &advisories)
{
    if (advisories.empty())
        return;
    QString text = advisories.front().message;
    for (size_t i = 1; i < advisories.size(); ++i)
        text += QStringLiteral("\n\n") + advisories[i].message;
    AlertService::show(advisories.front().title, text, { BRWRecipeServices::localized("OK") },
        AlertService::Style::Informational);
}

void BRWAvailabilitiesEngine::markAllIngredientsAsDeducted()
{
    for (const QString &key : { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
             BRWRecordKeys::OtherIngredients, BRWRecordKeys::YeastIngredients })
        for (Value addition : modifiedRecipe()[key].items())
            if (addition.isDictionary())
                addition.set(BRWRecordKeys::IngredientDeducted, "1");
}

void BRWAvailabilitiesEngine::writeInventory(const Value &inventory)
{
    BRWRecipeServices &services = recipeServices();
    for (const auto &[uuid, entry] : inventory.map()) {
        Value item = entry;
        const double stock = std::max(0.0, BRWInventoryLotView(item).amountInStock_gOrPacks());
        item.set(BRWRecordKeys::AmountInStock, NumberText::fromFloat(float(stock)));
        const double onOrder = NumberText::toDouble(services.amountOnOrderForIngredientWithUUID(uuid));
        if (!(stock < 0.001 && onOrder < 0.001)) {
            Value lots = item[BRWRecordKeys::Batches];
            for (int j = lots.size() - 1; j >= 0; --j) {
                const Value lot = lots[j];
                if (BRWInventoryLotView(lot).amountInStock_gOrPacks() < 0.001)
                    lots.removeAt(j);
            }
        }
        services.storeInventoryItem(item);
    }
}

void BRWAvailabilitiesEngine::adjustInventoryForBatchAndSave()
{
    if (!m_batch.isDictionary())
        return;
    BRWRecipeServices &services = recipeServices();
    // Stock and batch change together: one undo step restores both, and one save keeps both.
    UndoManager *undo = services.undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // The advisories of this pass are the engine's messages afterwards: a lot list allocated
    // only now (the batch was never changed in the editor) may switch a hop's form.
    m_messages = Advisories();
    setAvailabilitiesAndWriteInventory(true);
    markAllIngredientsAsDeducted();
    m_batch.set(BRWRecordKeys::AdjustedInventory, "1");
    services.storeBatch(m_batch);
    if (undo) {
        undo->setActionName(BRWRecipeServices::localized("Adjust Inventory"));
        undo->endUndoGrouping();
    }
    services.save();
}
