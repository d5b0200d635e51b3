// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWInventoryCellController.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "platform/AlertService.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/RecipeDictionary.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Key = BRWRecordKeys;

// Shows a batch's stored cost and runs the one-time deduction of its ingredients from the stock.
// The batch's AdjustedInventory flag governs both ends: updateCell disables the button by it, and
// adjustInventory refuses to run again once it is set. After the user agrees, the batch is marked,
// handed to the shared availabilities engine, measured with drawnFromStock and then deducted, in
// that order. The report to the editor at the end brings the refresh that shows the new state.
BRWInventoryCellController::BRWInventoryCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    contentLayout()->addLayout(form);
    m_costLabel = new QLabel(this);
    m_costLabel->setTextFormat(Qt::PlainText);
    form->addRow(
        NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Cost"))), m_costLabel);
    m_adjustButton = new QPushButton(Localized_String(QStringLiteral("Adjust Inventory")), this);
    form->addRow(QString(), m_adjustButton);
    connect(m_adjustButton, &QPushButton::clicked, this, [this] { adjustInventory(); });
}

void BRWInventoryCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(Localized_String(QStringLiteral("Inventory")));
}

QString BRWInventoryCellController::costText(const Value &batch)
{
    // The stored figure counts hundredths, so 1234 is shown as 12.34 in the locale's currency
    // format. Dividing by 100.0 keeps the fraction.
    const double cost = float(BRWBatchView(batch).cost_hundredths()) / 100.0;
    return QLocale().toCurrencyString(cost);
}

// Reads the lots already noted on each addition and looks up nothing itself, so the engine must
// have worked them out first. Grams and packs are added together, so only zero against more than
// zero means anything.
double BRWInventoryCellController::drawnFromStock(const Value &batch)
{
    double drawn = 0;
    const Value recipeRecord = BRWBatchView(batch).modifiedRecipe();
    const BRWRecipeView recipe(recipeRecord);
    for (const Value &additions :
        { recipe.fermentables(), recipe.hops(), recipe.others(), recipe.yeasts() }) {
        for (const Value &addition : additions.items()) {
            // By key: an entry that is neither text nor number reads no here, as it always has.
            if (RecipeDictionary::flag(addition[Key::IngredientDeducted]))
                continue;
            const Value *lots = BRWAdditionView(addition).inventoryLots();
            if (!lots)
                continue;
            // A negative lot counts as zero and cannot cancel another: lots of 50 and -20 give 50,
            // not 30.
            for (const Value &lot : lots->items())
                drawn += std::max(0.0, BRWInventoryLotView(lot).amount_gOrPacks());
        }
    }
    return drawn;
}

void BRWInventoryCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    m_costLabel->setText(costText(item()));
    m_adjustButton->setEnabled(!item()[BRWRecordKeys::AdjustedInventory].boolValue());
}

void BRWInventoryCellController::adjustInventory()
{
    // The method is public, so the flag is checked here as well as on the button; a second call
    // would otherwise deduct the same batch twice.
    if (!item().isDictionary() || item()[BRWRecordKeys::AdjustedInventory].boolValue())
        return;
    const int answer = AlertService::show(Localized_String(QStringLiteral("Adjust Inventory?")),
        Localized_String(
            QStringLiteral("You have chosen to adjust the inventory to account for brewing this recipe. "
                           "The ingredients are taken out of the inventory; Undo in the Edit menu puts them "
                           "back.\n\nDo you want to continue?")),
        { Localized_String(QStringLiteral("Adjust Inventory")), Localized_String(QStringLiteral("Cancel")) },
        AlertService::Style::Warning);
    // The answer is the position in the button list above, so 1 is Cancel. Nothing has been
    // changed up to here.
    if (answer == 1)
        return;
    Value batch = item();
    // The batch is a shared handle, so the mark lands in the very item the editor holds. It is set
    // before the engine saves, so it is stored together with the deduction.
    BRWBatchView(batch).markInventoryAdjusted();
    // The engine takes the stock out and stores stock and batch as one undo step.
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    engine.setBatch(batch);
    // The lots each addition draws on, as the deduction will take them.
    engine.recalculateAvailabilitiesWithAdvisories(nullptr);
    // Must be read before the deduction: drawnFromStock skips additions flagged as deducted, so
    // afterwards it could report zero for a batch that did draw on the stock.
    const bool nothingInStock = drawnFromStock(batch) <= 0;
    engine.adjustInventoryForBatchAndSave();
    // A hop switched to the other form as it was taken out of the stock is told once, now.
    if (engine.messages() && !engine.messages()->empty())
        engine.presentAdvisories(*engine.messages(), false);
    reportChange(BRWRecordKeys::IngredientDeducted);
    if (nothingInStock)
        AlertService::report(Localized_String(QStringLiteral("Nothing Deducted")),
            Localized_String(
                QStringLiteral("The inventory holds none of this batch's ingredients, so nothing was "
                               "taken out of it. The batch is marked as adjusted all the same.")),
            { Localized_String(QStringLiteral("OK")) }, AlertService::Style::Informational);
}
