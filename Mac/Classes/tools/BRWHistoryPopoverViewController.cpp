// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWHistoryPopoverViewController.h"

#include "calculations/LocalizedString.h"

#include <QFormLayout>

BRWHistoryPopoverViewController::BRWHistoryPopoverViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
    auto *form = new QFormLayout(this);
    dateRangeTextField = new QLabel;
    volumeTextField = new QLabel;
    batchesTextField = new QLabel;
    form->addRow(Localized_String(QStringLiteral("Dates:")), dateRangeTextField);
    form->addRow(Localized_String(QStringLiteral("Volume:")), volumeTextField);
    form->addRow(Localized_String(QStringLiteral("Batches:")), batchesTextField);
}

void BRWHistoryPopoverViewController::awakeFromNib()
{
    dateRangeTextField->setText(m_dateRange);
    volumeTextField->setText(m_volume);
    batchesTextField->setText(m_batches);
}
