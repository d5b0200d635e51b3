// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

class BRWDetailViewController;

// How the source list hands the page it composed to the main window: the window keeps the page
// already shown when the new one is of exactly the same class and returns the page that is shown,
// which the source list then configures.
class BRWMasterViewControllerDelegate
{
public:
    virtual ~BRWMasterViewControllerDelegate() = default;
    virtual BRWDetailViewController *masterViewDidSelectDetailViewController(
        BRWDetailViewController *controller, const Value &info)
        = 0;
};
