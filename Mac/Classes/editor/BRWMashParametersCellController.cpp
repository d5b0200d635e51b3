// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWMashParametersCellController.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWWaterGrainValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWEditorFieldText.h"
#include "editor/BRWEditorPopUp.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

namespace Key = BRWRecordKeys;

// Shows and edits the mash values of a recipe, with further rows that appear only for a batch.
// Acid and pH are read from and written to the recipe (for a batch, its own recipe), while the
// batch rows go to the batch itself. Menus work by position: the index chosen picks the English
// word to store. Typed text is converted to its stored form and applied to the record; only a real
// change is reported, and any other outcome puts the stored values back into the fields.
QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

} // namespace

// The position in this list is the menu index, and the strings are what the record stores, so
// rewording one would no longer match the records that hold it.
const QStringList &BRWMashParametersCellController::acids()
{
    static const QStringList names { "Phosphoric Acid", "Lactic Acid", "Hydrochloric Acid", "Sulfuric Acid",
        "Hydrochloric/Sulfuric Blend", "Five Star 5.2", "Unadjusted" };
    return names;
}

// The one stored word that switches off the water-to-grain field; the menu shows it under a title
// of its own.
const QString &BRWMashParametersCellController::noSparge()
{
    return Key::BrewInABag;
}

const QStringList &BRWMashParametersCellController::spargeMethods()
{
    static const QStringList names { "Fly Sparge", "Batch Sparge", noSparge() };
    return names;
}

BRWMashParametersCellController::BRWMashParametersCellController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    auto *form = new QFormLayout;
    contentLayout()->addLayout(form);
    const auto colon = [](const char *text) { return NSStringExtensions::stringByAppendingColon(L(text)); };
    m_phTextField = new QLineEdit(this);
    form->addRow(colon("Mash pH"), m_phTextField);
    m_acidPopUp = new QComboBox(this);
    form->addRow(colon("Acid"), m_acidPopUp);
    m_spargingMethodPopUp = new QComboBox(this);
    m_waterGrainRatioTextField = new QLineEdit(this);
    m_mashTunThermalMassTextField = new QLineEdit(this);
    m_roomTemperatureTextField = new QLineEdit(this);
    form->addRow(colon("Sparge Method"), m_spargingMethodPopUp);
    form->addRow(colon("Water/Grain Ratio"), m_waterGrainRatioTextField);
    form->addRow(colon("Mash Tun Thermal Mass"), m_mashTunThermalMassTextField);
    form->addRow(colon("Room Temperature"), m_roomTemperatureTextField);
    // Every row listed here stays hidden until the cell is prepared for a batch. A new batch field
    // belongs in this list too, or it would show for plain recipes.
    m_batchRows = { m_spargingMethodPopUp, m_waterGrainRatioTextField, m_mashTunThermalMassTextField,
        m_roomTemperatureTextField };
    for (QWidget *row : m_batchRows)
        form->setRowVisible(row, false);
    // The activated signal comes only from a choice by the user, so filling or selecting in code
    // doesn't write to the record.
    for (QComboBox *popUp : { m_acidPopUp, m_spargingMethodPopUp })
        connect(popUp, &QComboBox::activated, this, [this, popUp] { selectionChanged(popUp); });
    for (QLineEdit *field : { m_phTextField, m_waterGrainRatioTextField, m_mashTunThermalMassTextField,
             m_roomTemperatureTextField })
        BRWEditorFieldText::onTyped(field, this, [this, field] { changeValue(field); });
}

void BRWMashParametersCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(L("Mash Parameters"));
    const Value batch = item();
    if (isBatch())
        setRepresentedObject(batchRecipe());
    // Relies on the form being the first entry of the content layout, as the constructor adds it.
    // With a widget placed before it, layout() would return null here.
    auto *form = static_cast<QFormLayout *>(contentLayout()->itemAt(0)->layout());
    for (QWidget *row : m_batchRows)
        form->setRowVisible(row, isBatch());
    // Read only now, since for a batch the represented object has just been switched to its
    // recipe.
    const Value recipe = representedObject();
    BRWEditorPopUp::fill(m_acidPopUp, acids(), BRWRecipeView(recipe).acid());
    if (isBatch()) {
        // Must keep the order and length of spargeMethods(): each title stands for the stored word
        // at the same position.
        const QStringList titles { "Fly Sparge", "Batch Sparge", "Brew in a Bag" };
        BRWEditorPopUp::fill(
            m_spargingMethodPopUp, spargeMethods(), titles, BRWBatchView(batch).spargeMethod());
        m_waterGrainRatioTextField->setEnabled(BRWBatchView(batch).spargeMethod() != noSparge());
    }
}

void BRWMashParametersCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    {
        // setText signals a text change; blocked, a refresh can't pass for an edit.
        const QSignalBlocker blocker(m_phTextField);
        const Value recipe = representedObject();
        m_phTextField->setText(
            LocalizedNumbers::localizedStringWithDecimalPlaces(BRWRecipeView(recipe).mashPHText(), 1));
    }
    // The batch fields have no values in a plain recipe, where their rows are hidden anyway.
    if (isBatch())
        showBatchFields();
}

void BRWMashParametersCellController::showBatchFields()
{
    const Value batch = item();
    const QString method = BRWBatchView(batch).spargeMethod();
    // Set again at each refresh, because the method may have changed since the cell was prepared,
    // through this menu or an undo.
    m_waterGrainRatioTextField->setEnabled(method != noSparge());
    // Shown from the stored text.
    const std::pair<QLineEdit *, QString> shown[] { { m_waterGrainRatioTextField,
                                                        BRWWaterGrainValueTransformer::convertForDisplay(
                                                            batch[Key::WaterGrainRatio]) },
        { m_mashTunThermalMassTextField,
            BRWWeightValueTransformer::convertForDisplay(batch[Key::MTThermalMass]) },
        { m_roomTemperatureTextField,
            BRWTemperatureValueTransformer::convertForDisplay(batch[Key::RoomTemperature]) } };
    for (const auto &[field, text] : shown) {
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
    BRWEditorPopUp::select(m_spargingMethodPopUp, spargeMethods(), method);
}

void BRWMashParametersCellController::selectionChanged(QComboBox *sender)
{
    if (!delegate() || !representedObject().isDictionary())
        return;
    const int index = sender ? sender->currentIndex() : -1;
    // The index is turned into the stored English word, never the menu's text: index 1 stores
    // "Lactic Acid" whatever the language. A null sender gives -1 and changes nothing.
    if (sender == m_acidPopUp && index >= 0 && index < acids().size()) {
        Value recipe = representedObject();
        BRWRecipeView(recipe).setAcid(acids()[index]);
        reportChange(Key::Acid);
    } else if (sender == m_spargingMethodPopUp && isBatch() && index >= 0 && index < spargeMethods().size()) {
        Value batch = item();
        BRWBatchView(batch).setSpargeMethod(spargeMethods()[index]);
        reportChange(Key::SpargeMethod);
    }
}

void BRWMashParametersCellController::changeValue(QLineEdit *sender)
{
    if (!delegate() || !representedObject().isDictionary() || !sender)
        return;
    const QString typed = sender->text();
    QString key;
    // The batch is the default target; only the pH redirects the write to the recipe.
    Value record = item();
    std::optional<QString> stored;
    if (sender == m_phTextField) {
        key = Key::MashpH;
        record = representedObject();
        stored = BRWEditorFieldText::storedNumber(typed, BRWTypedQuantity::kPH);
        // Rounded to the one decimal that updateCell shows, so field and record agree: 5.42 is
        // stored as 5.4. Without a usable number there is nothing to round.
        if (stored)
            stored = NumberText::fixed(NumberText::toDouble(*stored), 1);
    } else if (!isBatch()) {
        // For a plain recipe the item is the recipe, and batch values must not end up in it.
        return;
    } else if (sender == m_waterGrainRatioTextField) {
        key = Key::WaterGrainRatio;
        // The brewer types in the display unit; the function passed along converts to the stored
        // form, the reverse of the conversion in showBatchFields.
        stored = BRWEditorFieldText::storedNumber(
            typed, BRWTypedQuantity::kMashThickness, [](const QString &text) {
                return BRWWaterGrainValueTransformer::convertForStorage(Value(text));
            });
    } else if (sender == m_mashTunThermalMassTextField) {
        key = Key::MTThermalMass;
        stored = BRWEditorFieldText::storedNumber(typed, BRWTypedQuantity::kWeight,
            [](const QString &text) { return BRWWeightValueTransformer::convertForStorage(Value(text)); });
    } else if (sender == m_roomTemperatureTextField) {
        key = Key::RoomTemperature;
        stored = BRWEditorFieldText::storedNumber(
            typed, BRWTypedQuantity::kTemperature, [](const QString &text) {
                return BRWTemperatureValueTransformer::convertForStorage(Value(text));
            });
    } else {
        return;
    }
    // Without a change nothing is reported, so no recalculation follows; the refresh replaces what
    // was typed with the stored values.
    if (BRWEditorFieldText::apply(record, key, stored, sender) != BRWEditorFieldText::Outcome::Changed) {
        updateCell();
        return;
    }
    reportChange(key);
}
