// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/BRWMainWindowController.h"
#include "shell/BRWMasterViewController.h"

// Gives a main window its source list the way the program's launch does, and hands the list back.
inline BRWMasterViewController *attachSourceList(BRWMainWindowController *window)
{
    auto *list = new BRWMasterViewController(window);
    list->setDelegate(window);
    window->setMasterViewController(list);
    list->prepareWithWindowController(window);
    return list;
}
