// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/BRWItemViewerDetailViewController.h"

// The brew-day instructions page of one batch; a recipe's UUID gives a blank page.
class BRWInstructionsDetailViewController : public BRWItemViewerDetailViewController
{
    Q_OBJECT
public:
    using BRWItemViewerDetailViewController::BRWItemViewerDetailViewController;

    void updateUI() override;
    QString printableHTML() override;
};
