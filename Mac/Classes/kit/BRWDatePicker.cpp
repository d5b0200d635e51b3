// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWDatePicker.h"

#include "kit/BRWPopoverViewControllerDelegate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QSignalBlocker>
#include <QVBoxLayout>

BRWDatePicker::BRWDatePicker(BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
    m_datePicker = new QCalendarWidget(this);
    m_datePicker->setGridVisible(true);
    m_datePicker->setDateRange(earliestDate(), latestDate());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_datePicker);
    connect(m_datePicker, &QCalendarWidget::selectionChanged, this, [this] { dateChanged(); });
}

QDate BRWDatePicker::earliestDate()
{
    return QDate(1900, 1, 1);
}

QDate BRWDatePicker::latestDate()
{
    return QDate::currentDate().addYears(100);
}

Value BRWDatePicker::date() const
{
    return Value::fromDateTime(QDateTime(m_datePicker->selectedDate(), m_time));
}

void BRWDatePicker::setDate(const Value &date)
{
    const QDateTime when = date.isDate() ? date.toDateTime().toLocalTime() : QDateTime::currentDateTime();
    m_time = when.time();
    const QSignalBlocker blocker(m_datePicker);
    m_datePicker->setSelectedDate(when.date());
}

void BRWDatePicker::dateChanged()
{
    const QDate day = m_datePicker->selectedDate();
    if (!day.isValid() || day < earliestDate() || day > latestDate()) {
        // Refused as a typed number is: a beep, and the stored date stays.
        QApplication::beep();
        return;
    }
    if (m_representedObject.isDictionary() && !m_keyName.isEmpty())
        m_representedObject.set(m_keyName, date());
    if (auto *delegate = m_delegate.get())
        delegate->valueChangedWithKey(m_keyName, this);
}
