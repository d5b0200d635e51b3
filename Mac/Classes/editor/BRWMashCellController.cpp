// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWMashCellController.h"

#include "calculations/BRWRecipeView.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSArrayExtensions.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/BRWMashGraphViewController.h"
#include "platform/NameOrder.h"
#include "platform/NumberText.h"
#include "store/BRWMashSchedules.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace Key = BRWRecordKeys;

// Shows the schedule held by the recipe in a menu, a step table and a graph, and writes a newly
// chosen one into the recipe. Preparing the cell picks the recipe, merges its own schedule into
// the library's list and fills all three views. A choice in the menu replaces the recipe's
// schedule and reports the change. Later updates rebuild the list only when the recipe's schedule
// has another UUID than the one remembered, so the remembered UUID and index must follow every
// choice.
BRWMashCellController::BRWMashCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    m_mashSchedulePopUp = new QComboBox(this);
    contentLayout()->addWidget(m_mashSchedulePopUp);
    connect(m_mashSchedulePopUp, &QComboBox::activated, this, [this] { selectionChanged(); });
    m_tableView = new QListWidget(this);
    m_tableView->setAccessibleName(Localized_String(QStringLiteral("Mash Steps")));
    m_tableView->setMinimumHeight(120);
    contentLayout()->addWidget(m_tableView);
    m_graphViewController = new BRWMashGraphViewController(this);
    QWidget *graphView = m_graphViewController->makeGraphView(this);
    graphView->setMinimumHeight(220);
    contentLayout()->addWidget(graphView);
}

BRWMashCellController::~BRWMashCellController()
{
    cleanUpUI();
}

void BRWMashCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(Localized_String(QStringLiteral("Mash Schedule")));
    // A batch keeps its schedule in its own recipe, so that has to be in place before the schedule
    // is read.
    if (isBatch())
        setRepresentedObject(batchRecipe());
    showStoredSchedule();
}

void BRWMashCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    const Value recipe = representedObject();
    // Only the UUID is compared. After a choice made in this cell it already matches, so the
    // update that follows the report leaves menu, table and graph alone.
    if (BRWRecipeView(recipe).mashSchedule()[Key::UUID].toString() != m_shownScheduleUUID)
        showStoredSchedule();
}

void BRWMashCellController::showStoredSchedule()
{
    m_schedules = BRWMashSchedules::sharedInstance().allItems().mutableCopy();
    const Value recipe = representedObject();
    const Value own = BRWRecipeView(recipe).mashSchedule();
    const QString uuid = own[Key::UUID].toString();
    m_shownScheduleUUID = uuid;
    long long index = NSArrayExtensions::indexOfObjectWithUUID(m_schedules, uuid);
    // A schedule the library lacks (deleted there, or imported with the recipe) stays offered.
    if (index == NSArrayExtensions::kNotFound && own.isDictionary() && !uuid.isEmpty()) {
        QList<Value> entries;
        for (int i = 0; i < m_schedules.size(); ++i)
            entries.append(m_schedules[i]);
        entries.append(own.mutableCopy());
        // Placed as the library lists it: the placeholder stays first, since its name sorts first.
        NameOrder::sort(entries.begin(), entries.end(),
            [](const Value &entry) { return entry[Key::ScheduleName].toString(); });
        m_schedules = Value::array();
        for (const Value &entry : entries)
            m_schedules.append(entry);
        // Sorting moves the added schedule, so its place is looked up again. With a placeholder, A
        // and C in the library, a recipe's own B is appended at 3 and ends at 2.
        index = NSArrayExtensions::indexOfObjectWithUUID(m_schedules, uuid);
    }
    // Without a schedule, or one without "UUID", the first entry (no schedule chosen) is shown.
    if (index == NSArrayExtensions::kNotFound)
        index = 0;
    m_shownIndex = int(index);
    // An empty list leaves no entry for index 0, so an empty value stands for the schedule then.
    m_currentSchedule = index < m_schedules.size() ? m_schedules[int(index)] : Value();
    {
        // Clearing and refilling move the current index through passing states, which must not go
        // out as signals.
        const QSignalBlocker blocker(m_mashSchedulePopUp);
        m_mashSchedulePopUp->clear();
        for (int i = 0; i < m_schedules.size(); ++i)
            m_mashSchedulePopUp->addItem(m_schedules[i][Key::ScheduleName].toString());
        m_mashSchedulePopUp->setCurrentIndex(int(index));
    }
    // After an undo or a reload the table must show the schedule the recipe holds now.
    reloadTable();
    m_graphViewController->setMashSchedule(m_currentSchedule);
    m_graphViewController->refresh();
}

void BRWMashCellController::selectionChanged()
{
    Value recipe = representedObject();
    const int index = m_mashSchedulePopUp->currentIndex();
    if (!delegate() || !recipe.isDictionary() || index < 0 || index >= m_schedules.size())
        return;
    // The entry shown, chosen again, changes nothing (without a schedule the first entry stands
    // for none chosen; choosing it again writes none).
    if (index == m_shownIndex)
        return;
    // Index, schedule and UUID are all brought up to date before the report at the end, because
    // the report makes the editor refresh its cells and this one compares against them.
    m_shownIndex = index;
    // The recipe receives a duplicate, not the list's entry itself, and the remembered UUID is
    // taken from that duplicate.
    m_currentSchedule = m_schedules[index].duplicate();
    BRWRecipeView(recipe).setMashSchedule(m_currentSchedule);
    m_shownScheduleUUID = m_currentSchedule[Key::UUID].toString();
    reloadTable();
    m_graphViewController->setMashSchedule(m_currentSchedule);
    m_graphViewController->refresh();
    reportChange(Key::MashSchedule);
}

int BRWMashCellController::numberOfRows() const
{
    return m_currentSchedule[Key::Steps].size();
}

QStringList BRWMashCellController::rowTexts(int row) const
{
    const Value steps = m_currentSchedule[Key::Steps];
    if (row < 0 || row >= steps.size())
        return {};
    const Value step = steps[row];
    const QStringList types = BRWMashSchedules::stepTypes();
    // A step type missing from the list gives -1, which is raised to 0, so such a step shows under
    // the first type instead of indexing outside the list.
    const int type = std::max(0, int(types.indexOf(step[Key::StepType].toString())));
    const QString minutes = QString::asprintf("%.0f", NumberText::toDouble(step[Key::Duration].toString()));
    // The number is put in after translation, so a translated phrase may place it where its
    // grammar needs it but must keep the "%.0f" mark. A duration of 14.6 gives "for 15 minutes".
    return { Localized_String(types[type]),
        Localized_String(
            QStringLiteral("for %.0f minutes"), QStringLiteral("<temperature> for <mins> minutes"))
            .replace(QStringLiteral("%.0f"), minutes),
        BRWTemperatureValueTransformer::convertForDisplay(step[Key::Temperature]) };
}

void BRWMashCellController::reloadTable()
{
    m_tableView->clear();
    for (int row = 0; row < numberOfRows(); ++row) {
        const QStringList texts = rowTexts(row);
        // Made without a parent; setItemWidget hands it to the list, whose clear() at the next
        // reload deletes it.
        auto *view = new BRWIngredientTVRowView;
        view->textField()->setText(texts[0]);
        view->subtitle()->setText(texts[1]);
        view->value()->setText(texts[2]);
        auto *entry = new QListWidgetItem(m_tableView);
        // A list entry doesn't take its height from the widget set on it, so the hint is passed
        // on, after the texts that may influence it are in.
        entry->setSizeHint(view->sizeHint());
        m_tableView->setItemWidget(entry, view);
    }
}
