// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWAbstractQuickEditorViewController.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/BatchRecalculation.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/RecipeRecalculation.h"
#include "editor/BRWEditorFieldText.h"
#include "editor/BRWIngredientAddition.h"
#include "editor/BRWItemEditorCellController.h"
#include "editor/BRWQETableViewCellView.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "recipes/BRWAvailabilitiesEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Puts the values of `from` back into `into`, keeping every dictionary and array of `into` that
// others hold (the editor's cells hold the very dictionaries the panel works on).
void restoreInPlace(Value into, const Value &from)
{
    if (into.isDictionary() && from.isDictionary()) {
        // Keys that the saved value lacks go first, so the loop below only has to refill or
        // overwrite.
        for (const QString &key : into.keys())
            if (!from.contains(key))
                into.remove(key);
        for (const QString &key : from.keys()) {
            Value mine = into[key];
            const Value theirs = from[key];
            // Arrays are refilled in place only at equal length. Three entries against three saved
            // ones are restored one by one; three against four are replaced whole, and whoever
            // holds the old array no longer sees the item's.
            const bool sameShape = (mine.isDictionary() && theirs.isDictionary())
                || (mine.isArray() && theirs.isArray() && mine.size() == theirs.size());
            if (sameShape)
                restoreInPlace(mine, theirs);
            else if (!(mine == theirs))
                into.set(key, theirs.duplicate());
        }
    } else if (into.isArray() && from.isArray() && into.size() == from.size()) {
        // Within the recursion arrays arrive here only at equal length, since the level above
        // replaces the others. An entry that is a container of the same type and shape keeps its
        // identity.
        for (int i = 0; i < from.size(); ++i) {
            Value mine = into[i];
            if (mine.isContainer() && mine.type() == from[i].type()
                && (mine.isDictionary() || mine.size() == from[i].size()))
                restoreInPlace(mine, from[i]);
            else if (!(mine == from[i]))
                into.set(i, from[i].duplicate());
        }
    }
}

} // namespace

// For a batch the panel works on the recipe inside it, otherwise on the represented object itself.
// Widgets and rows wait for awakeFromNib(), because the virtual functions it calls would not reach
// a subclass from this constructor.
BRWAbstractQuickEditorViewController::BRWAbstractQuickEditorViewController(
    BRWWindowController *windowController, const Value &representedObject, bool isBatch,
    const QString &ingredientKeyName, QWidget *parent)
    : BRWViewController(windowController, parent)
    , m_recipe(isBatch ? BRWBatchView(representedObject).modifiedRecipe() : representedObject)
    , m_representedObject(representedObject)
    , m_isBatch(isBatch)
    , m_ingredientKeyName(ingredientKeyName)
{
}

// Deliberately stores nothing: see closeEditor().
BRWAbstractQuickEditorViewController::~BRWAbstractQuickEditorViewController()
{
    m_closed = true;
    m_delegate = nullptr;
}

void BRWAbstractQuickEditorViewController::awakeFromNib()
{
    // The table also marks that the panel is built. Running the steps again would take a new
    // snapshot of an item already changed and connect the signals twice.
    if (m_tableView)
        return;
    auto *layout = new QVBoxLayout(this);
    auto *statistic = new QHBoxLayout;
    m_statTitleTextField = new QLabel(this);
    m_statTextField = new QLineEdit(this);
    m_statTextField->setFixedWidth(90);
    m_statSlider = new QSlider(Qt::Horizontal, this);
    statistic->addWidget(m_statTitleTextField);
    statistic->addWidget(m_statSlider, 1);
    statistic->addWidget(m_statTextField);
    layout->addLayout(statistic);
    m_tableView = new QListWidget(this);
    m_tableView->setAccessibleName(Localized_String(QStringLiteral("Ingredients")));
    m_tableView->setMinimumSize(420, 300);
    layout->addWidget(m_tableView);

    // Taken before normalising and recalculating, which change the shown item in place; this copy
    // is what closeEditor() goes back to.
    m_asOpened = m_representedObject.duplicate();
    normaliseRecipe();
    RecipeRecalculation::recalculateBeerRecipe(m_recipe);
    if (m_isBatch) {
        // Opening the panel looks at the batch: its lots and hop forms stay as stored.
        BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
        // The engine is shared, so it is told which batch is meant before it works anything out.
        engine.setBatch(m_representedObject);
        engine.recalculateAvailabilitiesAsStored();
    }
    m_statSlider->setProperty("tag", kStatisticTag);
    m_statTextField->setProperty("tag", kStatisticTag);
    if (m_ingredientKeyName == BRWRecordKeys::FermentableIngredients) {
        const QSignalBlocker blocker(m_statSlider);
        m_statSlider->setRange(20, 150);
        m_statSlider->setEnabled(true);
        // The slider counts gravity points: 1.052 gives (1.052 - 1) * 1000 = 52. Rounding matters
        // because the floating-point result can fall just under the whole number, which int()
        // alone would cut to the one below. A gravity of 1.010 leaves the slider at its lower end,
        // 20, while the field still shows the stored figure.
        m_statSlider->setValue(
            int(std::lround((BRWRecipeView(m_recipe).expectedOriginalGravity_sg() - 1) * 1000)));
        m_statSlider->setTracking(true);
        m_statTextField->setText(
            BRWGravityValueTransformer::convertForDisplay(m_recipe[BRWRecordKeys::ExpectedOriginalGravity]));
        m_statTitleTextField->setText(Localized_String(QStringLiteral("Original Gravity")));
        // sliderMoved comes from a drag and not from setValue(), so filling a slider from code is
        // not taken for a move by the brewer.
        connect(m_statSlider, &QSlider::sliderMoved, this, [this] { sliderValueChanged(kStatisticTag); });
        BRWEditorFieldText::onTyped(m_statTextField, this, [this] { textFieldValueChanged(kStatisticTag); });
    } else {
        m_statSlider->setHidden(true);
        m_statTextField->setReadOnly(true);
        m_statTitleTextField->setText(Localized_String(QStringLiteral("Bitterness")));
        showBitterness();
    }
    reloadRows();
}

void BRWAbstractQuickEditorViewController::reloadRows()
{
    // The row widgets go with their entries, so a view got from rowView() must not be kept across
    // a reload.
    m_tableView->clear();
    for (int row = 0; row < numberOfRows(); ++row) {
        auto *entry = new QListWidgetItem(m_tableView);
        auto *view = new BRWQETableViewCellView;
        view->slider()->setProperty("tag", row);
        view->valueTextField()->setProperty("tag", row);
        // Filled before its signals are connected, so that the first values cannot start the row's
        // handlers.
        fillRow(view, row);
        connect(view->slider(), &QSlider::sliderMoved, this, [this, row] { sliderValueChanged(row); });
        BRWEditorFieldText::onTyped(
            view->valueTextField(), this, [this, row] { textFieldValueChanged(row); });
        entry->setSizeHint(QSize(view->sizeHint().width(), rowHeight()));
        m_tableView->setItemWidget(entry, view);
    }
}

BRWQETableViewCellView *BRWAbstractQuickEditorViewController::rowView(int row) const
{
    // Null before the panel is built and for a row outside the list, which callers have to check.
    QListWidgetItem *entry = m_tableView ? m_tableView->item(row) : nullptr;
    return entry ? qobject_cast<BRWQETableViewCellView *>(m_tableView->itemWidget(entry)) : nullptr;
}

void BRWAbstractQuickEditorViewController::hideEvent(QHideEvent *event)
{
    // Hiding the panel counts as closing it. closeEditor() acts once, so a hide after an explicit
    // close changes nothing more, and from then on reportAmount() no longer reaches the delegate.
    closeEditor();
    BRWViewController::hideEvent(event);
}

bool BRWAbstractQuickEditorViewController::itemIsStillCurrent() const
{
    // The cell may have been given another item while the panel was open. Only the very same
    // container counts, not an equal one; with no delegate, or one that is no item cell, the
    // answer is false and closing restores nothing.
    const auto *cell = dynamic_cast<const BRWItemEditorCellController *>(m_delegate);
    return cell && cell->item().isSameContainer(m_representedObject);
}

void BRWAbstractQuickEditorViewController::closeEditor()
{
    if (m_closed)
        return;
    m_closed = true;
    // Every move was stored as it was made. A panel that was only opened and closed hands the
    // item back as it found it: working the amounts out again from the rounded shares would
    // change them by merely looking.
    if (!m_moved && itemIsStillCurrent())
        restoreInPlace(m_representedObject, m_asOpened);
}

void BRWAbstractQuickEditorViewController::recalculateItem()
{
    // In a batch this is the batch's own modified recipe, so it is brought up to date before the
    // batch that holds it.
    RecipeRecalculation::recalculateBeerRecipe(m_recipe);
    if (m_isBatch)
        BatchRecalculation::recalculateBatch(m_representedObject);
}

void BRWAbstractQuickEditorViewController::reportAmount()
{
    // Set even when there is no delegate to tell, since it keeps closeEditor() from putting the
    // opening state back over the brewer's change.
    m_moved = true;
    if (m_delegate && !m_closed)
        m_delegate->valueChangedWithKey(BRWRecordKeys::Amount, this);
}

void BRWAbstractQuickEditorViewController::showBitterness()
{
    m_statTextField->setText(
        LocalizedNumbers::localizedStringWithDecimalPlaces(BRWRecipeView(m_recipe).expectedIBUText(), 1)
        + QStringLiteral(" IBU"));
}

bool BRWAbstractQuickEditorViewController::reallocateFromRow(int row, bool presentAdvisories)
{
    // A batch whose inventory was already adjusted keeps its lots; false tells the caller that
    // nothing was reallocated.
    if (!m_isBatch || m_representedObject[BRWRecordKeys::AdjustedInventory].boolValue())
        return false;
    // The batch is not set again here, so the shared engine must still hold the one that
    // awakeFromNib() gave it.
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    const auto adjust = [&] {
        if (row < 0) {
            engine.autoAdjustAllIngredientsInRecipeForcingRefresh(true);
        } else {
            Value additions = m_recipe[m_ingredientKeyName];
            engine.autoAdjustAllInstancesOfIngredient(
                additions[row], row, additions, Value::dictionary(), true);
        }
    };
    BRWAvailabilitiesEngine::Advisories advisories;
    if (engine.adjustAndRecalculateWithAdvisories(adjust, presentAdvisories ? &advisories : nullptr))
        engine.presentAdvisories(advisories, false);
    // True says that the adjustment was asked for, whatever the engine answered about advisories.
    return true;
}

void BRWAbstractQuickEditorViewController::takeTypedValue(int row)
{
    BRWQETableViewCellView *view = rowView(row);
    if (!view || view->valueTextField()->isReadOnly())
        return;
    const std::optional<double> typed = BRWTypedNumber::typed(view->valueTextField()->text());
    // Text without a finite number changes no amount: it is refused and the row is filled afresh.
    if (!typed || !std::isfinite(*typed)) {
        BRWEditorFieldText::refuse(view->valueTextField());
        fillRow(view, row);
        return;
    }
    // With a slider range of 0 to 100, a typed 120 is taken as 100. The slider is set first
    // because the handler called next is the one for slider moves, which a value set from code
    // does not start by itself.
    view->setSliderValue(std::clamp(*typed, view->sliderMinimum(), view->sliderMaximum()));
    sliderValueChanged(row);
}
