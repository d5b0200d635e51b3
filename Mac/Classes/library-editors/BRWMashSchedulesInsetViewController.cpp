// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWMashSchedulesInsetViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSArrayExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/BRWMashGraphViewController.h"
#include "kit/WindowAdditions.h"
#include "library-editors/BRWListSelection.h"
#include "platform/NotificationCenter.h"
#include "store/BRWMashSchedules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Key = BRWRecordKeys;

namespace
{

// Edits the steps of one mash schedule: a table of steps, fields for the selected step and a
// temperature graph. viewItem loads a schedule, and updateUI copies the first selected step into
// the fields. editMade takes changed fields back into the step, which is altered in place inside
// the item, and reports the change through valueChanged. Adding and removing go through
// BRWMashSchedules with this object's notifications switched off, after which the table is
// adjusted by hand. Table rows must match the order of the item's steps, because rows are used
// directly as step indexes.
QString L(const QString &text)
{
    return Localized_String(text);
}

// The format is translated with %ld still in it and the number is put in afterwards. Fractions are
// dropped, so 90.5 with "%ld minutes" reads "90 minutes".
QString minutesText(const char *format, const Value &duration)
{
    return L(QString::fromUtf8(format)).replace(QStringLiteral("%ld"), QString::number(duration.intValue()));
}

} // namespace

BRWMashSchedulesInsetViewController::BRWMashSchedulesInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    nameTextField = addNameField(L(QStringLiteral("Name")), Key::ScheduleName);

    m_tableView = new QListWidget(this);
    m_tableView->setAccessibleName(Localized_String(QStringLiteral("Mash Steps")));
    // Several steps can be selected to be removed together, while the fields show and edit only
    // the first selected one.
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHBoxLayout *buttons = addRemoveButtonRow(m_addButton, Localized_String(QStringLiteral("Add Step")),
        m_removeButton, Localized_String(QStringLiteral("Remove Step")));

    stepTypePopUp = new QComboBox(this);
    durationTextField = new QLineEdit(this);
    temperatureTextField = new QLineEdit(this);
    auto *stepForm = new QFormLayout;
    stepForm->addRow(
        NSStringExtensions::stringByAppendingColon(L(QStringLiteral("Step Type"))), stepTypePopUp);
    stepForm->addRow(
        NSStringExtensions::stringByAppendingColon(L(QStringLiteral("Duration"))), durationTextField);
    stepForm->addRow(
        NSStringExtensions::stringByAppendingColon(L(QStringLiteral("Temperature"))), temperatureTextField);

    auto *steps = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(m_tableView, 1);
    left->addLayout(buttons);
    steps->addLayout(left, 1);
    steps->addLayout(stepForm, 1);
    contentLayout()->insertLayout(1, steps, 1);

    // The temperature graph of the schedule is drawn here by the mash graph controller.
    graphArea = new QFrame(this);
    graphArea->setFrameShape(QFrame::StyledPanel);
    graphArea->setMinimumHeight(160);
    contentLayout()->insertWidget(2, graphArea, 1);
    (new QVBoxLayout(graphArea))->addWidget((new BRWMashGraphViewController(this))->makeGraphView(graphArea));
    setTextViewLabel(QString());
    descriptionTextView()->hide(); // a schedule has no description

    connect(m_tableView, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
    connect(m_addButton, &QToolButton::clicked, this, [this] { segmentedControlClicked(0); });
    connect(m_removeButton, &QToolButton::clicked, this, [this] { segmentedControlClicked(1); });
    // The activated signal comes only from a choice by the user, so filling the box from code does
    // not return here as an edit.
    connect(stepTypePopUp, &QComboBox::activated, this, [this] { editMade(stepTypePopUp); });
    connect(durationTextField, &QLineEdit::editingFinished, this, [this] { editMade(durationTextField); });
    connect(
        temperatureTextField, &QLineEdit::editingFinished, this, [this] { editMade(temperatureTextField); });

    // These calls need the widgets created above. With no row selected and no choices loaded yet,
    // the type box starts out empty.
    loadStepPopup();
    reloadTable();
    m_removeButton->setEnabled(false);
    m_addButton->setEnabled(false);
}

BRWMashSchedulesInsetViewController::~BRWMashSchedulesInsetViewController()
{
    // What is typed is committed once here, while the steps table is still there.
    finaliseEditsOnClose();
    NotificationCenter::defaultCenter().removeObserver(this);
}

QToolButton *BRWMashSchedulesInsetViewController::segmentButton(int segment) const
{
    return segment == 0 ? m_addButton : segment == 1 ? m_removeButton : nullptr;
}

Value BRWMashSchedulesInsetViewController::steps() const
{
    return item()[Key::Steps];
}

QList<int> BRWMashSchedulesInsetViewController::selectedRows() const
{
    return BRWListSelection::selectedRows(m_tableView);
}

void BRWMashSchedulesInsetViewController::selectRows(const QList<int> &rows)
{
    // The current row is set first, without changing the selection, so that lastSelectedRow
    // already gives the right answer when the selection signal arrives and updateUI reloads the
    // type box.
    if (!rows.isEmpty())
        m_tableView->setCurrentRow(rows.last(), QItemSelectionModel::NoUpdate);
    BRWListSelection::selectRows(m_tableView, rows);
}

// The current row counts only while it is selected, as a row can be current after the user has
// deselected it. Otherwise the highest selected row is used, and -1 means there is no selection.
int BRWMashSchedulesInsetViewController::lastSelectedRow() const
{
    if (selectedRows().isEmpty())
        return -1;
    const int current = m_tableView->currentRow();
    return m_tableView->item(current) && m_tableView->item(current)->isSelected() ? current
                                                                                  : selectedRows().last();
}

QWidget *BRWMashSchedulesInsetViewController::viewForRow(int row) const
{
    const Value step = steps()[row];
    const QStringList types = BRWMashSchedules::stepTypes();
    QString type = step[Key::StepType].toString();
    // An unknown type is shown as the first known one. Only the label is affected; the step keeps
    // its stored value.
    if (!types.contains(type))
        type = types.value(0);
    auto *view = new BRWIngredientTVRowView;
    view->textField()->setText(L(type) + QLatin1Char(' ')
        + BRWTemperatureValueTransformer::convertForDisplay(step[Key::Temperature]));
    view->subtitle()->setText(
        QStringLiteral("%1 %2").arg(NSStringExtensions::stringByAppendingColon(L(QStringLiteral("Duration"))),
            minutesText("%ld minutes", step[Key::Duration])));
    return view;
}

void BRWMashSchedulesInsetViewController::reloadTable()
{
    // Clearing and refilling would otherwise announce selection changes against a half-built
    // table. The selection is lost here, so callers restore it or call updateUI.
    const QSignalBlocker blocker(m_tableView);
    m_tableView->clear();
    const int count = item().isNull() ? 0 : steps().size();
    for (int row = 0; row < count; ++row) {
        auto *entry = new QListWidgetItem(m_tableView);
        QWidget *view = viewForRow(row);
        entry->setSizeHint(QSize(0, BRWIngredientTVRowView::rowHeight(40, view)));
        m_tableView->setItemWidget(entry, view);
    }
}

void BRWMashSchedulesInsetViewController::refreshSelectedCells()
{
    for (int row : selectedRows())
        m_tableView->setItemWidget(m_tableView->item(row), viewForRow(row));
}

void BRWMashSchedulesInsetViewController::loadStepPopup()
{
    const int row = lastSelectedRow();
    // The box is rebuilt only when moving between the first row, which has one choice, and later
    // rows, which have several. Going from row 2 to row 3 leaves it alone.
    if ((row > 0 && m_localizedSteps.size() > 1) || (row == 0 && m_localizedSteps.size() == 1))
        return;
    const QStringList types = BRWMashSchedules::stepTypes();
    // The first step may only have the type at index 1, and later steps those at indexes 1 to 5;
    // index 0 is not offered. With no selection the previous choices stay. m_localizedSteps is
    // built from m_canonicalSteps in the same order, so an index in the box finds the untranslated
    // type to store.
    if (row == 0) {
        m_canonicalSteps = { types.value(1) };
    } else if (row > 0) {
        m_canonicalSteps = types.mid(1, 5);
    }
    m_localizedSteps.clear();
    for (const QString &type : m_canonicalSteps)
        m_localizedSteps.append(L(type));
    const QSignalBlocker blocker(stepTypePopUp);
    stepTypePopUp->clear();
    stepTypePopUp->addItems(m_localizedSteps);
}

void BRWMashSchedulesInsetViewController::viewItem(const Value &userInfo)
{
    const Value uuid = userInfo[Key::UUID];
    // Showing the same schedule again changes nothing, which keeps the selected step and any text
    // being typed.
    if (!item().isNull() && uuid.isString() && item()[Key::UUID].toString() == uuid.toString())
        return;
    // Typed text must be committed before setItem, or it would go to the new schedule. A missing
    // or non-string UUID then clears the editor.
    finaliseEdits();
    setItem(uuid.isString() && modelClass() ? modelClass()->itemWithUUID(uuid.toString()) : Value());
    reloadTable();
    updateUI();
    // Selecting the row signals a change and runs updateUI again, now with a step for the fields.
    // The call before it covers a schedule without steps.
    if (!item().isNull() && steps().size() > 0)
        selectRows({ 0 });
}

void BRWMashSchedulesInsetViewController::undoRedo()
{
    if (item().isNull() || !modelClass())
        return;
    const QList<int> rows = selectedRows();
    // The step is remembered by UUID because an undo can shift the rows. If the step at row 2 is
    // selected and the undo takes out row 0, it is found again at row 1.
    const QString remembered = rows.isEmpty() ? QString() : steps()[rows.first()][Key::UUID].toString();
    setItem(modelClass()->itemWithUUID(item()[Key::UUID].toString()));
    reloadTable();
    if (!item().isNull() && steps().size() > 0) {
        long long row
            = remembered.isEmpty() ? 0 : NSArrayExtensions::indexOfObjectWithUUID(steps(), remembered);
        // The remembered step may itself be gone after the undo; the first step is then selected.
        if (row == NSArrayExtensions::kNotFound)
            row = 0;
        // The selection is restored silently, so the fields are refreshed once, by updateUI at the
        // end.
        const QSignalBlocker blocker(m_tableView);
        selectRows({ int(row) });
    }
    updateUI();
}

void BRWMashSchedulesInsetViewController::tableViewSelectionDidChange()
{
    updateUI();
}

void BRWMashSchedulesInsetViewController::updateUI()
{
    BRWInsetViewController::updateUI();
    const QList<int> rows = selectedRows();
    m_removeButton->setEnabled(!rows.isEmpty());
    m_addButton->setEnabled(!item().isNull());
    // The constructor keeps no member for the graph controller; it is found as a child of this
    // object.
    if (auto *graph = findChild<BRWMashGraphViewController *>()) {
        graph->setMashSchedule(item());
        graph->refresh();
    }
    // The type box must hold the choices for the selected row before the step's type is looked up
    // in m_canonicalSteps.
    loadStepPopup();
    // The bounds check covers a table that still has more rows than the item has steps.
    const bool showStep = !rows.isEmpty() && !item().isNull() && rows.first() < steps().size();
    if (showStep) {
        const Value step = steps()[rows.first()];
        // A type that is not among the choices shows the first entry; nothing is written to the
        // step by that.
        const qsizetype position = m_canonicalSteps.indexOf(step[Key::StepType].toString());
        BRWTypedEntry::show(stepTypePopUp, position < 0 ? 0 : int(position));
        BRWTypedEntry::show(durationTextField, minutesText("%ld mins", step[Key::Duration]));
        BRWTypedEntry::show(
            temperatureTextField, BRWTemperatureValueTransformer::convertForDisplay(step[Key::Temperature]));
    } else {
        BRWTypedEntry::show(stepTypePopUp, -1);
        BRWTypedEntry::show(durationTextField, QString());
        BRWTypedEntry::show(temperatureTextField, QString());
    }
    stepTypePopUp->setEnabled(showStep);
    durationTextField->setEnabled(showStep);
    temperatureTextField->setEnabled(showStep);
}

// A sender limits the work to the field that was left, while a null sender collects every field
// with a pending edit. Refused input leaves the stored value as it was.
void BRWMashSchedulesInsetViewController::editMade(QObject *sender)
{
    if (!m_tableView || item().isNull() || isClosing())
        return;
    bool changed = false;
    const QList<int> rows = selectedRows();
    if (!rows.isEmpty() && rows.first() < steps().size()) {
        Value step = steps()[rows.first()]; // changed in place inside the item
        bool stepChanged = false;
        const auto write = [&](const QString &key, const QString &text) {
            // Storing the same text again does not count as a change, so leaving a field untouched
            // does not lead to valueChanged.
            if (!(step[key] == Value(text))) {
                step.set(key, text);
                stepChanged = true;
            }
        };
        // Only what the user changed is read back: the fields show rounded, converted values.
        if (sender == stepTypePopUp || (!sender && BRWTypedEntry::isEdited(stepTypePopUp))) {
            const int index = stepTypePopUp->currentIndex();
            if (index >= 0 && index < m_canonicalSteps.size())
                write(Key::StepType, m_canonicalSteps.at(index));
        }
        const auto typed = [sender](QLineEdit *field) {
            return !sender || sender == field ? BRWTypedEntry::take(field) : std::nullopt;
        };
        // An empty optional means the typed text could not be turned into a valid quantity.
        const auto writeTyped = [&](const QString &key, const std::optional<QString> &stored) {
            if (stored)
                write(key, *stored);
            else
                BRWTypedEntry::refuse();
        };
        if (const std::optional<QString> duration = typed(durationTextField))
            writeTyped(Key::Duration,
                BRWTypedEntry::quantity(*duration, wholeMinutesStorage, BRWTypedQuantity::kMinutes.range));
        if (const std::optional<QString> temperature = typed(temperatureTextField)) {
            // The entry is converted back from the display form that updateUI put into the field.
            const auto celsius = [](const QString &text) -> Value {
                return BRWTemperatureValueTransformer::convertForStorage(Value(text));
            };
            writeTyped(Key::Temperature,
                BRWTypedEntry::quantity(*temperature, celsius, BRWTypedQuantity::kTemperature));
        }
        // Row views hold copies of the type, temperature and duration, so they are rebuilt when
        // the step changes.
        if (stepChanged)
            refreshSelectedCells();
        changed = stepChanged;
    }
    // commitFields stands first so that it runs even when the step has already changed; the other
    // order would skip it and lose an edit to the name.
    changed = commitFields(sender) || changed;
    if (changed)
        valueChanged();
    // Shows the stored value again in its display form, which also replaces refused text. With a
    // null sender the fields are left alone.
    if (sender)
        updateUI();
}

void BRWMashSchedulesInsetViewController::segmentedControlClicked(int segment)
{
    if (segment == 0)
        addStep();
    else if (segment == 1)
        removeSelectedSteps();
}

void BRWMashSchedulesInsetViewController::addStep()
{
    auto *schedules = dynamic_cast<BRWMashSchedules *>(modelClass());
    if (item().isNull() || !schedules)
        return;
    const QString uuid = item()[Key::UUID].toString();
    // Observers are off while the store changes, so this object does not react to its own edit
    // while the table is out of step. They return right after the call, before any early exit.
    NotificationCenter::defaultCenter().removeObserver(this);
    const Value step = schedules->addNewStepToMashScheduleWithUUID(uuid);
    setUpNotifications();
    // The schedule is fetched again so that steps() includes the new one.
    setItem(schedules->itemWithUUID(uuid));
    if (item().isNull() || step.isNull()) {
        reloadTable();
        updateUI();
        return;
    }
    // The store decides where the step goes, so its row is looked up by UUID.
    const long long row = NSArrayExtensions::indexOfObjectWithUUID(steps(), step[Key::UUID].toString());
    if (row == NSArrayExtensions::kNotFound)
        return;
    {
        const QSignalBlocker blocker(m_tableView);
        // Made without a parent so that it can be inserted at a given row; a parent would append
        // it at the end. Its widget can be set only once it is in the table.
        auto *entry = new QListWidgetItem;
        QWidget *view = viewForRow(int(row));
        entry->setSizeHint(QSize(0, BRWIngredientTVRowView::rowHeight(40, view)));
        m_tableView->insertItem(int(row), entry);
        m_tableView->setItemWidget(entry, view);
    }
    // Done after the blocker has ended, so the selection signal runs updateUI and brings the
    // fields and the graph up to date.
    selectRows({ int(row) });
    m_tableView->scrollToItem(m_tableView->item(int(row)));
}

void BRWMashSchedulesInsetViewController::removeSelectedSteps()
{
    const QList<int> rows = selectedRows();
    auto *schedules = dynamic_cast<BRWMashSchedules *>(modelClass());
    if (item().isNull() || !schedules || rows.isEmpty())
        return;
    // As in addStep, observers are off only for the store call and are back before its result is
    // examined.
    NotificationCenter::defaultCenter().removeObserver(this);
    const bool stored = schedules->removeStepsFromSchedule(item(), rows);
    setUpNotifications();
    if (!stored) {
        // The schedule is not stored as shown (removed or doubled elsewhere): show what is.
        undoRedo();
        reportRemovalFailed();
        return;
    }
    {
        const QSignalBlocker blocker(m_tableView);
        // Rows are ascending, so they are taken from the end. Removing 1 before 3 would move row 3
        // to 2 and delete the wrong entry. takeItem gives up ownership, hence the delete.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            delete m_tableView->takeItem(*it);
    }
    // Selects whatever moved into the first gap. Removing rows 1 and 3 of five leaves three, and
    // the former row 2 is selected as row 1. The callback refreshes the fields even if the
    // selected index is unchanged.
    BRWListSelection::selectAfterRemoval(
        m_tableView, rows.first(), [this] { tableViewSelectionDidChange(); });
}
