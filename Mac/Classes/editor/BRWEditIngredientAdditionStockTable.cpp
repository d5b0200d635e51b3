// SPDX-License-Identifier: GPL-3.0-or-later
// The stock lots table of the ingredient addition popover in a batch: one row per lot that
// supplies the addition, with the amount drawn from it, which the brewer can type.
#include "editor/BRWEditIngredientAdditionViewController.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWAdditionStock.h"
#include "editor/BRWEditorFieldText.h"
#include "editor/BRWIngredientAddition.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "recipes/BRWAvailabilitiesEngine.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace
{

namespace Key = BRWRecordKeys;

QString label(const char *word)
{
    return Localized_String(QString::fromLatin1(word)) + QLatin1Char(':');
}

QString stockText(const Value &lot, const Value &amount)
{
    const QString type = BRWInventoryLotView(lot).ingredientType();
    if (type == Key::Yeast)
        return BRWIngredientAddition::packText(long(amount.intValue()));
    if (type == Key::Hop)
        return BRWHopWeightValueTransformer::convertForDisplay(amount);
    return BRWWeightValueTransformer::convertForDisplay(amount);
}

QString lotSubtitle(const Value &lot)
{
    // The figures are shown from their stored text.
    const BRWInventoryLotView view(lot);
    const QString type = view.ingredientType();
    const QString stock = stockText(lot, lot[Key::AmountInStock]);
    if (type == Key::Fermentable)
        return QStringLiteral("%1 %2, %3 %4")
            .arg(label("Color"), BRWMaltColorValueTransformer::convertForDisplay(lot[Key::Color]),
                label("Amount"), stock);
    if (type == Key::Hop) {
        const QString form = view.formName() == QLatin1String("Pellets") ? QStringLiteral("Pellets")
                                                                         : QStringLiteral("Whole");
        return QStringLiteral("%1 %2, %3 %4, %5 %6")
            .arg(label("Alpha"), BRWPercentValueTransformer::convertForDisplay(lot[Key::Alpha]),
                label("Form"), Localized_String(form), label("Amount"), stock);
    }
    return QStringLiteral("%1 %2").arg(label("Amount"), stock);
}

} // namespace

void BRWEditIngredientAdditionViewController::reloadStockTable()
{
    if (!m_inventoryTable)
        return;
    const BRWAdditionView addition(m_ingredient);
    const Value *lots = addition.inventoryLots();
    const int rows = lots && lots->isArray() ? lots->size() : 0;
    m_inventoryTable->clearContents();
    m_inventoryTable->setRowCount(rows);
    const bool slurry = addition.yeastAmountType() == BRWRecordKeys::Slurry;
    const bool open = !slurry && !m_ingredient[Key::IngredientDeducted].boolValue();
    for (int row = 0; row < rows; ++row) {
        const Value lot = (*lots)[row];
        auto *description = new BRWIngredientTVRowView;
        for (QLabel *text : { description->textField(), description->subtitle(), description->value() })
            text->setTextFormat(Qt::PlainText);
        description->value()->clear();
        description->textField()->setText(
            QStringLiteral("%1, %2 %3")
                .arg(BRWInventoryLotView(lot).batchName(), label("Purchased"),
                    BRWDateValueTransformer::convertForDisplay(lot[Key::DeliveredOn])));
        description->subtitle()->setText(lotSubtitle(lot));
        m_inventoryTable->setCellWidget(row, 0, description);
        auto *amount = new QLineEdit(stockText(lot, lot[Key::Amount]));
        amount->setEnabled(open);
        amount->setReadOnly(!open);
        BRWEditorFieldText::onTyped(amount, this, [this, row] { batchRowAmountChanged(row); });
        m_inventoryTable->setCellWidget(row, 1, amount);
    }
}

QLineEdit *BRWEditIngredientAdditionViewController::batchAmountField(int row) const
{
    return m_inventoryTable ? qobject_cast<QLineEdit *>(m_inventoryTable->cellWidget(row, 1)) : nullptr;
}

void BRWEditIngredientAdditionViewController::batchRowAmountChanged(int row)
{
    QLineEdit *field = batchAmountField(row);
    const Value *lots = BRWAdditionView(m_ingredient).inventoryLots();
    if (!field || !lots || !lots->isArray() || row < 0 || row >= lots->size())
        return;
    const bool yeast = m_ingredientKeyName == Key::YeastIngredients;
    const bool hop = m_ingredientKeyName == Key::HopIngredients;
    const Value modifiedRecipe = m_isBatch ? BRWBatchView(m_recipeOrBatch).modifiedRecipe() : m_recipe;
    if (!BRWAdditionStock::takeTypedDraw(m_ingredient, row, field->text(), yeast, hop, modifiedRecipe)) {
        if (!m_closed)
            BRWEditorFieldText::refuse(field);
        update();
        return;
    }
    // The typed draws stand: availabilities are worked out again, the lots are not reallocated.
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    BRWAvailabilitiesEngine::Advisories advisories;
    if (engine.recalculateAvailabilitiesWithAdvisories(&advisories))
        engine.presentAdvisories(advisories, false);
    report(Key::Amount);
    update();
}
