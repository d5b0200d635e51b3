// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWEditIngredientAdditionViewController.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWBeerColorValueTransformer.h"
#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWAdditionStock.h"
#include "editor/BRWEditorFieldText.h"
#include "editor/BRWIngredientAddition.h"
#include "editor/BRWTooltipGenerator.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "platform/NumberText.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWYeasts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

#include <cmath>

namespace Addition = BRWIngredientAddition;

namespace
{

BRWCachingModel &libraryForKey(const QString &key)
{
    if (key == BRWRecordKeys::FermentableIngredients)
        return BRWFermentables::sharedInstance();
    if (key == BRWRecordKeys::HopIngredients)
        return BRWHops::sharedInstance();
    if (key == BRWRecordKeys::OtherIngredients)
        return BRWOtherIngredients::sharedInstance();
    return BRWYeasts::sharedInstance();
}

namespace Key = BRWRecordKeys;

QString oneDecimal(const Value &number)
{
    return LocalizedNumbers::localizedStringWithDecimalPlaces(number.toString(), 1);
}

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

BRWEditIngredientAdditionViewController::BRWEditIngredientAdditionViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
}

BRWEditIngredientAdditionViewController::~BRWEditIngredientAdditionViewController()
{
    m_closed = true;
    m_delegate = nullptr;
}

QString BRWEditIngredientAdditionViewController::tooltipFor(const QString &uuid) const
{
    return BRWTooltipGenerator::asPlainToolTip(
        BRWTooltipGenerator::tooltipForListKey(m_ingredientKeyName, uuid));
}

void BRWEditIngredientAdditionViewController::buildLayout()
{
    auto *form = new QFormLayout(this);
    const auto colon
        = [](const char *word) { return Localized_String(QString::fromLatin1(word)) + QLatin1Char(':'); };
    m_filterField = new QLineEdit(this);
    m_filterField->setPlaceholderText(Localized_String(QStringLiteral("Search")));
    m_filterField->setAccessibleName(Localized_String(QStringLiteral("Search Ingredients")));
    form->addRow(m_filterField);
    m_ingredientPopUp = new QComboBox(this);
    form->addRow(colon("Ingredient"), m_ingredientPopUp);
    m_amountField = new QLineEdit(this);
    form->addRow(colon("Amount"), m_amountField);
    m_whensPopUp = new QComboBox(this);
    form->addRow(isKind(Key::YeastIngredients) ? colon("Type") : colon("When"), m_whensPopUp);
    if (isKind(Key::HopIngredients)) {
        m_hopFormPopUp = new QComboBox(this);
        form->addRow(colon("Form"), m_hopFormPopUp);
        m_alphaField = new QLineEdit(this);
        form->addRow(colon("Alpha"), m_alphaField);
        connect(m_hopFormPopUp, &QComboBox::activated, this, [this] { hopFormPopUpSelectionChanged(); });
        BRWEditorFieldText::onTyped(m_alphaField, this, [this] { hopAlphaChanged(); });
    }
    if (isKind(Key::YeastIngredients)) {
        m_usageField = new QLineEdit(this);
        form->addRow(colon("Usage"), m_usageField);
        BRWEditorFieldText::onTyped(m_usageField, this, [this] { yeastUsageChanged(); });
    }
    m_additionValueLabel = new QLabel(this);
    m_recipeLabel = new QLabel(this);
    form->addRow(m_additionValueLabel);
    form->addRow(m_recipeLabel);
    if (m_isBatch) {
        m_inventoryTable = new QTableWidget(0, 2, this);
        m_inventoryTable->setHorizontalHeaderLabels(
            { Localized_String(QStringLiteral("Lot")), Localized_String(QStringLiteral("Amount")) });
        m_inventoryTable->setAccessibleName(Localized_String(QStringLiteral("Inventory Lots")));
        m_inventoryTable->setMinimumSize(420, 120);
        m_inventoryTable->horizontalHeader()->hide();
        m_inventoryTable->verticalHeader()->setDefaultSectionSize(34);
        m_inventoryTable->verticalHeader()->hide();
        m_inventoryTable->setColumnWidth(0, 300);
        form->addRow(m_inventoryTable);
    }
    connect(m_filterField, &QLineEdit::textEdited, this, [this] { filterTextChanged(); });
    connect(m_filterField, &QLineEdit::returnPressed, this, [this] { filterReturnPressed(); });
    connect(m_ingredientPopUp, &QComboBox::activated, this, [this] { ingredientPopUpSelectionChanged(); });
    BRWEditorFieldText::onTyped(m_amountField, this, [this] { amountChanged(); });
    connect(m_whensPopUp, &QComboBox::activated, this, [this] { whensPopUpSelectionChanged(); });
    // The brewer types to find the ingredient as soon as the popover opens.
    m_filterField->setFocus(Qt::PopupFocusReason);
}

void BRWEditIngredientAdditionViewController::awakeFromNib()
{
    if (m_loaded)
        return;
    m_loaded = true;
    buildLayout();
    if (m_isBatch) {
        const bool open = !m_ingredient[Key::IngredientDeducted].boolValue();
        for (QWidget *input : std::initializer_list<QWidget *> { m_ingredientPopUp, m_filterField,
                 m_amountField, m_whensPopUp, m_inventoryTable, m_hopFormPopUp, m_alphaField, m_usageField })
            if (input)
                input->setEnabled(open);
    }
    m_librarySummaries = libraryForKey(m_ingredientKeyName).summariesforAllItems();
    if (isKind(Key::YeastIngredients))
        m_librarySummaries = BRWYeasts::sharedInstance().summariesforAllItemsWithoutNoChosenYeastOption();
    fillWhens();
    if (m_hopFormPopUp) {
        const QSignalBlocker blocker(m_hopFormPopUp);
        for (const QString &form : Addition::hopForms())
            m_hopFormPopUp->addItem(Localized_String(form, form));
        m_hopFormPopUp->setCurrentIndex(
            std::max(0, int(Addition::hopForms().indexOf(BRWAdditionView(m_ingredient).formName()))));
        const Value *lots = BRWAdditionView(m_ingredient).inventoryLots();
        const bool drawn = lots && lots->isArray() && !lots->isEmpty();
        m_alphaField->setEnabled(
            !m_isBatch || (!m_ingredient[Key::IngredientDeducted].boolValue() && !drawn));
    }
    filterTextChanged();
    update();
}

void BRWEditIngredientAdditionViewController::fillWhens()
{
    const QSignalBlocker blocker(m_whensPopUp);
    m_whensPopUp->clear();
    QStringList offered = Addition::whensForKey(m_ingredientKeyName);
    // A grain is only ever mashed or steeped.
    if (isKind(Key::FermentableIngredients) && m_ingredient[Key::IsGrain].boolValue())
        offered = offered.mid(0, 1);
    for (const QString &word : offered)
        m_whensPopUp->addItem(Addition::localizedEntry(offered, word, m_ingredientKeyName));
    const BRWAdditionView addition(m_ingredient);
    const QString current = isKind(Key::YeastIngredients) ? addition.yeastAmountType() : addition.when();
    m_whensPopUp->setCurrentIndex(std::max(0, int(offered.indexOf(current))));
}

void BRWEditIngredientAdditionViewController::filterTextChanged()
{
    const QString filter = m_filterField->text();
    const QString uuid = BRWAdditionView(m_ingredient).uuid();
    const QSignalBlocker blocker(m_ingredientPopUp);
    m_ingredientPopUp->clear();
    m_filteredSummaries.clear();
    for (const BRWSummary &summary : m_librarySummaries) {
        if (!filter.isEmpty() && !summary.name().contains(filter, Qt::CaseInsensitive))
            continue;
        m_filteredSummaries.push_back(summary);
    }
    // Looking never changes the addition: one the menu does not hold heads it as its own entry
    // until the brewer chooses another.
    const long long found = BRWSummary::indexOfSummaryWithUUID(uuid, m_filteredSummaries);
    m_ownEntryShown = found == BRWSummary::NotFound || found < 0;
    if (m_ownEntryShown) {
        m_ingredientPopUp->addItem(m_ingredient[Addition::nameKeyForList(m_ingredientKeyName)].toString());
        m_ingredientPopUp->setItemData(0, tooltipFor(uuid), Qt::ToolTipRole);
    }
    for (const BRWSummary &summary : m_filteredSummaries) {
        m_ingredientPopUp->addItem(summary.name());
        m_ingredientPopUp->setItemData(
            m_ingredientPopUp->count() - 1, tooltipFor(summary.uuid()), Qt::ToolTipRole);
    }
    const int selected = m_ownEntryShown ? 0 : int(found);
    m_ingredientPopUp->setCurrentIndex(selected);
    m_ingredientPopUp->setToolTip(m_ingredientPopUp->itemData(selected, Qt::ToolTipRole).toString());
}

void BRWEditIngredientAdditionViewController::filterReturnPressed()
{
    if (m_closed || m_filteredSummaries.size() != 1)
        return;
    m_ingredientPopUp->setCurrentIndex(m_ownEntryShown ? 1 : 0);
    ingredientPopUpSelectionChanged();
    m_amountField->setFocus(Qt::OtherFocusReason);
    m_amountField->selectAll();
}

void BRWEditIngredientAdditionViewController::ingredientPopUpSelectionChanged()
{
    const bool typed = readAndUpdateAllText();
    const int index = m_ingredientPopUp->currentIndex() - (m_ownEntryShown ? 1 : 0);
    const bool chosenNow = index >= 0 && index < int(m_filteredSummaries.size())
        && m_filteredSummaries[size_t(index)].uuid() != BRWAdditionView(m_ingredient).uuid();
    if (!chosenNow) {
        // The ingredient the addition has already: only what was typed is taken.
        choiceUnchanged(typed);
        return;
    }
    const BRWSummary &chosen = m_filteredSummaries[size_t(index)];
    const Value item = libraryForKey(m_ingredientKeyName).itemWithUUID(chosen.uuid());
    if (item.isDictionary()) {
        Addition::mergeLibraryItem(m_ingredient, item);
        reallocateIfBatch();
        report(Key::Ingredient);
    }
    filterTextChanged();
    fillWhens();
    update();
}

void BRWEditIngredientAdditionViewController::whensPopUpSelectionChanged()
{
    const bool typed = readAndUpdateAllText();
    const int index = std::max(0, m_whensPopUp->currentIndex());
    const QStringList &words = Addition::whensForKey(m_ingredientKeyName);
    const QString word = words.value(index, words.first());
    BRWAdditionView addition(m_ingredient);
    const QString current = isKind(Key::YeastIngredients) ? addition.yeastAmountType() : addition.when();
    if (word == current) {
        choiceUnchanged(typed);
        return;
    }
    if (isKind(Key::YeastIngredients)) {
        addition.setYeastAmountType(word);
        if (m_isBatch && word == BRWRecordKeys::Slurry) {
            addition.removeInventoryLots();
            addition.setAmountText(QStringLiteral("0"));
        } else if (m_isBatch) {
            addition.setAmountText(QStringLiteral("1"));
            reallocateIfBatch();
        }
    } else {
        addition.setWhen(word);
        if (isKind(Key::HopIngredients))
            addition.setMinutesText(Addition::minutesForHopTime(index, m_recipe));
    }
    report(Key::When);
    update();
}

void BRWEditIngredientAdditionViewController::amountChanged()
{
    const QString typed = m_amountField->text();
    std::optional<QString> amount;
    const bool packs = isKind(Key::YeastIngredients)
        && BRWAdditionView(m_ingredient).yeastAmountType() != BRWRecordKeys::Slurry;
    if (packs) {
        // Whole packs only, stored as the whole number the field shows ("2.7" is refused, not 2).
        if (const auto number = BRWEditorFieldText::storedNumber(typed, BRWTypedQuantity::kPacks))
            amount = QString::number(std::lround(NumberText::toDouble(*number)));
    } else {
        const bool hop = isKind(Key::HopIngredients);
        const bool yeast = isKind(Key::YeastIngredients);
        const auto convert = [yeast, hop](const QString &text) {
            if (yeast)
                return BRWVolumeValueTransformer::convertForStorage(Value(text));
            return hop ? BRWHopWeightValueTransformer::convertForStorage(Value(text), true)
                       : BRWWeightValueTransformer::convertForStorage(Value(text), false);
        };
        amount = BRWEditorFieldText::storedNumber(
            typed, yeast ? BRWTypedQuantity::kVolume : BRWTypedQuantity::kWeight, convert);
    }
    if (!amount) {
        if (!typed.trimmed().isEmpty() && !m_doNotNotify)
            BRWEditorFieldText::refuse(m_amountField);
        update();
        return;
    }
    BRWAdditionView(m_ingredient).setAmountText(*amount);
    reallocateIfBatch();
    if (m_doNotNotify)
        return;
    report(Key::Amount);
    update();
}

void BRWEditIngredientAdditionViewController::hopAlphaChanged()
{
    if (!m_alphaField)
        return;
    const auto percent
        = [](const QString &text) { return BRWPercentValueTransformer::convertForStorage(Value(text)); };
    const std::optional<QString> typed
        = BRWEditorFieldText::storedNumber(m_alphaField->text(), BRWTypedQuantity::kAlpha.range, percent);
    const float alpha = typed ? NumberText::toFloat(*typed) : 0;
    if (!(alpha > 0)) {
        // Refused: the stored alpha stays exactly as it is (not rewritten with one decimal).
        if (!m_doNotNotify)
            BRWEditorFieldText::refuse(m_alphaField);
        update();
        return;
    }
    m_ingredient.set(Key::Alpha, QString::asprintf("%.1f", double(alpha)));
    if (m_doNotNotify)
        return;
    report(Key::Alpha);
    update();
}

void BRWEditIngredientAdditionViewController::hopFormPopUpSelectionChanged()
{
    const bool typed = readAndUpdateAllText();
    const int index = std::max(0, m_hopFormPopUp->currentIndex());
    const QString form = Addition::hopForms().value(index, Addition::hopForms().first());
    if (form == BRWAdditionView(m_ingredient).formName()) {
        choiceUnchanged(typed);
        return;
    }
    BRWAdditionView(m_ingredient).setForm(form);
    reallocateIfBatch();
    report(Key::Form);
    update();
}

void BRWEditIngredientAdditionViewController::yeastUsageChanged()
{
    if (!m_usageField)
        return;
    BRWAdditionView(m_ingredient).setUsageNote(m_usageField->text());
    if (m_doNotNotify)
        return;
    report(Key::UsageNote);
    update();
}

bool BRWEditIngredientAdditionViewController::readAndUpdateAllText()
{
    // Only what the brewer typed and has not yet committed: a field that merely shows the
    // addition shows it rounded and converted, and reading that back would change it.
    m_doNotNotify = true;
    bool typed = BRWEditorFieldText::commitIfTyped(m_amountField, [this] { amountChanged(); });
    if (isKind(Key::HopIngredients))
        typed = BRWEditorFieldText::commitIfTyped(m_alphaField, [this] { hopAlphaChanged(); }) || typed;
    if (isKind(Key::YeastIngredients))
        typed = BRWEditorFieldText::commitIfTyped(m_usageField, [this] { yeastUsageChanged(); }) || typed;
    m_doNotNotify = false;
    return typed;
}

void BRWEditIngredientAdditionViewController::choiceUnchanged(bool typed)
{
    // A menu entry chosen again changes nothing; text typed before it is still a change.
    if (typed)
        report(Key::Amount);
    filterTextChanged();
    fillWhens();
    if (m_hopFormPopUp) {
        const QSignalBlocker blocker(m_hopFormPopUp);
        m_hopFormPopUp->setCurrentIndex(
            std::max(0, int(Addition::hopForms().indexOf(BRWAdditionView(m_ingredient).formName()))));
    }
    update();
}

void BRWEditIngredientAdditionViewController::update()
{
    QString derived;
    if (isKind(Key::FermentableIngredients)) {
        const Value mcu = m_ingredient[Key::MCUForAddition];
        derived = QStringLiteral("%1 MCU, %2")
                      .arg(mcu.isNull() ? QStringLiteral("0.0") : oneDecimal(mcu),
                          BRWPercentValueTransformer::convertForDisplay(m_ingredient[Key::Percentage]));
        const QStringList &times = Addition::fermentableTimes();
        const bool grain = m_ingredient[Key::IsGrain].boolValue();
        BRWAdditionView addition(m_ingredient);
        const QString when = addition.when();
        if ((grain && when != times.first()) || !times.contains(when))
            addition.setWhen(times.first());
        fillWhens();
    }
    if (isKind(Key::HopIngredients)) {
        derived = oneDecimal(m_ingredient[Key::IBUForAddition]) + QStringLiteral(" IBU");
        const QSignalBlocker blocker(m_alphaField);
        m_alphaField->setText(BRWPercentValueTransformer::convertForDisplay(m_ingredient[Key::Alpha]));
    }
    if (m_usageField) {
        const QSignalBlocker blocker(m_usageField);
        m_usageField->setText(BRWAdditionView(m_ingredient).usageNote());
    }
    m_additionValueLabel->setText(derived);
    {
        const QSignalBlocker blocker(m_amountField);
        m_amountField->setText(Addition::amountText(m_ingredientKeyName, m_ingredient));
    }
    m_recipeLabel->setText(
        QStringLiteral("OG %1, %2, %3 IBU")
            .arg(BRWGravityValueTransformer::convertForDisplay(m_recipe[Key::ExpectedOriginalGravity]),
                BRWBeerColorValueTransformer::convertForDisplay(m_recipe[Key::ExpectedColor]),
                oneDecimal(m_recipe[Key::ExpectedIBU])));
    if (m_isBatch)
        reloadStockTable();
}

void BRWEditIngredientAdditionViewController::finishEditing()
{
    // Closing takes nothing from half-typed fields (Return commits them).
    m_closed = true;
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->blockSignals(true);
}

void BRWEditIngredientAdditionViewController::report(const QString &key)
{
    if (m_delegate && !m_closed)
        m_delegate->valueChangedWithKey(key, this);
}

void BRWEditIngredientAdditionViewController::reallocateIfBatch()
{
    if (m_isBatch)
        BRWAdditionStock::reallocate(m_ingredient, m_recipe[m_ingredientKeyName]);
}

// ---- The stock lots table -----------------------------------------------------------------------
// The stock lots table of the ingredient addition popover in a batch: one row per lot that
// supplies the addition, with the amount drawn from it, which the brewer can type.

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
