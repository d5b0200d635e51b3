// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWViewController.h"

#include <QLabel>
#include <QPointer>

// The small popover that a click on a month's column opens on the history page: the month's
// dates, the volume brewed and the number of batches.
class BRWHistoryPopoverViewController : public BRWViewController
{
    Q_OBJECT
public:
    explicit BRWHistoryPopoverViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);

    QString volume() const { return m_volume; }
    QString batches() const { return m_batches; }
    void setDateRange(const QString &text) { m_dateRange = text; }
    void setVolume(const QString &text) { m_volume = text; }
    void setBatches(const QString &text) { m_batches = text; }

    // Copies the three texts into their fields.
    void awakeFromNib();

    QPointer<QLabel> dateRangeTextField;
    QPointer<QLabel> volumeTextField;
    QPointer<QLabel> batchesTextField;

private:
    QString m_dateRange, m_volume, m_batches;
};
