// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDelegatePointer.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "kit/BRWViewController.h"
#include "platform/Value.h"

class QCalendarWidget;

// The content of a date popover: a calendar that writes the chosen date into its represented
// dictionary under keyName at every change and reports the key to its delegate. It has no range
// of its own beyond the calendar's: days from 1 January 1900 to a hundred years ahead, so a
// slip of the year cannot store a date no brewer meant. A stored date outside that range is shown
// at the nearest end and left as it is until the user picks a day. Callers set keyName, delegate
// and represented object, then the date, then show it.
class BRWDatePicker : public BRWViewController
{
    Q_OBJECT
public:
    explicit BRWDatePicker(BRWWindowController *windowController, QWidget *parent = nullptr);

    QCalendarWidget *datePicker() const { return m_datePicker; }
    QString keyName() const { return m_keyName; }
    void setKeyName(const QString &key) { m_keyName = key; }
    BRWPopoverViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BRWPopoverViewControllerDelegate *delegate) { m_delegate = delegate; }
    Value representedObject() const { return m_representedObject; }
    void setRepresentedObject(const Value &object) { m_representedObject = object; }

    // The shown date (a date value); the time of day of the last date set is kept.
    Value date() const;
    void setDate(const Value &date);
    void dateChanged();

    // The days the calendar offers.
    static QDate earliestDate();
    static QDate latestDate();

private:
    QCalendarWidget *m_datePicker = nullptr;
    QString m_keyName;
    BRWDelegatePointer<BRWPopoverViewControllerDelegate> m_delegate;
    Value m_representedObject;
    QTime m_time;
};
