// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWGeneralPurposeMasterViewController.h"

// The mash schedule list: each schedule with its step count and total duration. The total is
// kept under "totalDuration" in the list's own copies only; it is never stored.
class BRWMashScheduleMasterViewController : public BRWGeneralPurposeMasterViewController
{
    Q_OBJECT
public:
    using BRWGeneralPurposeMasterViewController::BRWGeneralPurposeMasterViewController;
    void prepareInfoTree() override;
    // The sum of the steps' "Duration" in minutes, rounded half away from zero.
    static double totalDuration(const Value &schedule);

protected:
    void awakeFromNib() override;
    QString subtitleForItem(const Value &item) const override;
};
