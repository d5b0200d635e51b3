// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWIngredientCellController.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWAdditionStock.h"
#include "editor/BRWEditIngredientAdditionViewController.h"
#include "editor/BRWFermentablesQuickEditorViewController.h"
#include "editor/BRWHopsQuickEditorViewController.h"
#include "editor/BRWIngredientAddition.h"
#include "editor/BRWItemEditorControllerDelegate.h"
#include "editor/BRWTooltipGenerator.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/WindowAdditions.h"
#include "recipes/BRWAvailabilitiesEngine.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace Addition = BRWIngredientAddition;
namespace Key = BRWRecordKeys;

namespace
{

QString withColon(const char *word)
{
    return Localized_String(QString::fromLatin1(word)) + QLatin1Char(':');
}

QString oneDecimal(const Value &number)
{
    return LocalizedNumbers::localizedStringWithDecimalPlaces(number.toString(), 1);
}

} // namespace

BRWIngredientCellController::BRWIngredientCellController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    m_tableView = new QListWidget(this);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setMinimumHeight(34 * 4);
    contentLayout()->addWidget(m_tableView);
    auto *buttons = new QHBoxLayout;
    m_addButton = new QToolButton(this);
    m_addButton->setText(QStringLiteral("+"));
    WindowAdditions::describe(m_addButton, Localized_String(QStringLiteral("Add Ingredient")));
    m_removeButton = new QToolButton(this);
    m_removeButton->setText(QStringLiteral("\u2212"));
    WindowAdditions::describe(m_removeButton, Localized_String(QStringLiteral("Remove Ingredient")));
    m_quickEditButton = new QToolButton(this);
    m_quickEditButton->setText(Localized_String(QStringLiteral("Quick Edit")));
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_quickEditButton);
    contentLayout()->addLayout(buttons);
    connect(m_addButton, &QToolButton::clicked, this, [this] { actionButtonClicked(0); });
    connect(m_removeButton, &QToolButton::clicked, this, [this] { actionButtonClicked(1); });
    connect(m_quickEditButton, &QToolButton::clicked, this, [this] { quickEditClicked(); });
    connect(m_tableView, &QListWidget::itemDoubleClicked, this, [this] { editItem(); });
}

BRWIngredientCellController::~BRWIngredientCellController()
{
    cleanUpUI();
}

void BRWIngredientCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    // A screen reader names the list by the ingredients it holds ("Hops").
    m_tableView->setAccessibleName(title());
    if (isBatch())
        setRepresentedObject(batchRecipe());
    const QString key = keyName();
    m_quickEditButton->setHidden(key == Key::OtherIngredients || key == Key::YeastIngredients);
}

void BRWIngredientCellController::setItem(const Value &newItem)
{
    const bool changed = !newItem.isSameContainer(item());
    BRWItemEditorCellController::setItem(newItem);
    // A popover on the old item (an undo or a reload replaced it) closes; it no longer holds the
    // editor's item, so it writes nothing.
    if (changed)
        removePopover();
    if (newItem.isDictionary() && newItem.contains(Key::ModifiedRecipe))
        setRepresentedObject(BRWBatchView(newItem).modifiedRecipe());
}

Value BRWIngredientCellController::additions() const
{
    return representedObject()[keyName()];
}

int BRWIngredientCellController::numberOfRows() const
{
    const Value list = additions();
    return list.isArray() ? list.size() : 0;
}

void BRWIngredientCellController::updateCell()
{
    const int rows = numberOfRows();
    m_removeButton->setEnabled(rows > 0);
    m_quickEditButton->setEnabled(rows > 0);
    if (m_selectedRows.isEmpty() && m_tableView->currentRow() >= 0 && m_tableView->currentItem()
        && m_tableView->currentItem()->isSelected())
        m_selectedRows = { m_tableView->currentRow() };
    const QSignalBlocker blocker(m_tableView);
    // Row views are kept and filled again; only a change in the number of rows makes or drops any.
    while (m_tableView->count() > rows)
        delete m_tableView->takeItem(m_tableView->count() - 1);
    while (m_tableView->count() < rows) {
        auto *entry = new QListWidgetItem(m_tableView);
        auto *view = new BRWIngredientTVRowView;
        for (QLabel *label : { view->textField(), view->subtitle(), view->value() })
            label->setTextFormat(Qt::PlainText);
        view->setProperty("row", m_tableView->count() - 1);
        view->installEventFilter(this);
        entry->setSizeHint(QSize(view->sizeHint().width(), 34));
        m_tableView->setItemWidget(entry, view);
    }
    for (int row = 0; row < rows; ++row)
        fillRow(rowView(row), row);
    m_tableView->clearSelection();
    m_tableView->setFixedHeight(std::max(4, rows + 1) * 36);
    if (!m_selectedRows.isEmpty() && m_selectedRows.first() < rows) {
        m_tableView->setCurrentRow(m_selectedRows.first());
        if (!popover())
            m_tableView->scrollToItem(m_tableView->item(m_selectedRows.first()));
    }
    m_selectedRows.clear();
}

BRWIngredientTVRowView *BRWIngredientCellController::rowView(int row) const
{
    QListWidgetItem *entry = m_tableView->item(row);
    return entry ? qobject_cast<BRWIngredientTVRowView *>(m_tableView->itemWidget(entry)) : nullptr;
}

QString BRWIngredientCellController::toolTipForRow(int row) const
{
    const Value list = additions();
    if (!list.isArray() || row < 0 || row >= list.size())
        return QString();
    return BRWTooltipGenerator::asPlainToolTip(
        BRWTooltipGenerator::tooltipForListKey(keyName(), list[row][Key::UUID].toString()));
}

bool BRWIngredientCellController::eventFilter(QObject *watched, QEvent *event)
{
    // Tool tips read the libraries and the inventory, so they are made when the pointer rests.
    if (event->type() == QEvent::ToolTip && watched->property("row").isValid()) {
        const QString tip = toolTipForRow(watched->property("row").toInt());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(
                static_cast<QHelpEvent *>(event)->globalPos(), tip, static_cast<QWidget *>(watched));
        return true;
    }
    return BRWItemEditorCellController::eventFilter(watched, event);
}

QColor BRWIngredientCellController::valueColourForRow(int row) const
{
    QColor colour = Qt::black;
    if (!isBatch())
        return colour;
    if (BRWAvailabilitiesEngine::sharedInstance().availabilityOfIngredientInRecipeAtIndex(
            unsigned(row), keyName())
        == BRWIngredientShort)
        colour = Qt::red;
    if (additions()[row][Key::IngredientDeducted].boolValue())
        colour = Qt::darkGray;
    return colour;
}

void BRWIngredientCellController::fillRow(BRWIngredientTVRowView *view, int row) const
{
    const Value addition = additions()[row];
    QPalette palette = view->value()->palette();
    palette.setColor(QPalette::WindowText, valueColourForRow(row));
    view->value()->setPalette(palette);
    view->value()->setText(Addition::amountText(keyName(), addition));
    view->textField()->setText(addition[Addition::nameKeyForList(keyName())].toString());
    view->subtitle()->setText(subtitleForAddition(addition));
}

QString BRWIngredientCellController::subtitleForAddition(const Value &addition) const
{
    const QString key = keyName();
    const QString cost = Addition::costText(addition);
    QStringList pieces;
    // The figures are shown from their stored text.
    const BRWAdditionView view(addition);
    if (key == Key::FermentableIngredients) {
        pieces << Addition::localizedEntry(Addition::fermentableTimes(), view.when(), key)
               << BRWPercentValueTransformer::convertForDisplay(addition[Key::Percentage])
               << oneDecimal(addition[Key::MCUForAddition]) + QLatin1Char(' ')
                + Localized_String(
                    QStringLiteral("MCU"), QStringLiteral("abbreviation for Malt Color Units"));
    } else if (key == Key::HopIngredients) {
        pieces << withColon("Alpha") + QLatin1Char(' ')
                + BRWPercentValueTransformer::convertForDisplay(addition[Key::Alpha])
               << Addition::localizedEntry(Addition::hopForms(), view.formName())
               << Addition::localizedEntry(Addition::hopTimes(), view.when())
               << oneDecimal(addition[Key::IBUForAddition]) + QStringLiteral(" IBU");
    } else if (key == Key::OtherIngredients) {
        pieces << Addition::localizedEntry(Addition::otherTimes(), view.when());
    } else {
        const QString note = view.usageNote();
        if (!note.isEmpty() || cost.isEmpty())
            pieces << note;
    }
    if (!cost.isEmpty())
        pieces << withColon("Cost") + QLatin1Char(' ') + cost;
    return pieces.join(QStringLiteral(", "));
}

void BRWIngredientCellController::actionButtonClicked(int segment)
{
    if (!delegate())
        return;
    if (segment == 1) {
        const int row = m_tableView->currentRow();
        Value list = additions();
        if (row >= 0 && list.isArray() && row < list.size() && m_tableView->item(row)->isSelected()) {
            list.removeAt(row);
            if (keyName() == Key::YeastIngredients)
                resetAttenuation();
            delete m_tableView->takeItem(row);
        }
    } else {
        addIngredient();
    }
    delegate()->valueChangedForKey(keyName(), title());
    if (segment == 0)
        editItem();
}

void BRWIngredientCellController::addIngredient()
{
    Value recipe = representedObject();
    if (!recipe.isDictionary())
        return;
    const Value addition = Addition::newAddition(keyName(), recipe);
    if (!addition.isDictionary())
        return;
    Value list = recipe[keyName()];
    if (!list.isArray()) {
        list = Value::array();
        recipe.set(keyName(), list);
    }
    list.append(addition);
    m_selectedRows = { list.size() - 1 };
    if (keyName() != Key::YeastIngredients)
        return;
    resetAttenuation();
    if (isBatch())
        BRWAdditionStock::reallocate(list[list.size() - 1], list);
}

void BRWIngredientCellController::resetAttenuation()
{
    float highest = 0;
    const Value list = additions();
    if (list.isArray())
        for (const Value &yeast : list.items())
            highest = std::max(highest, BRWLibraryItemView(yeast).attenuation_percent());
    representedObject().set(Key::Attenuation, QString::asprintf("%f", double(highest)));
}

void BRWIngredientCellController::editItem()
{
    int row = m_tableView->currentRow();
    if (!m_selectedRows.isEmpty())
        row = m_selectedRows.first();
    const Value list = additions();
    if (row < 0 || !list.isArray() || row >= list.size())
        return;
    auto *editor = new BRWEditIngredientAdditionViewController(windowController());
    editor->setDelegate(this);
    editor->setIngredient(list[row]);
    editor->setIngredientKeyName(keyName());
    editor->setRecipeOrBatch(item());
    editor->setRecipe(representedObject());
    editor->setIsBatch(isBatch());
    editor->awakeFromNib();
    QWidget *anchor = rowView(row) ? static_cast<QWidget *>(rowView(row)) : m_tableView;
    startPopoverWithViewController(editor, anchor);
}

void BRWIngredientCellController::quickEditClicked()
{
    BRWAbstractQuickEditorViewController *editor = nullptr;
    if (keyName() == BRWRecordKeys::FermentableIngredients)
        editor
            = new BRWFermentablesQuickEditorViewController(windowController(), item(), isBatch(), keyName());
    else if (keyName() == BRWRecordKeys::HopIngredients)
        editor = new BRWHopsQuickEditorViewController(windowController(), item(), isBatch(), keyName());
    if (!editor)
        return;
    editor->setDelegate(this);
    editor->awakeFromNib();
    startPopoverWithViewController(editor, m_quickEditButton);
}

void BRWIngredientCellController::valueChangedWithKey(const QString &key, BRWViewController *controller)
{
    if (keyName() == BRWRecordKeys::YeastIngredients && key == BRWRecordKeys::Ingredient)
        resetAttenuation();
    BRWItemEditorCellController::valueChangedWithKey(key, controller);
}
