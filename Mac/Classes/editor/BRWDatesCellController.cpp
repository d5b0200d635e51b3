// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWDatesCellController.h"

#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "kit/BRWDatePicker.h"

#include <QEvent>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Shows a batch's dates on buttons and edits one at a time in a popover. A button's tag is its
// position in the key list, which ties label, button and record key together. The picker writes
// straight into the batch the cell represents. When it hides, the event filter has the dates put
// in order, and a change is reported if any of them moved.
const QStringList &BRWDatesCellController::dateKeys()
{
    namespace Key = BRWRecordKeys;
    static const QStringList keys { Key::DateBrewed, Key::DateRacked, Key::DatePackaged, Key::DateReady };
    return keys;
}

BRWDatesCellController::BRWDatesCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    auto *form = new QFormLayout;
    // Buttons as wide as their titles, beside their labels.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    contentLayout()->addLayout(form);
    // Same order as dateKeys, because the tag indexes both; a change in one needs the same change
    // in the other.
    const char *labels[] { "Brewed On", "Racked On", "Packaged On", "Ready On" };
    for (int tag = 0; tag < 4; ++tag) {
        auto *button = new QPushButton(this);
        form->addRow(
            NSStringExtensions::stringByAppendingColon(Localized_String(QString::fromUtf8(labels[tag]))),
            button);
        connect(button, &QPushButton::clicked, this, [this, tag] { dateButtonClicked(tag); });
        m_buttons.append(button);
    }
}

void BRWDatesCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(Localized_String(QStringLiteral("Dates")));
    setRepresentedObject(item());
}

void BRWDatesCellController::setItem(const Value &item)
{
    BRWItemEditorCellController::setItem(item);
    // Reads the item back from the base, so the cell represents what the base now holds.
    setRepresentedObject(this->item());
    // An open picker goes on editing the batch the editor now holds.
    if (m_datePicker)
        m_datePicker->setRepresentedObject(this->item());
}

void BRWDatesCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    const Value batch = representedObject();
    for (int tag = 0; tag < m_buttons.size(); ++tag) {
        // A missing or non-date value shows as "No Date" and is left untouched in the record.
        const Value date = batch[dateKeys()[tag]];
        m_buttons[tag]->setText(date.isDate() ? BRWDateValueTransformer::convertForDisplay(date)
                                              : Localized_String(QStringLiteral("No Date")));
    }
}

void BRWDatesCellController::dateButtonClicked(int tag)
{
    QPushButton *sender = button(tag);
    if (!sender || !representedObject().isDictionary())
        return;
    auto *picker = new BRWDatePicker(windowController());
    picker->setKeyName(dateKeys()[tag]);
    picker->setDelegate(this);
    picker->setRepresentedObject(representedObject());
    // The picker's setDate emits no change, so opening it on a missing date shows today but stores
    // nothing until a day is picked.
    picker->setDate(representedObject()[dateKeys()[tag]]);
    m_datePicker = picker;
    // Watched before the base's own filter, so the order is kept before the picker is dropped.
    picker->installEventFilter(this);
    // Beside the button, so that the other dates stay in view.
    startPopoverWithViewController(picker, sender, QRect(), PopoverPlacement::Side::Right);
}

bool BRWDatesCellController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the hiding of the current picker counts. The event is not consumed: it still goes to
    // the base's filter below.
    if (event->type() == QEvent::Hide && m_datePicker && watched == m_datePicker.data())
        datePickerDidClose();
    return BRWItemEditorCellController::eventFilter(watched, event);
}

void BRWDatesCellController::datePickerDidClose()
{
    // Cleared first, so a further hide event from the same picker no longer matches and the dates
    // are not processed twice.
    m_datePicker = nullptr;
    // One report under the ready date's key stands for all the dates moved, whichever they were.
    if (keepDatesInOrder(representedObject()))
        reportChange(BRWRecordKeys::DateReady);
}

// Walks the dates in order and carries the latest one along. Brewed 10 May, racked 3 May, no
// packaging date and ready 12 May: racked becomes 10 May, packaged stays missing and ready stands.
bool BRWDatesCellController::keepDatesInOrder(Value batch)
{
    if (!batch.isDictionary())
        return false;
    bool changed = false;
    QDateTime latest;
    Value latestValue;
    for (const QString &key : dateKeys()) {
        const Value date = batch[key];
        if (!date.isDate())
            continue;
        // The first date present has nothing to be compared with, as latest is still invalid.
        // Equal dates stand; the time of day counts in the comparison.
        if (latest.isValid() && latest > date.toDateTime()) {
            // A duplicate, so that the two keys do not share one value. The latest date needs no
            // update, since the moved date now equals it.
            batch.set(key, latestValue.duplicate());
            changed = true;
            continue;
        }
        latest = date.toDateTime();
        latestValue = date;
    }
    return changed;
}
