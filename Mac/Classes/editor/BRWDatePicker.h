// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "shell/BRWViewController.h"

class BRWPopoverViewControllerDelegate;
class QCalendarWidget;

// The content of a date popover: a calendar that writes the chosen date into its represented
// dictionary under keyName at every change and reports the key to its delegate. It imposes no
// range. Callers set keyName, delegate and represented object, then the date, then show it.
class BRWDatePicker : public BRWViewController
{
    Q_OBJECT
public:
    explicit BRWDatePicker(BRWWindowController *windowController, QWidget *parent = nullptr);

    QCalendarWidget *datePicker() const { return m_datePicker; }
    QString keyName() const { return m_keyName; }
    void setKeyName(const QString &key) { m_keyName = key; }
    BRWPopoverViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(BRWPopoverViewControllerDelegate *delegate) { m_delegate = delegate; }
    Value representedObject() const { return m_representedObject; }
    void setRepresentedObject(const Value &object) { m_representedObject = object; }

    // The shown date (a date value); the time of day of the last date set is kept.
    Value date() const;
    void setDate(const Value &date);
    void dateChanged();

private:
    QCalendarWidget *m_datePicker = nullptr;
    QString m_keyName;
    BRWPopoverViewControllerDelegate *m_delegate = nullptr;
    Value m_representedObject;
    QTime m_time;
};
