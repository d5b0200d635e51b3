// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWDatePicker.h"

#include "editor/BRWPopoverViewControllerDelegate.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Shows a calendar for one date of a record and passes on what the user picks. The calendar knows
// only days, so the time of day from the last date set is remembered and joined to the chosen day.
// A pick is written to the record before the delegate hears of it.
BRWDatePicker::BRWDatePicker(BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
    m_datePicker = new QCalendarWidget(this);
    m_datePicker->setGridVisible(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_datePicker);
    connect(m_datePicker, &QCalendarWidget::selectionChanged, this, [this] { dateChanged(); });
}

Value BRWDatePicker::date() const
{
    return Value::fromDateTime(QDateTime(m_datePicker->selectedDate(), m_time));
}

void BRWDatePicker::setDate(const Value &date)
{
    // Calendar days are local days, hence the conversion. Without a date, the present moment is
    // shown.
    const QDateTime when = date.isDate() ? date.toDateTime().toLocalTime() : QDateTime::currentDateTime();
    m_time = when.time();
    // Blocked so that merely showing a date does not write it to the record.
    const QSignalBlocker blocker(m_datePicker);
    m_datePicker->setSelectedDate(when.date());
}

void BRWDatePicker::dateChanged()
{
    if (m_representedObject.isDictionary() && !m_keyName.isEmpty())
        m_representedObject.set(m_keyName, date());
    if (m_delegate)
        m_delegate->valueChangedWithKey(m_keyName, this);
}
